// Starts of the real binary on damaged, unusual or unreachable save files and folders:
// none crashes, none loses the player's file, and each failure is told on standard error.
#include <sys/resource.h>
#include <sys/stat.h>

#include "app_fixture.h"
#include "state/player_data.h"
#include "support/fixtures.h"

namespace {

using app_test::AppTest;
using app_test::Decoded;
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The game in progress of the fixture with one bit flipped: a file that still reads.
std::string Flipped(size_t offset, int bit) {
  std::string bytes = test_support::ReadText(test_support::Fixture("save/midgame.dat"));
  bytes.at(offset) = static_cast<char>(bytes.at(offset) ^ (1 << bit));
  return bytes;
}

TEST_F(AppTest, ASaveWithABallOffTheCourtStartsANewGame) {
  struct Case {
    const char* name;
    std::string file;
    std::string told;  // what --print-save says the game would not take
  };
  const Case cases[] = {
      // y, 1.125 in the file, at 0x181: its top byte's bit 6 makes it NaN.
      {"y is NaN", Flipped(0x184, 6), "ball (3.25, nan, 0) is off the court"},
      // x, 3.25, at 0x17d: its top byte's bit 5 makes it 6e19.
      {"x is far", Flipped(0x180, 5), "ball (5.995192e+19, 1.125, 0) is off the court"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Data());
    fs::create_directories(Data());
    Write(Save(), c.file);

    test_support::Ran printed = Run({"--print-save", Save().string()});
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    EXPECT_NE(printed.out.find("\"current_score\": 187"), std::string::npos) << printed.out;
    EXPECT_NE(printed.err.find("the game would not take: " + c.told), std::string::npos) << printed.err;

    // Straight into the game, which reads the save first all the same.
    test_support::Ran r = Run(Headless({"--scene", "Game", "--frames", "3", "--log", (scratch_ / "run.log").string()}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.signal, 0);
    std::string log = test_support::ReadText(scratch_ / "run.log");
    EXPECT_NE(log.find("save file: not taken: ball ("), std::string::npos) << log;
    // A new game: seven lives; the rest of the file's progress is kept.
    PlayerData saved = Decoded(Save());
    EXPECT_EQ(saved.lifes, 7);
    EXPECT_EQ(saved.z, 0);
    EXPECT_EQ(saved.pt, 12345);
    EXPECT_EQ(saved.current_ball, 82);
  }
}

TEST_F(AppTest, ASaveThatCannotBeReadIsLeftWhereItIs) {
  const std::string fixture = test_support::ReadText(test_support::Fixture("save/midgame.dat"));
  struct Case {
    const char* name;
    mode_t file_mode, folder_mode;
    const char* told;
  };
  const Case cases[] = {
      {"the file may not be read", 0000, 0777, "cannot open"},
      {"the folder may not be searched", 0644, 0666, "cannot examine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Data());
    fs::create_directories(Data());
    Write(Save(), fixture);
    ASSERT_EQ(::chmod(Save().c_str(), c.file_mode), 0);
    ASSERT_EQ(::chmod(Data().c_str(), c.folder_mode), 0);
    ASSERT_EQ(::chmod(scratch_.c_str(), 0777), 0);
    // As root, file modes stop no one: the run drops to an ordinary user.
    test_support::Ran r = Run(Headless({"--frames", "3"}), test_support::AsOrdinaryUser);
    ::chmod(Data().c_str(), 0755);
    ::chmod(Save().c_str(), 0644);
    ASSERT_NE(r.exit_code, 125) << "cannot run as an ordinary user here";
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("saves nothing over it"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
    // The player's file is there as it was, and nothing was moved aside (the run's lock
    // of the folder aside).
    EXPECT_EQ(test_support::ReadText(Save()), fixture);
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(Data()))
      if (e.path().filename() != "slinghoops.lock") entries.push_back(e.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"playerInfo.dat"});
  }
}

TEST_F(AppTest, FailuresToWriteAreToldAndAMissingScreenshotFailsTheRun) {
  fs::create_directories(scratch_ / "file-dir");
  Write(scratch_ / "a-file", "");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    rlim_t file_size_limit;  // 0: none
    int exit_code;
    std::string told;
  };
  const Case cases[] = {
      {"a data folder that is a file",
       {"--data-dir", (scratch_ / "a-file").string()},
       0,
       0,
       "save file: not saved: cannot create a temporary file for"},
      // A limit on file sizes fails the write part-way, as a full disk does.
      {"a full disk", {}, 512, 0, "save file: not saved: cannot write"},
      {"a screenshot into a missing folder",
       {"--screenshot", "2:" + (scratch_ / "none" / "shot.png").string()},
       0,
       1,
       "error: cannot write screenshot " + (scratch_ / "none" / "shot.png").string()},
      {"a screenshot after the last frame",
       {"--screenshot", "9:" + (scratch_ / "late.png").string()},
       0,
       1,
       "error: no screenshot " + (scratch_ / "late.png").string() + ": the run ended before frame 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Data());
    std::vector<std::string> args = Headless({"--frames", "3"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    test_support::Ran r = Run(args, [&] {
      if (c.file_size_limit == 0) return true;
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{c.file_size_limit, c.file_size_limit};
      return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_NE(r.err.find("slinghoops: " + c.told), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

TEST_F(AppTest, AStartWhoseSceneDoesNotLoadSaysWhy) {
  struct Case {
    const char* name;
    const char* file;
    const char* told;
  };
  const Case cases[] = {
      {"objects as an object", R"({"objects": {}})", "Broken.json: key 'objects': expected a list, found an object"},
      {"cut short", R"({"objects": [{"name": "a", )", "Broken.json: [json.exception.parse_error"},
      {"a type error deep down", R"({"objects": [{"name": "a", "children": [{"name": "b", "scale": [1, "2"]}]}]})",
       "Broken.json: objects[0] 'a': children[0] 'b': key 'scale': expected [x, y] or [x, y, z]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScene("Broken", c.file);
    test_support::Ran r =
        Run(Headless({"--frames", "3", "--scene", "Broken", "--assets", scratch_.string() + ":" + SLINGHOOPS_ASSETS}));
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.signal, 0);
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("slinghoops: cannot start: the scene Broken does not load"), std::string::npos) << r.err;
  }
  test_support::Ran r = Run(Headless({"--frames", "1", "--scene", "Nowhere"}));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("slinghoops: cannot start: no scene named Nowhere"), std::string::npos) << r.err;
}

}  // namespace
