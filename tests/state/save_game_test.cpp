// SaveData and LoadData: a first start, the moments the best score and the sound setting
// change, a game surviving a restart, damaged files, saves that cannot be written, and
// saves cut short by a kill.
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <new>
#include <random>
#include <sstream>
#include <thread>

#include "engine/files.h"
#include "save_support.h"
#include "state/print_save.h"
#include "state/save_game.h"

namespace {

using namespace save_test;
namespace fs = std::filesystem;

// The saved part of Exchange, as the file would hold it.
PlayerData InMemory() {
  PlayerData d;
  d.max_score = Exchange::max_score;
  d.x = Exchange::ball_coordinate.x;
  d.y = Exchange::ball_coordinate.y;
  d.z = Exchange::ball_coordinate.z;
  d.lifes = Exchange::life;
  d.current_score = Exchange::current_score;
  d.current_ball = Exchange::current_ball;
  d.balls_state = Exchange::balls_state;
  d.borders_state = Exchange::borders_state;
  d.playfields_state = Exchange::playfields_state;
  d.upgrades_state = Exchange::upgrades_state;
  d.current_playfield = Exchange::current_playfield;
  d.current_border = Exchange::current_border;
  d.pt = Exchange::pt;
  d.total_point = Exchange::total_points;
  d.share = Exchange::share;
  d.audio = Exchange::audio ? 1 : 2;
  return d;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The fixtures live in the repository; one that went missing says which.
TEST(SaveFixtures, AMissingFixtureFailsNamingTheFile) {
  EXPECT_NONFATAL_FAILURE(Fixture("gone.dat"), "missing test fixture");
  EXPECT_NONFATAL_FAILURE(Fixture("gone.dat"), "fixtures/save/gone.dat");
  EXPECT_NONFATAL_FAILURE(FixtureValues("gone"), "fixtures/save/gone.json");
}

TEST_F(SaveTest, FirstStartWritesTheDefaultsAndReadsThemNextTime) {
  ASSERT_FALSE(fs::exists(services_.SavePath()));
  LoadData();
  EXPECT_EQ(Exchange::loading, 0) << "the file is read at the next call";
  EXPECT_EQ(ReadFile(services_.SavePath()), ReadFile(Fixture("fresh.dat")));
  EXPECT_FALSE(LogHas("audio: "));

  LoadData();
  EXPECT_EQ(Exchange::loading, 1);
  EXPECT_TRUE(engine::log().Contains("audio: 1"));
  EXPECT_EQ(InMemory(), FixtureValues("fresh"));
}

TEST_F(SaveTest, TheBestScoreRisesOnlyWhenTheStateIsSaved) {
  struct Case {
    int current;
    long long best_before, best_after;
  };
  for (const Case c : {Case{120, 100, 120}, Case{80, 100, 100}, Case{100, 100, 100}}) {
    SCOPED_TRACE(c.current);
    Exchange::max_score = c.best_before;
    Exchange::current_score = c.current;
    SaveData();
    EXPECT_EQ(Exchange::max_score, c.best_after);
    EXPECT_EQ(SavedFile().max_score, c.best_after);
    EXPECT_EQ(SavedFile().current_score, c.current);
  }
}

TEST_F(SaveTest, SoundOffIsSavedAsTwoAndLoadsOff) {
  Exchange::audio = false;
  SaveData();
  EXPECT_EQ(SavedFile().audio, 2);
  Exchange::ResetToDefaults(services_.clock().Now());
  LoadData();
  EXPECT_FALSE(Exchange::audio);
  EXPECT_TRUE(engine::log().Contains("audio: 2"));
}

TEST_F(SaveTest, EveryOtherAudioValueLoadsWithTheSoundOn) {
  for (int32_t audio : {0, 1, 3, -1, 2}) {
    SCOPED_TRACE(audio);
    PlayerData d = FixtureValues("fresh");
    d.audio = audio;
    WriteFile(services_.SavePath(), EncodePlayerData(d));
    Exchange::ResetToDefaults(services_.clock().Now());
    Exchange::audio = audio == 2;  // the opposite of what the file says
    engine::log().Clear();
    LoadData();
    EXPECT_EQ(Exchange::audio, audio != 2);
    EXPECT_EQ(engine::log().Lines(), std::vector<std::string>{"audio: " + std::to_string(audio)});
  }
}

TEST_F(SaveTest, AGameInProgressSurvivesARestart) {
  const engine::DateTime start = services_.clock().Now();
  Exchange::ball_coordinate = {1.5f, -2.25f, 0};
  Exchange::life = 3;
  Exchange::current_score = 64;
  Exchange::max_score = 500;
  Exchange::current_ball = 7;
  Exchange::balls_state.at(6, 0) = 1;
  Exchange::current_playfield = 4;
  Exchange::playfields_state.at(3, 0) = 1;
  Exchange::current_border = 2;
  Exchange::borders_state.at(1, 0) = 1;
  Exchange::upgrades_state.at(3, 0) = 1;
  Exchange::pt = 999;
  Exchange::total_points = 123456789012LL;
  Exchange::share = 4;
  Exchange::audio = false;
  Exchange::GameMode = 1;
  Exchange::counter = 12;
  Exchange::last_epts = start.AddMinutes(10);
  SaveData();
  const PlayerData saved = InMemory();

  Exchange::ResetToDefaults(start.AddSeconds(30));  // the application starts again
  LoadData();
  EXPECT_EQ(InMemory(), saved);
  EXPECT_NE(Exchange::ball_coordinate.z, -100.0f) << "still a game in progress";
  // What is not in the file starts over.
  EXPECT_EQ(Exchange::GameMode, 0);
  EXPECT_EQ(Exchange::counter, 0);
  EXPECT_LT(Exchange::last_epts, start);
}

TEST_F(SaveTest, LoadsTheIndependentWritersFile) {
  fs::copy_file(Fixture("midgame.dat"), services_.SavePath());
  LoadData();
  EXPECT_EQ(InMemory(), FixtureValues("midgame"));
  EXPECT_FALSE(Exchange::audio);
}

TEST_F(SaveTest, GridsOfOtherSizesReplaceTheDefaults) {
  PlayerData d = FixtureValues("fresh");
  d.balls_state = Grid(3, 2, {0, 3000, 1, 600, 0, 600});
  WriteFile(services_.SavePath(), EncodePlayerData(d));
  LoadData();
  EXPECT_EQ(Exchange::balls_state, d.balls_state);
}

// What is left in the data directory besides the save file.
std::vector<std::string> Aside(const std::string& dir) {
  std::vector<std::string> names;
  for (const std::string& name : Entries(dir))
    if (name.starts_with("playerInfo.dat.damaged-")) names.push_back(name);
  return names;
}

TEST_F(SaveTest, ADamagedFileIsKeptAsideAndTheGameStartsWithTheDefaults) {
  Bytes cut = ReadFile(Fixture("midgame.dat"));
  cut.resize(700);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* logged;
  };
  const Case cases[] = {
      {"cut short", cut, "offset "},
      {"empty", {}, "offset 0: the input is empty"},
      {"not the format", {'{', '"', 'p', 't', '"', '}'}, "offset 0: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exchange::ResetToDefaults(services_.clock().Now());  // a new run for each case
    engine::log().Clear();
    for (const std::string& name : Aside(services_.dir())) fs::remove(services_.dir() + "/" + name);
    WriteFile(services_.SavePath(), c.bytes);

    LoadData();
    EXPECT_EQ(Exchange::loading, 1);
    EXPECT_EQ(InMemory(), FixtureValues("fresh"));
    EXPECT_TRUE(LogHas(c.logged));
    EXPECT_FALSE(LogHas("audio: "));
    EXPECT_FALSE(fs::exists(services_.SavePath()));
    std::vector<std::string> aside = Aside(services_.dir());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(services_.dir() + "/" + aside[0]), c.bytes);

    // Not read again in this run, even once a good file is back.
    fs::copy_file(Fixture("midgame.dat"), services_.SavePath());
    LoadData();
    EXPECT_EQ(InMemory(), FixtureValues("fresh"));

    // The next save writes the state in memory; the damaged file stays where it was put.
    Exchange::pt = 15;
    SaveData();
    EXPECT_EQ(SavedFile().pt, 15);
    EXPECT_EQ(ReadFile(services_.dir() + "/" + aside[0]), c.bytes);
  }
}

TEST_F(SaveTest, ADirectoryInPlaceOfTheFileIsKeptAsideToo) {
  fs::create_directory(services_.SavePath());
  WriteFile(services_.SavePath() + "/something", {1});
  LoadData();
  EXPECT_EQ(Exchange::loading, 1);
  SaveData();
  EXPECT_EQ(SavedFile(), InMemory());
  ASSERT_EQ(Aside(services_.dir()).size(), 1u);
  EXPECT_TRUE(fs::exists(services_.dir() + "/" + Aside(services_.dir())[0] + "/something"));
}

TEST_F(SaveTest, NoSaveReplacesADamagedFileThatCouldNotBeMovedAside) {
  // Every name the damaged file could get is taken (the test clock stands still).
  const std::string base = services_.SavePath() + ".damaged-" + services_.clock().Now().Format("yyyyMMdd-HHmmss");
  for (int n = 1; n <= 100; ++n) WriteFile(n == 1 ? base : base + "-" + std::to_string(n), {});
  const Bytes damaged = {0, 1, 2, 3};
  WriteFile(services_.SavePath(), damaged);

  LoadData();
  EXPECT_TRUE(LogHas("cannot keep the damaged file aside"));
  Exchange::pt = 30;
  SaveData();
  EXPECT_EQ(ReadFile(services_.SavePath()), damaged);
  EXPECT_TRUE(LogHas("not saved"));

  fs::remove(base + "-57");
  SaveData();
  EXPECT_EQ(SavedFile().pt, 30);
  EXPECT_EQ(ReadFile(base + "-57"), damaged);
}

TEST_F(SaveTest, WithoutAPlaceToWriteTheGameGoesOnInMemory) {
  // Nothing can be created below a regular file, not even by root.
  WriteFile(services_.dir() + "/not-a-dir", {});
  services_.data_dir = services_.dir() + "/not-a-dir";
  Exchange::pt = 40;
  LoadData();
  EXPECT_EQ(Exchange::loading, 0);
  EXPECT_EQ(Exchange::pt, 40);
  EXPECT_TRUE(LogHas("not saved"));
  EXPECT_FALSE(save_file::Save(save_file::Flush::kToDisk));
}

// Runs `body` in a child process and returns its exit code; 77 means "cannot be set up here".
int InChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The child's verdict: 0 when SaveData came back, reported the failure and left the file.
int FailedSaveVerdict(const Bytes& old_file) {
  Exchange::pt = 12345;
  SaveData();
  if (engine::log().Lines().empty() || engine::log().Lines().back().find("not saved") == std::string::npos) return 2;
  return ReadFile(engine::services().PersistentDataPath() + "/playerInfo.dat") == old_file ? 0 : 3;
}

TEST_F(SaveTest, ASaveIntoADirectoryThatCannotBeWrittenLeavesTheOldFile) {
  SaveData();
  const Bytes old_file = ReadFile(services_.SavePath());
  // Tests run as root, whom file modes do not stop: the child drops to an unprivileged
  // user first, and then the directory's mode applies.
  ASSERT_EQ(::chmod(services_.dir().c_str(), 0555), 0);
  int verdict = InChild([&] {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) return 77;
    if (::access(services_.dir().c_str(), W_OK) == 0) return 77;
    return FailedSaveVerdict(old_file);
  });
  ::chmod(services_.dir().c_str(), 0700);
  if (verdict == 77) GTEST_SKIP() << "cannot drop to a user that the directory's mode stops";
  EXPECT_EQ(verdict, 0);
  EXPECT_EQ(ReadFile(services_.SavePath()), old_file);
  EXPECT_EQ(Entries(services_.dir()), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(SaveTest, ASaveOnAFullDiskLeavesTheOldFile) {
  SaveData();
  const Bytes old_file = ReadFile(services_.SavePath());
  // A file size limit makes the write fail part-way, as a full disk would.
  int verdict = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{512, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
    return FailedSaveVerdict(old_file);
  });
  ASSERT_NE(verdict, 77);
  EXPECT_EQ(verdict, 0);
  EXPECT_EQ(ReadFile(services_.SavePath()), old_file);
  EXPECT_EQ(Entries(services_.dir()), std::vector<std::string>{"playerInfo.dat"}) << "no temporary file left";
}

// The state of save number `n`: every saved field follows n, so a file from one save and
// a field from another cannot pass for a state.
void SetGeneration(int64_t n) {
  Exchange::ResetToDefaults(engine::DateTime{});
  Exchange::current_score = static_cast<int>(n);
  Exchange::max_score = n;
  Exchange::share = static_cast<int>(n);
  Exchange::pt = static_cast<int>(n * 7);
  Exchange::total_points = n * 1000003;
  Exchange::ball_coordinate = {static_cast<float>(n % 1000), 1, static_cast<float>(n % 2)};
  Exchange::balls_state.at(static_cast<int>(n % 82), 0) = 1;
  Exchange::upgrades_state.at(static_cast<int>(n % 5), static_cast<int>(n % 5)) = 1;
  Exchange::audio = n % 3 != 0;
}

TEST_F(SaveTest, AKillDuringASaveLeavesTheOldOrTheNewState) {
  struct Progress {
    std::atomic<int64_t> started;
    std::atomic<int64_t> done;
  };
  void* shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) Progress{};

