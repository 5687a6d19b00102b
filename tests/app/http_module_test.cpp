// The HTTP client and the TLS libraries under it are a module the game loads when it talks
// to a server: a run offline maps none of them, a run online loads the module from beside
// the binary (the loader tells each library it maps, on standard error).
#include <gmock/gmock.h>
#include <stdlib.h>

#include "app_fixture.h"

namespace {

using app_test::AppTest;
using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(AppTest, AnOfflineRunMapsNoHttpLibraryAndAnOnlineRunLoadsItsModule) {
  auto loader_tells = [] { return setenv("LD_DEBUG", "libs", 1) == 0; };
  test_support::Ran offline = Run(Headless({"--frames", "5"}), loader_tells);
  ASSERT_EQ(offline.exit_code, 0) << offline.err;
  ASSERT_THAT(offline.err, HasSubstr("libSDL2"));  // the loader's own lines are there
  for (const char* library : {"slinghoops-http", "libcpp-httplib", "libssl", "libcrypto"})
    EXPECT_THAT(offline.err, Not(HasSubstr(library))) << library;

  // A server that is not there: the client is made all the same, from the module.
  test_support::Ran online = Run(Headless({"--frames", "5", "--services", "http://127.0.0.1:1"}), loader_tells);
  ASSERT_EQ(online.exit_code, 0) << online.err;
  const std::string beside = std::filesystem::path(SLINGHOOPS_BINARY).parent_path() / "slinghoops-http.so";
  EXPECT_THAT(online.err, HasSubstr("calling init: " + beside));
  EXPECT_THAT(online.err, HasSubstr("libssl"));
  EXPECT_THAT(online.err, Not(HasSubstr("no HTTP client module")));
}

}  // namespace
