// A game played by a person: the real binary in a window on a virtual display (Xvfb), the
// mouse moved by xdotool at a hand's pace and the frames at the window's own rate, with
// pauses, a trip to the main menu and a restart of the application in it
// (tests/app/play_by_hand.py plays it). Its replay plays back headless to the score,
// lives and points the player ended with, as the save and the log have them.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "app_fixture.h"
#include "engine/files.h"
#include "engine/replay_file.h"

namespace {

namespace fs = std::filesystem;
using app_test::AppTest;
using app_test::Decoded;
using engine::replay::Ending;
using engine::replay::Item;

TEST_F(AppTest, AGamePlayedByHandAcrossTheMenuAndARestartPlaysBackToItsEnd) {
  ASSERT_EQ(
      std::system("command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null && command -v xauth >/dev/null && "
                  "command -v xdotool >/dev/null && command -v python3 >/dev/null"),
      0)
      << "a game played by hand needs Xvfb and xdotool: bash tools/setup.sh installs them";
  // As in the other windowed tests: the display's libraries keep memory to the end.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
  const fs::path out = scratch_ / "played.out", logs = scratch_ / "logs";
  fs::create_directories(logs);
  const std::string command = "env -u SDL_VIDEODRIVER ASAN_OPTIONS='" + no_leak_check +
                              "' xvfb-run -a -s '-screen 0 1280x720x24' python3 '" SLINGHOOPS_TESTS_DIR
                              "/app/play_by_hand.py' '" SLINGHOOPS_BINARY "' '" +
                              Data().string() + "' '" + (scratch_ / "cache").string() + "' '" + logs.string() +
                              "' > '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << test_support::ReadText(out);

  // One finished game, kept under its start and score.
  std::vector<fs::path> games;
  for (const auto& entry : fs::directory_iterator(Data() / "replays"))
    if (entry.path().filename() != "current.shrp") games.push_back(entry.path());
  ASSERT_EQ(games.size(), 1u);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(engine::ReadAllBytes(games[0].string(), 1 << 20, bytes, error)) << error;
  engine::replay::Replay r;
  ASSERT_TRUE(engine::replay::Decode(bytes, r, error)) << error;

  // It was played as a person plays: three times in the game's scene (left for the menu,
  // closed, played to its end), the window's frames of many lengths, the mouse's presses
  // and moves.
  std::vector<Ending> endings;
  std::set<int64_t> lengths;
  int presses = 0;
  for (const auto& s : r.segments) {
    endings.push_back(s.ending);
    EXPECT_EQ(s.clock.fixed_dt, 0) << "a live clock";
    for (const auto& f : s.frames) {
      lengths.insert(f.units);
      presses += static_cast<int>(std::count_if(f.items.begin(), f.items.end(), [](const Item& i) {
        return i.kind == Item::Kind::kInput && i.event.kind == engine::InputEvent::Kind::Pointer &&
               i.event.action == engine::PointerAction::Down;
      }));
    }
  }
  EXPECT_EQ(endings, (std::vector<Ending>{Ending::kLeftScene, Ending::kQuit, Ending::kGameOver}));
  EXPECT_GT(lengths.size(), 10u);
  EXPECT_GT(presses, 20);
  EXPECT_THAT(test_support::ReadText(logs / "run1.log"),
              ::testing::AllOf(::testing::HasSubstr("button gamescript: pause_button_game"),
                               ::testing::HasSubstr("button gamescript: home_buttonp")));

  test_support::Ran played =
      Run({"--headless", "--replay", games[0].string(), "--cache-dir", (scratch_ / "cache").string()});
  EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(played.out, m, std::regex("replay: score (\\d+), lives (-?\\d+), points earned (\\d+)")))
      << played.out;
  const PlayerData save = Decoded(Save());
  EXPECT_EQ(std::stoi(m[1]), save.current_score);
  EXPECT_EQ(std::stoi(m[2]), save.lifes);
  EXPECT_EQ(std::stoll(m[3]), save.total_point);  // a fresh data folder: every point earned in this game
  EXPECT_EQ(save.lifes, -1);
  // The log's last word on the game, as it was over.
  const std::string log = test_support::ReadText(logs / "run2.log");
  const std::string last = log.substr(log.rfind("Exchange data"));
  EXPECT_THAT(last, ::testing::HasSubstr("lifes: -1\n"));
  EXPECT_THAT(last, ::testing::HasSubstr("current_score: " + std::string(m[1]) + "\n"));
  EXPECT_GT(save.current_score, 0) << "some throws went in";
}

}  // namespace
