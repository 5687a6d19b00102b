// The real binary, headless, from a fresh data folder, driven by input scripts that tap
// objects by name: the run opens on the main menu, the play button leads into the game
// behind the loading bar, the back key asks before quitting and the quit saves.
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menus_fixture.h"

namespace {

using testing_menus::MenusTest;

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class MenuRunTest : public MenusTest {
 protected:
  // Runs the game with a script; returns its exit code and leaves its log in log_.
  int Run(const std::string& script, int frames, const std::string& more = "") {
    std::ofstream(scratch_ / "script.txt") << script;
    const std::string cmd = std::string(SLINGHOOPS_BINARY) + " --headless --fixed-dt 0.0166667 --frames " +
                            std::to_string(frames) + " --data-dir " + (scratch_ / "data").string() + " --input " +
                            (scratch_ / "script.txt").string() + " --log " + (scratch_ / "run.log").string() + " " +
                            more + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    log_ = Read(scratch_ / "run.log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool Has(const std::string& line) const { return log_.find(line + "\n") != std::string::npos; }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (size_t at = log_.find(line + "\n"); at != std::string::npos; at = log_.find(line + "\n", at + 1)) ++n;
    return n;
  }
  std::string Saved() {
    std::string cmd = std::string(SLINGHOOPS_BINARY) + " --print-save " +
                      (scratch_ / "data" / "playerInfo.dat").string() + " > " + (scratch_ / "save.json").string() +
                      " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return Read(scratch_ / "save.json");
  }
  std::string log_;
};

TEST_F(MenuRunTest, ARunOpensOnTheMenuAndPlayLeadsIntoTheGame) {
  ASSERT_EQ(Run("5 tap play_button\n", 60), 0);
  EXPECT_EQ(log_.find("scene: "), log_.find("scene: Main_Menu")) << log_;
  EXPECT_TRUE(Has("button main: play_button"));
  EXPECT_TRUE(Has("scene: Game"));
  EXPECT_EQ(log_.find("error: input script"), std::string::npos) << log_;
  // The fresh start wrote the defaults, and the game's quit its own state.
  EXPECT_NE(Saved().find("\"max_score\": 0"), std::string::npos);
}

TEST_F(MenuRunTest, TheBackKeyAsksOnceAndYesQuitsWithTheSave) {
  struct Case {
    const char* name;
    const char* script;
    bool quits;
  } cases[] = {
      {"yes", "3 key escape\n6 key escape\n9 tap button_first_main\n", true},
      {"no, then the hidden yes", "3 key escape\n6 tap button_no_main\n9 tap button_first_main\n", false},
      {"no dialog", "9 tap button_first_main\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(scratch_ / "data");
    const std::string last = (scratch_ / "last.png").string();
    // Quitting ends the run before its 40 frames, so the picture of the last one asked
    // for is never taken (and the run says so); without it the last frames are drawn.
    const int code = Run(c.script, 40, "--screenshot 39:" + last);
    EXPECT_EQ(code, c.quits ? 1 : 0);
    EXPECT_EQ(log_.find("the run ended before frame 39") != std::string::npos, c.quits) << log_;
    EXPECT_EQ(Has("screenshot: " + last), !c.quits);
    EXPECT_EQ(Count("button main: button_first_main") == 1, c.quits) << log_;
    if (!c.quits) {
      EXPECT_TRUE(Has("error: input script: tap button_first_main: it is hidden")) << log_;
    }
    EXPECT_TRUE(std::filesystem::exists(scratch_ / "data" / "playerInfo.dat"));
  }
}

TEST_F(MenuRunTest, TheSocialButtonSaysWhatItWouldOpen) {
  ASSERT_EQ(Run("3 tap facebook_button\n", 10), 0);
  EXPECT_TRUE(Has("open url: https://slinghoops.game/"));
}

TEST_F(MenuRunTest, FreePointsComeFromTheVideoOrAtOnceWithoutAds) {
  // The menu's free points through each of the ad network's answers (the video takes
  // about 12 s from the press, the failure is told after the wait); once the reward's
  // message is closed, a second press shows the wait instead of a second offer.
  struct Case {
    const char* ads;
    const char* script;
    const char* pt;
    std::vector<const char*> told;
  } cases[] = {
      {"fill",
       "5 tap morepts_button\n10 tap button_yes_main\n1400 tap button_no_main\n1405 tap morepts_button\n",
       "\"pt\": 15,",
       {"HandleRewardBasedVideoRewarded event received for 1 Reward", "seconds: 58"}},
      {"fail",
       "5 tap morepts_button\n10 tap button_yes_main\n",
       "\"pt\": 0,",
       {"HandleRewardBasedVideoFailedToLoad event received with message: No fill"}},
      {"off", "5 tap morepts_button\n10 tap button_no_main\n15 tap morepts_button\n", "\"pt\": 15,", {"seconds: 599"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    std::filesystem::remove_all(scratch_ / "data");
    ASSERT_EQ(Run(c.script, 1500, std::string("--lang en --ads ") + c.ads), 0);
    // The wait is ten minutes from the grant, less the seconds played since.
    for (const char* line : c.told) EXPECT_NE(log_.find(line), std::string::npos) << line << "\n" << log_;
    EXPECT_EQ(log_.find("error: input script"), std::string::npos) << log_;
    EXPECT_NE(Saved().find(c.pt), std::string::npos) << c.pt;
  }
}

}  // namespace
