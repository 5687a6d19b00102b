// A logout, Ctrl-C or a closed terminal ends a run as closing its window does: the quit
// hooks run and save the game in progress, and the run exits 0. A save still on its way
// to the disk when the run is ended so, or when the window goes to the background and the
// run is killed there, is in the file once the run has ended.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "state/player_data.h"
#include "support/fixtures.h"

namespace {

using app_test::AppTest;
using app_test::WaitForLine;

TEST_F(AppTest, AQuitSignalEndsTheRunWithItsSave) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove_all(Data());
    const std::filesystem::path log = scratch_ / "run.log";
    std::filesystem::remove(log);
    // No frame limit: the run goes on until something ends it. It starts in the game.
    test_support::Started run =
        test_support::StartBinary(Headless({"--scene", "Game", "--log", log.string()}), scratch_);
    ASSERT_TRUE(WaitForLine(log, "coord: ")) << "the game scene did not start";
    ::kill(run.pid, signal);
    test_support::Ran r = test_support::Finish(run, std::chrono::seconds(30));
    EXPECT_EQ(r.signal, 0) << "killed by " << strsignal(r.signal);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The new game's ball was placed when the scene started; the quit saved its place.
    PlayerData saved;
    nrbf::Error error;
    std::string bytes = test_support::ReadText(Save());
    ASSERT_TRUE(DecodePlayerData({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, saved, error))
        << error.Message();
    EXPECT_EQ(saved.z, 0) << "no game in progress saved";
    EXPECT_EQ(saved.lifes, 7);
  }
}

// A signal that comes right at the start, before the game could have done anything, ends
// the run the same way. It is sent while the run's signals are still blocked (as they are
// from the fork on, here), so that it waits for the first moment the game takes it.
TEST_F(AppTest, AQuitSignalRightAtTheStartEndsTheRunWithItsSave) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove_all(Data());
    sigset_t quit, before;
    sigemptyset(&quit);
    sigaddset(&quit, signal);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &quit, &before), 0);
    test_support::Started run = test_support::StartBinary(Headless({"--scene", "Game"}), scratch_);
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &before, nullptr), 0);
    ::kill(run.pid, signal);
    test_support::Ran r = test_support::Finish(run, std::chrono::seconds(30));
    EXPECT_EQ(r.signal, 0) << "killed by " << strsignal(r.signal);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(Save())) << "nothing saved";
  }
}

}  // namespace

namespace {

using app_test::Decoded;

// An X display of the test's own (Xvfb, on a display number it picks), gone with the test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // Xvfb writes its display's number and then a line's end once it takes clients (the
    // end read too: a pipe closed before it makes the server quit).
    std::string number;
    char c;
    while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& name() const { return name_; }
  // Runs xdotool's words on this display: what it printed (its last line's end cut), or
  // nothing when it failed.
  std::optional<std::string> Xdotool(const std::string& words) const {
    FILE* run = ::popen(("DISPLAY=" + name_ + " xdotool " + words + " 2>/dev/null").c_str(), "r");
    if (!run) return std::nullopt;
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, run)) out += buffer;
    if (::pclose(run) != 0) return std::nullopt;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A save the game has just handed its writer, with the disk slow to take it, is on disk
