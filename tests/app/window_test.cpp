// The game's window on the desktop: the real binary on virtual displays (Xvfb) of several
// sizes. The default window (1280 x 720) opens whole on every one of them: as it is where
// it fits, shrunk to the display's usable area with its shape kept where it does not,
// and centred either way. A window made taller than the game's shapes shows the game at
// 4:3 between bands.
#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

#include "app_fixture.h"

namespace {

using app_test::AppTest;

TEST_F(AppTest, TheWindowOpensWholeOnDisplaysLargeAndSmall) {
  ASSERT_EQ(std::system("command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null && command -v xauth >/dev/null"),
            0)
      << "a windowed run needs Xvfb: bash tools/setup.sh installs xvfb and xauth";
  struct Case {
    const char* display;
    const char* window;  // as the run logs it
  } cases[] = {
      {"1920x1080", "window: 1280x720 at 320,180"}, {"1280x720", "window: 1280x720 at 0,0"},
      {"1024x768", "window: 1024x576 at 0,96"},     {"800x600", "window: 800x450 at 0,75"},
      {"720x1280", "window: 720x405 at 0,437"},
  };
  // As in the windowed sound test: the display's libraries keep memory to the end, so the
  // leak checker is off for these runs alone.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    const auto log = scratch_ / (std::string("window_") + c.display + ".log");
    const auto out = scratch_ / "run.out";
    const std::string command =
        "env -u SDL_VIDEODRIVER ASAN_OPTIONS='" + no_leak_check + "' SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 " +
        c.display + "x24' '" + SLINGHOOPS_BINARY + "' --frames 5 --lang en --log '" + log.string() + "' --data-dir '" +
        Data().string() + "' --cache-dir '" + (scratch_ / "cache").string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test_support::ReadText(out);
    const std::string ran = test_support::ReadText(log);
    EXPECT_THAT(ran, ::testing::HasSubstr(std::string(c.window) + " in a usable area of " + c.display + " at 0,0"));
  }
}

}  // namespace

namespace {

// A window dragged taller than the game's narrowest shape shows the game at 4:3 across its
// width, between bands: the menu lays itself out for 4:3, and its picture is that size.
TEST_F(AppTest, ATallWindowShowsTheGameAtFourByThreeBetweenBands) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
  const auto log = scratch_ / "tall.log", out = scratch_ / "run.out", shot = scratch_ / "tall.png";
  const std::string command = "env -u SDL_VIDEODRIVER ASAN_OPTIONS='" + no_leak_check +
                              "' SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' '" + SLINGHOOPS_BINARY +
                              "' --size 600x900 --frames 5 --lang en --log '" + log.string() +
                              "' --screenshot '5:" + shot.string() + "' --data-dir '" + Data().string() +
                              "' --cache-dir '" + (scratch_ / "cache").string() + "' > '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << test_support::ReadText(out);
  const std::string ran = test_support::ReadText(log);
  EXPECT_THAT(ran, ::testing::HasSubstr("window: 600x900"));
  EXPECT_THAT(ran, ::testing::HasSubstr("vert: 10; hor: 13.333333"));
  // The PNG's header: its width and height, big-endian, at bytes 16 and 20.
  const std::string png = test_support::ReadText(shot);
  ASSERT_GE(png.size(), 24u);
  auto word = [&](size_t at) {
    return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
           (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
  };
  EXPECT_EQ(word(16), 600);
  EXPECT_EQ(word(20), 450);
}

}  // namespace
