// A malformed switch stops the run before it starts, with exit 2 and a line that says
// what the switch accepts; nothing is played or saved.
#include <fstream>

#include "app_fixture.h"

namespace {

using app_test::AppTest;

// Each case is one command line run through the real binary, with the refusal looked for on
// standard error. A last run with valid switches shows that the binary does not simply refuse
// everything.
TEST_F(AppTest, AMalformedSwitchIsRefusedSayingWhatItAccepts) {
  std::filesystem::create_directories(scratch_ / "a-folder");
  std::ofstream(scratch_ / "extra-word.txt") << "# a press and a release\n1 down 640 360\n2 up 640 360 world now\n";
  std::ofstream(scratch_ / "bad-frame.txt") << "1.5 down 640 360\n";
  std::ofstream(scratch_ / "far-drag.txt") << "1 down 640 360\n2 move 1000 1000\n3 move 3e38 3e38\n4 up 3e38 3e38\n";
  // A path that exists but cannot be a script, unlike none.txt below, which cannot be opened at
  // all: the two get different messages.
  const std::string folder = (scratch_ / "a-folder").string();
  // The text in says is searched for anywhere in standard error, so a case may give only the part
  // of the message that matters to it.
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Several values sit just outside a limit or would pass a careless parser. 63 is one below the
  // smallest side and 0.00009 just under the shortest frame. 4294967936 is 2^32 + 640, so a width
  // cut to 32 bits would become a valid 640. 12abc, 0.02s and 100x100junk begin with a good value,
  // so reading must reach the end of the word.
  const Case cases[] = {
      {{"--fixed-dt", "nan"}, "--fixed-dt 'nan': needs seconds from 0.0001 to 1"},
      // A frame so short that a run would never end, or so long that the game leaps.
      {{"--fixed-dt", "1e-300", "--autoplay", "1"}, "--fixed-dt '1e-300': needs seconds from 0.0001 to 1"},
      {{"--fixed-dt", "0.00009"}, "--fixed-dt '0.00009': needs seconds from 0.0001 to 1"},
      {{"--fixed-dt", "1.5"}, "--fixed-dt '1.5': needs seconds from 0.0001 to 1"},
      {{"--fixed-dt", "inf"}, "--fixed-dt 'inf': needs seconds"},
      {{"--fixed-dt", "0.02s"}, "--fixed-dt '0.02s': needs seconds"},
      {{"--frames", "99999999999999999999999"}, "--frames '99999999999999999999999': needs a whole number of frames"},
      {{"--frames", ""}, "--frames '': needs a whole number of frames"},
      {{"--frames", "-1"}, "--frames '-1': needs a whole number"},
      {{"--frames", "12abc"}, "--frames '12abc': needs a whole number"},
      {{"--frames"}, "--frames needs a whole number"},
      {{"--size", "100x100junk"}, "--size '100x100junk': needs WIDTHxHEIGHT in pixels, each from 64 to 8192"},
      {{"--size", "4294967936x480"}, "--size '4294967936x480': needs WIDTHxHEIGHT in pixels, each from 64 to 8192"},
      {{"--size", "63x480"}, "each from 64 to 8192"},
      {{"--size", "640x"}, "each from 64 to 8192"},
      {{"--screenshot", "10"}, "--screenshot '10': needs FRAME:PATH"},
      {{"--screenshot", "x:shot.png"}, "needs FRAME:PATH"},
      {{"--ads", "bogus"}, "--ads 'bogus': needs one of fill|fail|slow|off"},
      {{"--ads", "--frames", "3"}, "--ads needs one of fill|fail|slow|off"},
      {{"--services", "maybe"}, "--services 'maybe': needs one of ok|fail|http://...|https://..."},
      {{"--services", "http://"}, "--services 'http://': needs one of ok|fail|http://...|https://..."},
      {{"--services", "http://host/path"}, "--services 'http://host/path': no server address (http://HOST:PORT)"},
      {{"--input", folder}, "--input needs an input script file: " + folder + " is not a regular file"},
      {{"--input", (scratch_ / "none.txt").string()}, "--input needs an input script file: cannot open"},
      {{"--input", (scratch_ / "extra-word.txt").string()}, "line 3: unexpected 'now' after the up action"},
      {{"--input", (scratch_ / "bad-frame.txt").string()}, "line 1: expected a frame number"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--bogus"}, "unknown switch --bogus"},
      {{"--replay", "--headless"}, "--replay needs a value (a value that starts with -- is given as --replay=VALUE)"},
      {{"--autoplay", "many"}, "--autoplay 'many': needs a whole number from 1 to 100000000"},
      // The next switch is never taken for a value: one that starts with -- goes after "=".
      {{"--cache-dir", "--data-dir", "--frames", "3"},
       "--cache-dir needs a folder (a value that starts with -- is given as --cache-dir=VALUE)"},
      {{"--lang", "--frames", "3"}, "--lang needs a language: it, en or a name (a value that starts with -- is given"},
      {{"--data-dir", "--frames"}, "--data-dir needs a folder (a value that starts with --"},
      {{"--input", "--headless"}, "--input needs an input script file (a value that starts with --"},
      {{"--seed", "--autoplay", "1"}, "--seed needs a whole number from 0 to 4294967295 (a value that starts with --"},
      {{"--data-dir="}, "--data-dir needs a folder"},
      {{"--frames=3x"}, "--frames '3x': needs a whole number of frames"},
      {{"--ads=bogus"}, "--ads 'bogus': needs one of fill|fail|slow|off"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--bogus=1"}, "unknown switch --bogus"},
      // A drag out of all reach of a pointer.
      {{"--input", (scratch_ / "far-drag.txt").string()}, "line 3: expected X Y, each from -100000 to 100000 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    test_support::Ran r = Run(Headless(c.args));
    EXPECT_EQ(r.exit_code, 2) << r.err;
    // The refusal has to be the very first output on standard error, with no warning ahead of it.
    EXPECT_TRUE(r.err.starts_with("slinghoops: ")) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The save's absence is the sign that no game began, so no run that is meant to start may come
    // before this loop in the test.
    EXPECT_FALSE(std::filesystem::exists(Save())) << "the run started";
  }
  // The same switches, well formed, run.
  std::ofstream(scratch_ / "good.txt") << "1 down 640 360\n2 up 640 360\n3 key escape\n";
  // Frame 4 is the last of the four frames, the latest one a screenshot can ask for: a later one
  // would make the run exit with 1. The script's three actions fall on frames 1 to 3, inside the
  // run.
  test_support::Ran r =
      Run(Headless({"--frames", "4", "--size", "640x480", "--ads", "fail", "--screenshot",
                    "4:" + (scratch_ / "shot.png").string(), "--input", (scratch_ / "good.txt").string()}));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "shot.png"));
}

// Every switch with a value takes it after "=" as well, which is how a value that starts
// with -- is given: the folders named so are the ones used, and no other is written.
TEST_F(AppTest, AValueAfterAnEqualsSignIsTheSwitchsOwn) {
  const std::filesystem::path data = scratch_ / "--saves", cache = scratch_ / "--cache", home = scratch_ / "home";
  std::ofstream(scratch_ / "--script.txt") << "1 down 640 360\n2 up 640 360\n";
  // The switches are written out here without Headless, so each value reaches the binary in the
  // "=" form alone. HOME points into the scratch folder and XDG_DATA_HOME is unset, because that
  // variable, when set, takes the place of .local/share under HOME and the check on the default
  // folder below would look in the wrong place.
  test_support::Ran r =
      Run({"--headless", "--fixed-dt=0.0166667", "--lang=en", "--data-dir=" + data.string(),
           "--cache-dir=" + cache.string(), "--frames=4", "--size=640x480", "--ads=fail", "--services=ok",
           "--scene=Main_Menu", "--input=" + (scratch_ / "--script.txt").string(),
           "--screenshot=4:" + (scratch_ / "--shot.png").string(), "--log=" + (scratch_ / "--run.log").string()},
          [home] { return ::setenv("HOME", home.c_str(), 1) == 0 && ::unsetenv("XDG_DATA_HOME") == 0; });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(data / "playerInfo.dat"));
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "--shot.png"));
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "--run.log"));
  // Had --data-dir= been ignored, the save would have gone to the default folder under the HOME
  // set above.
  EXPECT_FALSE(std::filesystem::exists(home / ".local/share/slinghoops")) << "the default folder was written";
  // The game's own switches too.
  r = Run(Headless({"--print-save=" + (data / "playerInfo.dat").string()}));
  // This reads the save the run above wrote, so it has to come after it.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\"current_score\""), std::string::npos) << r.out;
}

}  // namespace
