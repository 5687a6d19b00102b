// Rewarded videos: preloaded when the scene starts, loaded and shown for a waiting overlay,
// rewarded at the end of the countdown or closed early, failing and too slow; the reward
// goes to the result field of the scene code that asked, and only there.
#include <array>
#include <vector>

#include "ads/ads_fixture.h"

namespace ads_test {
namespace {

// The seven result fields, by scene code.
std::array<int, 7> Results() {
  return {Main::ads_result,      Balls_Shop::ads_result, Borders_Shop::ads_result, GroundScript::ads_result,
          Playfield::ads_result, Upgrades::ads_result,   WallScript::ads_result};
}

TEST_F(AdsTest, TheScenesPreloadLoadsAVideoThatStaysLoadedWhileNoOverlayWaits) {
  StartGame();
  EXPECT_TRUE(AdsScript::firstCall);
  Step();
  EXPECT_FALSE(AdsScript::firstCall);
  EXPECT_TRUE(Exchange::adsLoading);
  Wait(0.5);
  EXPECT_TRUE(Logged("HandleRewardBasedVideoLoaded event received"));
  EXPECT_FALSE(Exchange::adsLoading);
  EXPECT_TRUE(net().RewardBasedVideo().IsLoaded());
  EXPECT_FALSE(net().full_screen_open());
  EXPECT_FALSE(Logged("HandleRewardBasedVideoOpened event received"));
}

struct VideoCase {
  const char* name;
  Fill fill;
  double close_after;              // seconds after the video opened; < 0: not pressed
  double overlay_gives_up;         // the overlay stops waiting after this (22.5 s), < 0: never
  double run;                      // seconds to run after the request
  std::vector<std::string> lines;  // the video's log lines, in order
  int result;                      // the ground's result as its last event left it
  bool stop_signal;                // the overlay was told the ad is shown
  int game_mode;                   // what the ground made of it
};

TEST_F(AdsTest, ARewardedVideoFromTheOfferToTheReward) {
  const std::string loaded = "HandleRewardBasedVideoLoaded event received";
  const std::string opened = "HandleRewardBasedVideoOpened event received";
  const std::string started = "HandleRewardBasedVideoStarted event received";
  const std::string rewarded = "HandleRewardBasedVideoRewarded event received for 1 Reward";
  const std::string closed = "HandleRewardBasedVideoClosed event received 3";
  const std::string failed = "HandleRewardBasedVideoFailedToLoad event received with message: No fill";
  // Rewarded, the ground gives the life; closed early it is the player's no (4): the game
  // is over.
  const VideoCase cases[] = {
      {"watched to the end", Fill::kFill, -1, -1, 3.2, {loaded, loaded, opened, started, rewarded, closed}, 2, true, 0},
      {"closed early", Fill::kFill, 1, -1, 1.8, {loaded, loaded, opened, started, closed}, 4, true, 2},
      {"closed at once by the back key", Fill::kFill, 0, -1, 0.8, {loaded, loaded, opened, started, closed}, 4, true, 2},
      {"failing", Fill::kFail, -1, 22.5, 25, {failed, failed}, 3, false, 0},
      // Too slow: the overlay gives up at 22.5 s; the video that comes at 30 s stays loaded.
      {"too slow", Fill::kSlow, -1, 22.5, 31, {loaded, loaded}, 3, false, 0},
  };
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.name);
    game_test::ResetSharedState();
    engine::log().Clear();
    StartGame(c.fill);
    Wait(c.fill == Fill::kSlow ? 0 : 1);  // the preload goes out (and lands, but when slow)
    GroundScript::ads_result = 3;         // the ground's offer: a video is pending
    AskForVideo(3);
    bool stop_seen = false;
    double opened_at = -1;
    int result = GroundScript::ads_result;
    size_t events = 0;
    for (double t = 0; t < c.run; t += 1.0 / 60) {
      Step();
      stop_seen = stop_seen || Exchange::stopAdsAnimation;
      // The result as the service left it, before the ground's next frame takes it.
      if (LogLines("HandleRewardBasedVideo").size() != events) {
        events = LogLines("HandleRewardBasedVideo").size();
        result = GroundScript::ads_result;
      }
      if (net().full_screen_open() && opened_at < 0) {
        opened_at = t;
        EXPECT_TRUE(engine().SceneCovered());
        EXPECT_EQ(net().countdown(), 2);  // the countdown shows whole seconds left
      }
      if (opened_at >= 0 && c.close_after >= 0 && t - opened_at >= c.close_after && net().full_screen_open()) {
        if (c.close_after == 0) {
          engine::InputEvent back;
          back.kind = engine::InputEvent::Kind::Key;
          engine().QueueInput(back);
        } else {
          net().PressClose();
        }
      }
      if (c.overlay_gives_up >= 0 && t >= c.overlay_gives_up) Exchange::adsAnimation = false;
    }
    EXPECT_EQ(LogLines("HandleRewardBasedVideo"), c.lines);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(stop_seen, c.stop_signal);
    EXPECT_EQ(Exchange::GameMode, c.game_mode);
    EXPECT_FALSE(net().full_screen_open());
    EXPECT_FALSE(engine().SceneCovered());
    if (c.fill == Fill::kSlow) {
      EXPECT_TRUE(net().RewardBasedVideo().IsLoaded());
    }
    // After a close the next video is on its way.
    if (c.stop_signal) {
      EXPECT_TRUE(Exchange::adsLoading);
    }
  }
}

