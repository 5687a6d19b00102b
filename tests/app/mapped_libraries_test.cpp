// What a run maps, as the loader tells it on standard error: the HTTP client and the TLS
// libraries under it are a module loaded when the game talks to a server, and SDL_mixer
// with its decoders is loaded with a sound device, so a headless run offline maps none of
// them; a run online loads the module from beside the binary. A run in a window loads
// SDL_mixer once its first frame is on the screen, not before.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "app_fixture.h"

namespace {

using app_test::AppTest;
using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(AppTest, AHeadlessRunMapsNoSoundLibraryAndNoHttpLibraryUntilItTalksToAServer) {
  const std::string module = std::filesystem::path(SLINGHOOPS_BINARY).parent_path() / "slinghoops-http.so";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> mapped, not_mapped;
  } cases[] = {
      {{}, {}, {"slinghoops-http", "libcpp-httplib", "libssl", "libcrypto", "libSDL2_mixer", "libfluidsynth"}},
      // A server that is not there: the client is made all the same, from the module.
      {{"--services", "http://127.0.0.1:1"},
       {"calling init: " + module, "libssl"},
       {"libSDL2_mixer", "libfluidsynth", "no HTTP client module"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--frames", "5"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test_support::Ran ran = Run(Headless(args), [] { return setenv("LD_DEBUG", "libs", 1) == 0; });
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    ASSERT_THAT(ran.err, HasSubstr("calling init: ")) << "the loader told nothing";
    for (const std::string& library : c.mapped) EXPECT_THAT(ran.err, HasSubstr(library)) << c.args.size();
    for (const std::string& library : c.not_mapped) EXPECT_THAT(ran.err, Not(HasSubstr(library))) << c.args.size();
  }
}

// The sound device, which the first frame does not wait for: the loader's account and the
// game's word that the frame is on the screen go to one file, in the order they happened.
TEST_F(AppTest, AWindowedRunLoadsItsSoundOnceItsFirstFrameIsOnTheScreen) {
  ASSERT_EQ(std::system("command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null && command -v xauth >/dev/null"),
            0)
      << "a windowed run needs Xvfb: bash tools/setup.sh installs xvfb and xauth";
  const std::filesystem::path told = scratch_ / "told.txt";
  // The display's libraries keep memory to the end, which the leak checker cannot tell from
  // the game's (as in the other windowed runs).
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string command = "env -u SDL_VIDEODRIVER ASAN_OPTIONS='" + std::string(sanitizer ? sanitizer : "") +
                              ":detect_leaks=0' SDL_AUDIODRIVER=dummy LD_DEBUG=libs xvfb-run -a -s '-screen 0 " +
                              "1280x720x24' '" SLINGHOOPS_BINARY "' --frames 3 --time-first-frame --data-dir '" +
                              Data().string() + "' --cache-dir '" + (scratch_ / "cache").string() + "' > '" +
                              told.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << test_support::ReadText(told);
  const std::string ran = test_support::ReadText(told);
  std::istringstream lines(ran);
  bool opened = false;
  for (std::string line; std::getline(lines, line);)
    opened = opened || (line.find("calling init: ") != std::string::npos && line.find("libSDL2_mixer") != line.npos);
  ASSERT_TRUE(opened) << "the sound was never opened:\n" << ran;
  const size_t shown = ran.find("first frame: presented at ");
  ASSERT_NE(shown, std::string::npos) << ran;
  EXPECT_LT(shown, ran.find("libSDL2_mixer")) << "the first frame waited for the sound";
}

}  // namespace
