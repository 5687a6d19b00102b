// The player's data folder as the real binary finds it: shared by two running copies,
// chosen without a usable home, one that cannot be made or read, a save made read-only.
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app_fixture.h"
#include "support/fixtures.h"

namespace {

using app_test::AppTest;
using app_test::Decoded;
using app_test::WaitForLine;
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

ino_t Inode(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_ino;
}

TEST_F(AppTest, ASecondCopyOnTheSameDataFolderSavesNothingAndSaysSo) {
  const fs::path first_log = scratch_ / "first.log", second_log = scratch_ / "second.log";
  // The first copy is in the middle of a game, which it has not saved yet.
  test_support::Started first =
      test_support::StartBinary(Headless({"--scene", "Game", "--log", first_log.string()}), scratch_);
  ASSERT_TRUE(WaitForLine(first_log, "coord: ")) << "the game scene did not start";
  // One of its saves under way: the temporary file beside the save.
  const fs::path in_flight = Data() / "playerInfo.dat.tmp-Ab12Cd";
  Write(in_flight, "half a save");

  // The second starts on the main menu, which reads the save, and plays on.
  test_support::Started second = test_support::StartBinary(Headless({"--log", second_log.string()}), scratch_);
  ASSERT_TRUE(WaitForLine(second_log, "audio: ")) << "the second copy did not read the save";
  EXPECT_TRUE(fs::exists(in_flight)) << "the second copy removed the first's temporary file";

  // The first quits and saves its game; the second quits after it.
  ::kill(first.pid, SIGTERM);
  test_support::Ran a = test_support::Finish(first, std::chrono::seconds(30));
  const ino_t first_saved = Inode(Save());
  ::kill(second.pid, SIGTERM);
  test_support::Ran b = test_support::Finish(second, std::chrono::seconds(30));
  EXPECT_EQ(a.exit_code, 0) << a.err;
  EXPECT_EQ(b.exit_code, 0) << b.err;
  EXPECT_EQ(a.err.find("not saved"), std::string::npos) << a.err;
  EXPECT_EQ(a.err.find("another copy"), std::string::npos) << a.err;
  const std::string told = "data folder: another copy of the game is running on " + Data().string() +
                           "; this one plays on but saves nothing in this run";
  EXPECT_NE(b.err.find("slinghoops: " + told), std::string::npos) << b.err;
  EXPECT_NE(test_support::ReadText(second_log).find(told), std::string::npos);
  // The file is the first's, with its game in progress.
  EXPECT_EQ(Inode(Save()), first_saved) << "the second copy replaced the first's save";
  PlayerData saved = Decoded(Save());
  EXPECT_EQ(saved.z, 0) << "the first copy's game in progress is lost";
  EXPECT_EQ(saved.lifes, 7);

  // Alone on the folder, the next copy owns it: it removes what unfinished saves left and saves.
  test_support::Ran c = Run(Headless({"--frames", "3"}));
  EXPECT_EQ(c.exit_code, 0) << c.err;
  EXPECT_EQ(c.err.find("another copy"), std::string::npos) << c.err;
  EXPECT_FALSE(fs::exists(in_flight));
  EXPECT_NE(Inode(Save()), first_saved);
}

TEST_F(AppTest, WithoutAUsableHomeTheSaveGoesToTheUsersHomeAndTheRunSaysWhere) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  const std::string user_home = user->pw_dir;
  const fs::path home = scratch_ / "home", elsewhere = scratch_ / "elsewhere";
  fs::create_directories(elsewhere);
  struct Case {
    const char* name;
    const char* home;       // HOME, or unset
    const char* data_home;  // XDG_DATA_HOME, or unset
    std::string save;       // where the save is
    std::string told;
  };
  const Case cases[] = {
      {"HOME unset", nullptr, nullptr, user_home + "/.local/share/slinghoops/playerInfo.dat",
       "HOME is not set: the home is " + user_home + ", from the user database"},
      {"a relative HOME", "home", nullptr, user_home + "/.local/share/slinghoops/playerInfo.dat",
       "HOME (home) is not an absolute path: the home is " + user_home},
      {"a relative XDG_DATA_HOME", home.c_str(), "data", (home / ".local/share/slinghoops/playerInfo.dat").string(),
       "XDG_DATA_HOME (data) is not an absolute path and is ignored"},
      {"both", nullptr, "data", user_home + "/.local/share/slinghoops/playerInfo.dat",
       "XDG_DATA_HOME (data) is not an absolute path and is ignored; HOME is not set: the home is " + user_home},
  };
  auto environment = [&](const char* home_value, const char* data_home, const char* cache_home) {
    return [=] {
      if (::chdir(elsewhere.c_str()) != 0) return false;
      for (auto [name, value] : {std::pair{"HOME", home_value}, std::pair{"XDG_DATA_HOME", data_home},
                                 std::pair{"XDG_CACHE_HOME", cache_home}}) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
      }
      return true;
    };
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Printing the player's own save reads it and writes nothing, wherever it is.
    test_support::Ran r = Run({"--print-save"}, environment(c.home, c.data_home, nullptr));
    EXPECT_NE(r.err.find("slinghoops: " + c.told), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the save file is " + c.save), std::string::npos) << r.err;
  }

