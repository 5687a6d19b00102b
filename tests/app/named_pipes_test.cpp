// Named pipes where the game opens files: its raster cache, its save, its game-services
// store, its input script, its log. An open of a pipe waits for the other end, and a quit
// signal does not end such a wait: every run below must end by itself, each refused file
// named on standard error.
#include <sys/stat.h>

#include "app_fixture.h"

namespace {

using app_test::AppTest;
namespace fs = std::filesystem;

void MakePipe(const fs::path& at) {
  fs::remove(at);
  ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0) << at;
}

TEST_F(AppTest, ANamedPipeWhereAFileShouldBeNeverHoldsTheRun) {
  // A first run fills the raster cache.
  test_support::Ran first = Run(Headless({"--frames", "3"}));
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const fs::path raster = scratch_ / "cache" / "raster";
  struct Case {
    const char* name;
    std::function<void()> lay;      // the pipes, where the run will find them
    std::vector<std::string> more;  // the run's own switches
    int exit_code;
    std::string told;  // on standard error
    std::function<void()> after;
  };
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(raster)) entries.push_back(e.path());
  ASSERT_FALSE(entries.empty());
  const Case cases[] = {
      {"every raster cache entry",
       [&] {
         for (const fs::path& e : entries) MakePipe(e);
       },
       {},
       0,
       "",
       [&] {
         // Dropped and written again as the plain files they should be.
         for (const fs::path& e : entries) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(e))) << e;
       }},
      {"the save",
       [&] { MakePipe(Save()); },
       {},
       0,
       Save().string() + " is not a regular file",
       [&] { EXPECT_TRUE(fs::is_regular_file(Save())); }},
      {"the game-services store", [&] { MakePipe(Data() / "gameServices.json"); }, {}, 0, "", {}},
      {"the input script",
       [&] { MakePipe(scratch_ / "input.txt"); },
       {"--input", (scratch_ / "input.txt").string()},
       2,
       (scratch_ / "input.txt").string() + " is not a regular file",
       {}},
      {"the log, read by nothing",
       [&] { MakePipe(scratch_ / "run.log"); },
       {"--log", (scratch_ / "run.log").string()},
       2,
       "cannot write the log file " + (scratch_ / "run.log").string() + ": it is a pipe that nothing reads",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(Data());
    c.lay();
    std::vector<std::string> args = Headless({"--frames", "30"});
    args.insert(args.end(), c.more.begin(), c.more.end());
    // A run that waits on a pipe is killed at the limit, and the case fails.
    test_support::Ran r = test_support::Finish(test_support::StartBinary(args, scratch_), std::chrono::seconds(30));
    EXPECT_EQ(r.signal, 0) << "killed by " << strsignal(r.signal) << ": the run waited on a pipe";
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    if (c.after) c.after();
    fs::remove(Data() / "gameServices.json");
    fs::remove(scratch_ / "input.txt");
    fs::remove(scratch_ / "run.log");
  }
}

}  // namespace
