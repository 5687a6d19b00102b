// A logout, Ctrl-C or a closed terminal ends a run as closing its window does: the quit
// hooks run and save the game in progress, and the run exits 0.
#include <signal.h>

#include "app_fixture.h"
#include "state/player_data.h"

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
