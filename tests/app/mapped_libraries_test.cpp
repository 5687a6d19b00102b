// What a run maps, as the loader tells it on standard error: the HTTP client and the TLS
// libraries under it are a module loaded when the game talks to a server, and SDL_mixer
// with its decoders is loaded with a sound device, so a headless run offline maps none of
// them; a run online loads the module from beside the binary.
#include <gmock/gmock.h>
#include <stdlib.h>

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

}  // namespace