  SetGeneration(0);
  SaveData();
  std::mt19937 rng(7);
  int64_t generation = 0;
  int mid_save = 0;
  for (int round = 0; round < 150; ++round) {
    progress->started = generation;
    progress->done = generation;
    pid_t pid = ::fork();
    if (pid == 0) {
      // Every other save skips the flush, so the kills also land in the writing and the
      // renaming, not mostly in the wait for the disk.
      for (int64_t n = generation + 1;; ++n) {
        SetGeneration(n);
        progress->started = n;
        save_file::Save(n % 2 ? save_file::Flush::kSkip : save_file::Flush::kToDisk);
        progress->done = n;
      }
    }
    ASSERT_GT(pid, 0);
    // Let it get going, then kill it at a random moment of its loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (progress->done == generation && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const int64_t started = progress->started, done = progress->done;
    mid_save += started != done;
    PlayerData file;
    nrbf::Error error;
    ASSERT_TRUE(DecodePlayerData(ReadFile(services_.SavePath()), file, error)) << round << ": " << error.Message();
    generation = file.share;
    ASSERT_TRUE(generation == done || generation == started)
        << "round " << round << ": file of save " << generation << ", saves " << done << " to " << started;
    SetGeneration(generation);
    ASSERT_EQ(file, InMemory()) << "round " << round;
  }
  ::munmap(shared, sizeof(Progress));
  RecordProperty("kills_during_a_save", mid_save);
  // Each kill leaves at most one temporary file; the save file itself is always whole.
  for (const std::string& name : Entries(services_.dir()))
    EXPECT_TRUE(name == "playerInfo.dat" || name.starts_with("playerInfo.dat.tmp-")) << name;
}

