// The file writer's thread: a newer write supersedes one still waiting, a reader sees one
// whole file or another, and a save handed over is what the game reads back, on disk or
// on its way there; a kill leaves at least the last save the writer finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <random>
#include <thread>

#include "engine/file_writer.h"
#include "save_support.h"
#include "state/save_game.h"

namespace {

using namespace save_test;

// The writer's thread for one test; stopped at its end, so the other tests write at once.
class WriterTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    engine::file_writer().Start();
  }
  void TearDown() override {
    engine::file_writer().Stop();
    save_file::OnSaved({});
    SaveTest::TearDown();
  }
  // Holds the writer's thread until the future is set: a write to another file whose
  // report waits for it.
  std::shared_future<void> HoldTheWriter(std::promise<void>& release) {
    std::shared_future<void> held = release.get_future().share();
    auto holding = std::make_shared<std::promise<void>>();
    std::future<void> busy = holding->get_future();
    engine::file_writer().Replace(services_.dir() + "/other", {1}, engine::Durability::kNoFlush,
                                  [holding, held](const std::string&) {
                                    holding->set_value();
                                    held.wait();
                                  });
    busy.wait();
    return held;
  }
};

TEST_F(WriterTest, ANewerWriteSupersedesOneStillWaiting) {
  std::promise<void> release;
  HoldTheWriter(release);
  const std::string path = services_.dir() + "/file";
  std::vector<int> reported;
  for (int n = 1; n <= 3; ++n)
    EXPECT_TRUE(engine::file_writer().Replace(path, Bytes(100 * n, static_cast<uint8_t>(n)),
                                              engine::Durability::kFlushToDisk,
                                              [&reported, n](const std::string& error) {
                                                EXPECT_EQ(error, "");
                                                reported.push_back(n);
                                              }));
  EXPECT_FALSE(std::filesystem::exists(path)) << "the frame does not wait for the write";
  Bytes pending;
  ASSERT_TRUE(engine::file_writer().Pending(path, pending));
  EXPECT_EQ(pending, Bytes(300, 3));
  release.set_value();
  engine::file_writer().WaitUntilWritten();
  EXPECT_EQ(ReadFile(path), Bytes(300, 3));
  EXPECT_EQ(reported, std::vector<int>{3}) << "the superseded writes were never made";
  EXPECT_FALSE(engine::file_writer().Pending(path, pending));
}

TEST_F(WriterTest, AReaderSeesOneWholeWriteOrAnother) {
  const std::string path = services_.dir() + "/file";
  // Write n holds n % 251 + 1 in every byte, and its length follows n: a mix of two
  // writes, or one cut short, shows.
  auto version = [](int n) { return Bytes(1000 + 997 * (n % 61), static_cast<uint8_t>(n % 251 + 1)); };
  engine::file_writer().Replace(path, version(0), engine::Durability::kNoFlush);
  engine::file_writer().WaitUntilWritten();
  std::atomic<bool> writing{true};
  int reads = 0;
  std::thread reader([&] {
    while (writing) {
      const Bytes read = ReadFile(path);
      ASSERT_FALSE(read.empty());
      const int n = read[0] - 1;
      ASSERT_TRUE(read == version(n) || read == version(n + 251))
          << "a file of " << read.size() << " bytes starting with " << int{read[0]};
      ++reads;
    }
  });
  for (int n = 1; n <= 400; ++n) engine::file_writer().Replace(path, version(n), engine::Durability::kNoFlush);
  engine::file_writer().WaitUntilWritten();
  writing = false;
  reader.join();
  EXPECT_EQ(ReadFile(path), version(400));
  EXPECT_GT(reads, 0);
}

TEST_F(WriterTest, TheFirstStartReadsItsDefaultsOnTheirWayToTheDisk) {
  std::promise<void> release;
  HoldTheWriter(release);
  LoadData();  // no file: the defaults are handed over
  EXPECT_FALSE(std::filesystem::exists(services_.SavePath()));
  LoadData();  // read back from what the writer holds, its temporary file left alone
  EXPECT_EQ(Exchange::loading, 1);
  EXPECT_TRUE(engine::log().Contains("audio: 1"));
  EXPECT_FALSE(LogHas("damaged"));
  release.set_value();
  engine::file_writer().WaitUntilWritten();
  EXPECT_EQ(ReadFile(services_.SavePath()), ReadFile(Fixture("fresh.dat")));
}

TEST_F(WriterTest, EverySaveTheObserverHearsOfIsTheFileReadBack) {
  std::vector<std::pair<int, bool>> heard;
  save_file::OnSaved([&](const std::string& path, const PlayerData& saved) {
    heard.push_back({saved.pt, ReadFile(path) == EncodePlayerData(saved)});
  });
  for (int pt = 1; pt <= 50; ++pt) {
    Exchange::pt = pt;
    SaveData();
  }
  save_file::OnSaved({});  // waits for the saves under way
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().first, 50);
  for (auto [pt, read_back] : heard) EXPECT_TRUE(read_back) << "save of pt " << pt;
  EXPECT_EQ(SavedFile().pt, 50);
}

// The state of save number `n`, each saved field following n.
void SetGeneration(int64_t n) {
  Exchange::ResetToDefaults(engine::DateTime{});
  Exchange::share = static_cast<int>(n);
  Exchange::pt = static_cast<int>(n * 7);
  Exchange::total_points = n * 1000003;
  Exchange::balls_state.at(static_cast<int>(n % 82), 0) = 1;
}

TEST_F(WriterTest, AKillLeavesTheLastSaveWrittenOrANewerOne) {
  engine::file_writer().Stop();  // the child starts its own
  struct Progress {
    std::atomic<int64_t> handed;   // the last save handed over
    std::atomic<int64_t> written;  // the last save the writer finished
  };
  void* shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) Progress{};
  SetGeneration(0);
  SaveData();
  std::mt19937 rng(11);
  int64_t generation = 0;
  for (int round = 0; round < 60; ++round) {
    progress->handed = generation;
    progress->written = generation;
    pid_t pid = ::fork();
    if (pid == 0) {
      engine::file_writer().Start();
      save_file::OnSaved([progress](const std::string&, const PlayerData& saved) { progress->written = saved.share; });
      for (int64_t n = generation + 1;; ++n) {
        SetGeneration(n);
        save_file::Save(n % 2 ? save_file::Flush::kSkip : save_file::Flush::kToDisk);
        progress->handed = n;
      }
    }
    ASSERT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (progress->written == generation && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const int64_t written = progress->written, handed = progress->handed;
    PlayerData file;
    nrbf::Error error;
    ASSERT_TRUE(DecodePlayerData(ReadFile(services_.SavePath()), file, error)) << round << ": " << error.Message();
    generation = file.share;
    ASSERT_GE(generation, written) << "round " << round << ": a save the writer finished was lost";
    ASSERT_LE(generation, handed + 1) << "round " << round;
    SetGeneration(generation);
    ASSERT_EQ(file, save_file::InMemory()) << "round " << round;
  }
  ::munmap(shared, sizeof(Progress));
}

}  // namespace
