// The game's content damaged or missing in a copy of it, and a log that cannot be written:
// standard error names the file each time, and a start whose first scene cannot be shown
// as it is made ends with exit code 2 instead of greeting the player with an empty screen.
#include "app_fixture.h"

namespace {

using app_test::AppTest;
namespace fs = std::filesystem;

TEST_F(AppTest, BrokenContentIsToldOnStandardErrorNamingItsFile) {
  const fs::path copy = scratch_ / "assets";
  auto damage = [&](const char* file) { std::ofstream(copy / file, std::ios::binary) << "not what it should be"; };
  auto remove = [&](const char* file) { ASSERT_TRUE(fs::remove(copy / file)) << file; };
  std::ofstream(scratch_ / "play.txt") << "2 tap play_button\n";
  const std::string play = (scratch_ / "play.txt").string();
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::vector<std::string> more;
    int exit_code;
    std::vector<std::string> told;  // on standard error, in this order
  };
  const std::string start_fails = "slinghoops: cannot start: the scene ";
  const Case cases[] = {
      {"a damaged font: the menu would have no text",
       [&] { damage("font/font.ttf"); },
       {},
       2,
       {"no font 'font/font': " + (copy / "font/font.ttf").string() + " is damaged", start_fails + "Main_Menu"}},
      {"a missing font",
       [&] { remove("font/font.ttf"); },
       {},
       2,
       {"no font 'font/font': no file font/font.* in " + copy.string(), start_fails + "Main_Menu"}},
      {"a damaged picture of the menu",
       [&] { damage("texture/large_button.svg"); },
       {},
       2,
       {(copy / "texture/large_button.svg").string() + " is damaged", start_fails + "Main_Menu"}},
      {"a missing picture: the ball would be invisible",
       [&] { remove("texture/ball55.svg"); },
       {"--scene", "Game"},
       2,
       {"no sprite 'texture/ball55': no file texture/ball55.* in", start_fails + "Game"}},
      {"a missing ball prefab: the game would have no ball",
       [&] { remove("prefabs/ball55.json"); },
       {"--scene", "Game"},
       2,
       {"no prefab 'prefabs/ball55': no file prefabs/ball55.* in", start_fails + "Game"}},
      // The menu shows as it should; the game it opens is told of, and the run goes on.
      {"a missing ball prefab, reached from the menu",
       [&] { remove("prefabs/ball55.json"); },
       {"--input", play},
       0,
       {"no prefab 'prefabs/ball55': no file prefabs/ball55.* in"}},
      {"a log on a full device",
       [] {},
       {"--log", "/dev/full"},
       1,
       {"slinghoops: cannot write the log file /dev/full: No space left on device"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(copy);
    fs::copy(SLINGHOOPS_ASSETS, copy, fs::copy_options::recursive);
    c.spoil();
    std::vector<std::string> args = Headless({"--frames", "40", "--assets", copy.string()});
    args.insert(args.end(), c.more.begin(), c.more.end());
    test_support::Ran r = Run(args);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    size_t at = 0;
    for (const std::string& line : c.told) {
      at = r.err.find(line, at);
      EXPECT_NE(at, std::string::npos) << "'" << line << "' not told in order in:\n" << r.err;
      if (at == std::string::npos) break;
    }
    if (c.exit_code != 2) {
      EXPECT_EQ(r.err.find(start_fails), std::string::npos) << r.err;
    }
  }
  // The game's own content as it is: nothing to tell.
  test_support::Ran r = Run(Headless({"--frames", "40", "--input", play}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
}

}  // namespace
