// A kept game watched from the leaderboard screen, through the real binary: the list shows
// it, the watched game plays in the game's scene, and the game comes back to the screen it
// left with the save, the game services' store and the replays as they were; a game
// played after it is recorded as the player's own.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/files.h"
#include "engine/replay_file.h"
#include "replay/playback.h"
#include "replay/store.h"
#include "support/run_binary.h"
#include "support/scratch_engine.h"

namespace {

namespace fs = std::filesystem;

// The first row's watch button and the leaderboard's close button, in the script's pixels
// (from the bottom left) of a 1280x720 screen.
constexpr const char* kWatchRow0 = "1159 544";

class WatchTest : public test_support::ScratchEngineTest {
 protected:
  fs::path Data() { return scratch_ / "data"; }
  // The bot finishes a game or two; the leaderboard is opened once, so that its post of
  // the best score is behind us.
  void SetUp() override {
    ScratchEngineTest::SetUp();
    Run({"--autoplay", "40", "--seed", "2"});
    Script("5 tap leaderboard_button\n20 key escape\n");
    Run({"--input", Path("script.txt"), "--frames", "40"});
  }
  std::string Path(const std::string& name) { return (scratch_ / name).string(); }
  void Script(const std::string& text) { std::ofstream(scratch_ / "script.txt") << text; }
  test_support::Ran Run(std::vector<std::string> args) {
    std::vector<std::string> all = {"--headless", "--data-dir",    Data().string(), "--cache-dir", Path("cache"),
                                    "--log",      Path("log.txt"), "--fixed-dt",    "0.0166667"};
    all.insert(all.end(), args.begin(), args.end());
    test_support::Ran r = test_support::Finish(test_support::StartBinary(all, scratch_), std::chrono::seconds(120));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r;
  }
  std::string Log() {
    std::ifstream in(scratch_ / "log.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Every file of the data folder and its bytes.
  std::map<std::string, std::vector<uint8_t>> Files() {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& entry : fs::recursive_directory_iterator(Data())) {
      if (!entry.is_regular_file()) continue;
      std::string error;
      EXPECT_TRUE(engine::ReadAllBytes(entry.path().string(), 1 << 20, out[entry.path().string()], error)) << error;
    }
    return out;
  }
  std::string PrintSave() {
    return test_support::RunBinary({"--print-save", "--data-dir", Data().string()}, scratch_).out;
  }
};

TEST_F(WatchTest, AWatchedGameLeavesTheSaveTheStoreAndTheReplaysAsTheyWere) {
  struct Case {
    const char* name;
    const char* during;  // the script's lines while the game is watched (from frame 20)
    const char* ends;    // the log's line of its end; none: the run ends while watching
    const char* frames;
  };
  const std::string press = std::string("18 down ") + kWatchRow0 + "\n19 up " + kWatchRow0 + "\n";
  const Case cases[] = {
      {"the back key", "200 key escape\n", "replay: watching ends, the back key", "400"},
      {"the back button", "150 key right\n200 down 1232 674\n201 up 1232 674\n",
       "replay: watching ends, the back button", "400"},
      {"to its end at x8", "30 key right\n31 key right\n", "replay: watched to its end", "8000"},
      // What the watched game saves as the application quits is not written either.
      {"the application quits while watching", "", nullptr, "1500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto files = Files();
    const std::string save = PrintSave();
    Script("5 tap leaderboard_button\n" + press + c.during);
    Run({"--input", Path("script.txt"), "--frames", c.frames, "--lang", "it"});
    const std::string log = Log();
    // The first row is the best game kept.
    const std::vector<replay_store::Kept> best = replay_store::Best((Data() / "replays").string());
    ASSERT_FALSE(best.empty());
    EXPECT_NE(log.find("game services: watching the game " + fs::path(best[0].path).filename().string()),
              std::string::npos);
    EXPECT_NE(log.find("replay: watching a game of score " + std::to_string(best[0].score)), std::string::npos);
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(PrintSave(), save);
    if (!c.ends) {
      EXPECT_EQ(log.find("replay: watch", log.find("replay: watching a game") + 1), std::string::npos);
      continue;
    }
    const size_t ended = log.find(c.ends);
    ASSERT_NE(ended, std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    // Back on the screen it came from: the menu under the leaderboard, still open.
    EXPECT_NE(log.find("scene: Main_Menu", ended), std::string::npos);
    EXPECT_EQ(log.find("scene: Game", ended), std::string::npos);
    EXPECT_EQ(log.find("game services: no leaderboard screen", ended), std::string::npos);
  }
}

TEST_F(WatchTest, TheGamePlaysOnAfterAWatchAndRecordsThePlayersOwnGame) {
  const fs::path current = Data() / "replays" / "current.shrp";
  fs::remove(current);
  Script(std::string("5 tap leaderboard_button\n18 down ") + kWatchRow0 + "\n19 up " + kWatchRow0 +
         "\n200 key escape\n230 key escape\n250 tap play_button\n");
  Run({"--input", Path("script.txt"), "--frames", "700"});
  const std::string log = Log();
  const size_t back = log.find("replay: watching ends, the back key");
  ASSERT_NE(back, std::string::npos);
  EXPECT_NE(log.find("scene: Game", back), std::string::npos);
  // The game after the watch is recorded, from the player's own state, and plays back.
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(engine::ReadAllBytes(current.string(), 1 << 20, bytes, error)) << error;
  engine::replay::Replay r;
  ASSERT_TRUE(engine::replay::Decode(bytes, r, error)) << error;
  ASSERT_EQ(r.segments.size(), 1u);
  const replay_play::Verdict v = replay_play::VerifyReplay(bytes, {}, SLINGHOOPS_ASSETS, Path("cache"));
  EXPECT_TRUE(v.ok) << v.reason;
  const std::string save = PrintSave();
  EXPECT_NE(save.find("\"current_score\": " + std::to_string(v.score) + ","), std::string::npos) << save;
}

// A kept game edited so that it plays differently: the watch ends where it differs and the
// game comes back as it was; one that does not read is not watched at all.
TEST_F(WatchTest, AGameThatDiffersOrDoesNotReadEndsTheWatchAndChangesNothing) {
  const std::vector<replay_store::Kept> best = replay_store::Best((Data() / "replays").string());
  ASSERT_FALSE(best.empty());
  std::vector<uint8_t> game, edited;
  std::string error;
  ASSERT_TRUE(engine::ReadAllBytes(best[0].path, 1 << 20, game, error)) << error;
  // A byte whose edit, its check sum made to match, plays back and differs.
  for (size_t at = game.size() / 2; at + 4 < game.size() && edited.empty(); ++at) {
    std::vector<uint8_t> e = game;
    e[at] ^= 0x10;
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, e.data(), static_cast<uInt>(e.size() - 4)));
    for (int i = 0; i < 4; ++i) e[e.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    if (replay_play::VerifyReplay(e, {}, SLINGHOOPS_ASSETS, Path("cache")).diverged_second >= 0) edited = e;
  }
  ASSERT_FALSE(edited.empty());
  std::vector<uint8_t> broken = game;
  broken.resize(broken.size() / 2);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& bytes;
    const char* says;
  };
  const Case cases[] = {{"it differs", edited, "replay: watching ends, the game differs"},
                        {"it does not read", broken, "replay: the game cannot be watched"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine::ReplaceFileAtomically(best[0].path, c.bytes, error, engine::Durability::kNoFlush)) << error;
    const auto files = Files();
    const std::string save = PrintSave();
    Script(std::string("5 tap leaderboard_button\n18 down ") + kWatchRow0 + "\n19 up " + kWatchRow0 + "\n");
    Run({"--input", Path("script.txt"), "--frames", "8000"});
    const std::string log = Log();
    const size_t said = log.find(c.says);
    ASSERT_NE(said, std::string::npos);
    EXPECT_EQ(log.find("replay: watched to its end"), std::string::npos);
    EXPECT_EQ(log.find("scene: Game", said), std::string::npos);
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(PrintSave(), save);
  }
}

}  // namespace