TEST_F(SaveTest, PrintSaveShowsTheFieldsInTheOrderOfTheRecord) {
  for (std::string name : {"fresh", "midgame"}) {
    SCOPED_TRACE(name);
    std::ostringstream out, err;
    ASSERT_EQ(PrintSave(Fixture(name + ".dat"), out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    nlohmann::ordered_json printed = nlohmann::ordered_json::parse(out.str());
    std::vector<std::string> keys;
    for (const auto& item : printed.items()) keys.push_back(item.key());
    std::vector<std::string> order;
    for (const PlayerDataField& f : kPlayerDataFields) order.emplace_back(f.name);
    EXPECT_EQ(keys, order);
    std::ifstream in(Fixture(name + ".json"));
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::parse(in));
  }
}

TEST_F(SaveTest, PrintSaveWritesFloatsAsShortAsTheyRead) {
  PlayerData d = FixtureValues("fresh");
  d.x = 0.1f;
  d.y = 1e-7f;
  WriteFile(services_.SavePath(), EncodePlayerData(d));
  std::ostringstream out, err;
  ASSERT_EQ(PrintSave(services_.SavePath(), out, err), 0);
  EXPECT_NE(out.str().find("\"x\": 0.1,"), std::string::npos) << out.str().substr(0, 80);
  nlohmann::json j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["y"].get<float>(), 1e-7f);
}

TEST_F(SaveTest, PrintSaveOfADamagedFileSaysWhyAndFails) {
  Bytes bytes = ReadFile(Fixture("fresh.dat"));
  bytes.push_back(0);
  WriteFile(services_.SavePath(), bytes);
  for (std::string path : {services_.SavePath(), services_.dir() + "/none.dat"}) {
    std::ostringstream out, err;
    EXPECT_NE(PrintSave(path, out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
  }
  std::ostringstream out, err;
  PrintSave(services_.SavePath(), out, err);
  EXPECT_NE(err.str().find("offset 1410: 1 byte after the end record"), std::string::npos) << err.str();
}

}  // namespace