// when the run has ended: after a quit signal (the run ends by itself), and after the
// window goes to the background, where the run is then killed without a word, as a
// phone's system ends an application it has put away. The background is the X server's
// own events: a minimised window is an unmapped one (no window manager here to ask), and
// the focus given to another window.
TEST_F(AppTest, ASaveHandedOverJustBeforeTheRunEndsIsOnDiskWhenItHasEnded) {
  ASSERT_EQ(std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null"), 0)
      << "a windowed run needs Xvfb and xdotool: bash tools/setup.sh installs them";
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  struct Case {
    const char* name;
    int signal;  // the quit signal that ends the run, or 0 and...
    // ...xdotool's commands that put the window away: GAME stands for the game's window,
    // ROOT for the screen's root window
    std::vector<std::string> background;
  } cases[] = {
      {"SIGTERM", SIGTERM, {}},
      {"SIGINT", SIGINT, {}},
      {"SIGHUP", SIGHUP, {}},
      {"minimised", 0, {"windowunmap GAME"}},
      {"left for another window", 0, {"windowfocus --sync GAME", "windowfocus --sync ROOT"}},
  };
  // The game in progress (its sound off) is paused and its sound switched on, each of them
  // saved.
  std::ofstream(scratch_ / "input.txt") << "20 tap pause_button_game\n"
                                           "40 tap audio_buttonp\n";
  const PlayerData before = Decoded(test_support::Fixture("save/midgame.dat"));
  ASSERT_EQ(before.audio, 2);
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // The display's libraries keep memory to the end (as in the other windowed tests), and
  // the slow disk is loaded ahead of the sanitizer's own library.
  const std::string asan = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0:verify_asan_link_order=0";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Data());
    std::filesystem::create_directories(Data());
    std::filesystem::copy_file(test_support::Fixture("save/midgame.dat"), Save());
    const std::filesystem::path log = scratch_ / "run.log";
    std::filesystem::remove(log);
    test_support::Started run = test_support::StartBinary(
        {"--lang", "en", "--data-dir", Data().string(), "--cache-dir", (scratch_ / "cache").string(), "--log",
         log.string(), "--scene", "Game", "--input", (scratch_ / "input.txt").string()},
        scratch_, [&] {
          ::unsetenv("SDL_VIDEODRIVER");
          return ::setenv("DISPLAY", display.name().c_str(), 1) == 0 &&
                 ::setenv("LD_PRELOAD", SLINGHOOPS_SLOW_DISK, 1) == 0 &&
                 ::setenv("ASAN_OPTIONS", asan.c_str(), 1) == 0 && ::setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
        });
    // A run a failed check leaves going goes with the case.
    struct Reaped {
      pid_t pid;
      ~Reaped() {
        if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    } reaped{run.pid};
    ASSERT_TRUE(WaitForLine(log, "button gamescript: audio_buttonp"))
        << test_support::ReadText(log) << test_support::ReadText(run.err);
    // Handed over, not on disk yet: the file is still the one the run started with.
    ASSERT_EQ(Decoded(Save()).audio, before.audio) << "the save was on disk before the run was ended";
    test_support::Ran r;
    if (c.signal) {
      ::kill(run.pid, c.signal);
      r = test_support::Finish(run, std::chrono::seconds(30));
      EXPECT_EQ(r.signal, 0) << "killed by " << strsignal(r.signal);
      EXPECT_EQ(r.exit_code, 0) << r.err;
    } else {
      const auto game = display.Xdotool("search --sync --pid " + std::to_string(run.pid));
      const auto root = display.Xdotool("search --maxdepth 0 --name ''");
      ASSERT_TRUE(game && root) << "the windows are not found";
      for (std::string command : c.background) {
        for (const auto& [word, window] : {std::pair{"GAME", *game}, {"ROOT", *root}})
          if (size_t at = command.find(word); at != std::string::npos) command.replace(at, std::strlen(word), window);
        EXPECT_TRUE(display.Xdotool(command)) << command;
      }
      // Once the game has taken the background in, it may be ended at any moment.
      EXPECT_TRUE(WaitForLine(log, "background: ")) << test_support::ReadText(log);
      ::kill(run.pid, SIGKILL);
      r = test_support::Finish(run, std::chrono::seconds(30));
      EXPECT_EQ(r.signal, SIGKILL);
    }
    // The newest state, whole, in the save file, and no write left half done.
    PlayerData saved = Decoded(Save());
    EXPECT_EQ(saved.audio, 1) << "the sound switched on is lost";
    EXPECT_EQ(saved.lifes, before.lifes);
    EXPECT_EQ(saved.current_score, before.current_score);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Data()))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