  // A game played with relative folders saves in the home, not under the folder it was
  // started in.
  test_support::Ran r =
      Run({"--headless", "--frames", "3", "--lang", "en"}, environment(home.c_str(), "data", "cache"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("XDG_CACHE_HOME (cache) is not an absolute path and is ignored: the cache folder is " +
                       (home / ".cache/slinghoops").string()),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Decoded(home / ".local/share/slinghoops/playerInfo.dat").z, -100);
  EXPECT_FALSE(fs::exists(elsewhere / "data"));
  EXPECT_FALSE(fs::exists(elsewhere / "cache"));
  EXPECT_TRUE(fs::is_directory(home / ".cache/slinghoops"));
}

TEST_F(AppTest, AFolderThatCannotBeMadeOrReadIsToldForWhatItIs) {
  const fs::path locked = scratch_ / "locked";
  struct Case {
    const char* name;
    fs::path data;
    std::function<void()> make;
    std::string told;  // "" for nothing at all
    std::string not_told;
    bool saved;
  };
  const Case cases[] = {
      {"a data folder that may be written but not read", Data(),
       [&] {
         fs::create_directories(Data());
         ::chmod(Data().c_str(), 0333);
       },
       "", "slinghoops:", true},
      {"a parent that may not be written", locked / "deep" / "data",
       [&] {
         fs::create_directories(locked);
         ::chmod(locked.c_str(), 0555);
       },
       "data folder: cannot make the folder " + (locked / "deep").string() + ": Permission denied",
       "No such file or directory", false},
  };
  ASSERT_EQ(::chmod(scratch_.c_str(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    std::vector<std::string> args = Headless({"--frames", "3", "--data-dir", c.data.string()});
    // As root, file modes stop no one: the run drops to an ordinary user.
    test_support::Ran r = Run(args, test_support::AsOrdinaryUser);
    ::chmod(Data().c_str(), 0755);
    ::chmod(locked.c_str(), 0755);
    ASSERT_NE(r.exit_code, 125) << "cannot run as an ordinary user here";
    EXPECT_EQ(r.exit_code, 0) << r.err;
    if (!c.told.empty()) {
      EXPECT_NE(r.err.find("slinghoops: " + c.told), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.err.find(c.not_told), std::string::npos) << r.err;
    EXPECT_EQ(fs::exists(c.data / "playerInfo.dat"), c.saved);
    if (c.saved) {
      EXPECT_EQ(Decoded(c.data / "playerInfo.dat").z, -100);
    }
  }
}

TEST_F(AppTest, ASaveThePlayerMadeReadOnlyIsKeptUntilItMayBeWrittenAgain) {
  fs::create_directories(Data());
  const std::string fixture = test_support::ReadText(test_support::Fixture("save/midgame.dat"));
  Write(Save(), fixture);
  ASSERT_EQ(::chmod(Save().c_str(), 0444), 0);
  const ino_t kept = Inode(Save());
  // The game is played and quit: its saves leave the file as the player froze it.
  test_support::Ran r = Run(Headless({"--scene", "Game", "--frames", "30"}));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string told = "slinghoops: save file: not saved, " + Save().string() + " is read-only";
  EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
  EXPECT_EQ(Inode(Save()), kept);
  EXPECT_EQ(test_support::ReadText(Save()), fixture);
  EXPECT_EQ(fs::status(Save()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  // Writable again, it is saved again.
  ASSERT_EQ(::chmod(Save().c_str(), 0644), 0);
  r = Run(Headless({"--frames", "3"}));
  EXPECT_EQ(r.err.find("read-only"), std::string::npos) << r.err;
  EXPECT_NE(Inode(Save()), kept);
}

}  // namespace