TEST_F(AdsTest, TheRewardReachesOnlyTheResultFieldOfTheSceneCodeThatAsked) {
  const std::array<int, 7> value = {1, 1, 1, 2, 1, 1, 2};
  for (int code = 0; code <= 7; ++code) {
    SCOPED_TRACE("scene code " + std::to_string(code));
    game_test::ResetSharedState();
    engine::log().Clear();
    StartGame();
    AskForVideo(code);
    ASSERT_TRUE(StepUntilLogged("HandleRewardBasedVideoRewarded", 4));
    std::array<int, 7> want{};
    if (code < 7) want[code] = value[code];
    EXPECT_EQ(Results(), want);
  }
}

TEST_F(AdsTest, ARewardForAnotherScreenStaysInItsFieldWhileThisSceneRuns) {
  StartGame();
  // The main menu's code, left by its request, while the game scene is open.
  AskForVideo(0);
  Wait(3.5);
  EXPECT_EQ(Main::ads_result, 1);
  EXPECT_EQ(GroundScript::ads_result, 0);
  Wait(2);
  ReloadScene();
  Wait(2);
  EXPECT_EQ(Main::ads_result, 1);  // nobody here grants it; the menu will
}

TEST_F(AdsTest, TheHandlersOfAnEndedSceneAreDetached) {
  StartGame();
  for (int i = 0; i < 3; ++i) ReloadScene();
  platform::RewardBasedVideoAd& video = net().RewardBasedVideo();
  EXPECT_EQ(video.OnAdLoaded.size(), 1u);
  EXPECT_EQ(video.OnAdRewarded.size(), 1u);
  engine::log().Clear();
  AskForVideo(3);
  Wait(3.5);
  // One reward, written once, by the running scene's service.
  EXPECT_EQ(LogLines("HandleRewardBasedVideoRewarded").size(), 1u);
  EXPECT_EQ(LogLines("HandleRewardBasedVideoClosed").size(), 1u);
}

TEST_F(AdsTest, AWaitingFlagLeftByTheLastSceneShowsNoVideoInTheNext) {
  StartGame();
  Wait(1);
  // An overlay was waiting when the scene was left.
  AskForVideo(3);
  Exchange::adsAnimation = true;
  ReloadScene();
  EXPECT_FALSE(Exchange::adsAnimation);
  EXPECT_FALSE(Exchange::stopAdsAnimation);
  Wait(4);  // the new scene's preload and the old request both load
  EXPECT_FALSE(Logged("HandleRewardBasedVideoOpened event received"));
  EXPECT_EQ(GroundScript::ads_result, 0);
  EXPECT_EQ(Exchange::life, 7);
}

TEST_F(AdsTest, TwoRequestsInOneFrameLoadTheVideoTwice) {
  StartGame();
  Wait(1);
  engine::log().Clear();
  AdsScript::loadAdI = true;
  AdsScript::firstCall = true;
  Step();
  Wait(0.5);
  EXPECT_EQ(LogLines("HandleRewardBasedVideoLoaded").size(), 2u);
}

TEST_F(AdsTest, TheSceneStandsStillUnderTheVideo) {
  StartGame();
  AskForVideo(3);
  Wait(0.6);
  ASSERT_TRUE(net().full_screen_open());
  long steps = engine().physics_steps();
  Exchange::button_clicked = "pause_button_game";
  Wait(1);
  EXPECT_EQ(engine().physics_steps(), steps);
  EXPECT_EQ(Exchange::button_clicked, "pause_button_game");  // no frame update took it
  Wait(2);
  EXPECT_FALSE(net().full_screen_open());
  Step();
  EXPECT_EQ(Exchange::button_clicked, "");
  EXPECT_GT(engine().physics_steps(), steps);
}

}  // namespace
}  // namespace ads_test
