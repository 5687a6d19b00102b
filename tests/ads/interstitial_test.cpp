// The interstitial of a game over: asked for on the frame after it, shown as soon as it
// has loaded (which tells the waiting overlay to close), closed by its countdown, its
// button or the back key; only in the scene that asked, and never in place of a video.
#include <vector>

#include "ads/ads_fixture.h"

namespace ads_test {
namespace {

struct InterstitialCase {
  const char* name;
  Fill fill;
  enum Close { kCountdown, kButton, kBackKey } close;
  double run;
  std::vector<std::string> lines;
  bool stop_signal;
};

TEST_F(AdsTest, TheInterstitialOfAGameOver) {
  const std::string loaded = "HandleInterstitialLoaded event received";
  const std::string opened = "HandleInterstitialOpened event received";
  const std::string closed = "HandleInterstitialClosed event received";
  const std::string failed = "HandleInterstitialFailedToLoad event received with message: No fill";
  const InterstitialCase cases[] = {
      {"shown, closed by its countdown", Fill::kFill, InterstitialCase::kCountdown, 2.5, {loaded, opened, closed}, true},
      {"closed by its button", Fill::kFill, InterstitialCase::kButton, 1, {loaded, opened, closed}, true},
      {"closed by the back key", Fill::kFill, InterstitialCase::kBackKey, 1, {loaded, opened, closed}, true},
      {"failing", Fill::kFail, InterstitialCase::kCountdown, 25, {failed}, false},
      {"slow: not within the overlay's 22.5 s", Fill::kSlow, InterstitialCase::kCountdown, 22.5, {}, false},
      {"slow: shown when it comes", Fill::kSlow, InterstitialCase::kCountdown, 32, {loaded, opened, closed}, true},
  };
  for (const InterstitialCase& c : cases) {
    SCOPED_TRACE(c.name);
    game_test::ResetSharedState();
    engine::log().Clear();
    StartGame(c.fill);
    // The game over: the twin asks for it and starts its overlay.
    GameScript::loadAd = true;
    Exchange::adsAnimation = true;
    Exchange::stopAdsAnimation = false;
    Step();
    EXPECT_FALSE(GameScript::loadAd);
    EXPECT_FALSE(AdsScript::loadInterstitial);
    bool stop_seen = false, pressed = false;
    int countdown = 0;
    for (double t = 0; t < c.run; t += 1.0 / 60) {
      Step();
      stop_seen = stop_seen || Exchange::stopAdsAnimation;
      if (net().full_screen_open()) {
        countdown = std::max(countdown, net().countdown());
        EXPECT_TRUE(engine().SceneCovered());
        if (!pressed && c.close == InterstitialCase::kButton) {
          net().PressClose();
          pressed = true;
        } else if (!pressed && c.close == InterstitialCase::kBackKey) {
          engine::InputEvent back;
          back.kind = engine::InputEvent::Kind::Key;
          engine().QueueInput(back);
          pressed = true;
        }
      }
      if (t >= 22.5) Exchange::adsAnimation = false;  // the overlay gives up
    }
    EXPECT_EQ(LogLines("HandleInterstitial"), c.lines);
    EXPECT_EQ(stop_seen, c.stop_signal);
    if (c.close == InterstitialCase::kCountdown && c.stop_signal) {
      EXPECT_EQ(countdown, 1);
    }
    EXPECT_FALSE(net().full_screen_open());
  }
}

TEST_F(AdsTest, AnInterstitialIsShownOnlyInTheSceneThatAskedForIt) {
  StartGame();
  AdsScript::loadInterstitial = true;
  Step();
  ReloadScene();                  // a new game before it loaded
  Exchange::adsAnimation = true;  // the new scene's overlay waits for something else
  Wait(2);
  EXPECT_TRUE(LogLines("HandleInterstitial").empty());
  EXPECT_FALSE(net().full_screen_open());
  EXPECT_FALSE(Exchange::stopAdsAnimation);
}

TEST_F(AdsTest, AnInterstitialNeverEndsAnOverlayThatWaitsForARewardedVideo) {
  StartGame();
  Wait(1);  // the preloaded video is in
  net().settings().load_seconds = 1.0;
  GroundScript::ads_result = 3;
  AskForVideo(3);
  Step();
  net().settings().load_seconds = 0.2;
  AdsScript::loadInterstitial = true;
  Wait(0.3);
  EXPECT_TRUE(Logged("HandleInterstitialLoaded event received"));
  EXPECT_TRUE(Logged("Interstitial held back: a rewarded video is awaited"));
  EXPECT_FALSE(Exchange::stopAdsAnimation);
  EXPECT_FALSE(net().full_screen_open());
  EXPECT_TRUE(Exchange::adsAnimation);
  Wait(0.7);  // then the video comes, for the overlay that waited for it
  EXPECT_TRUE(Logged("HandleRewardBasedVideoOpened event received"));
  Wait(3);
  EXPECT_TRUE(Logged("HandleRewardBasedVideoRewarded event received for 1 Reward"));
  EXPECT_FALSE(Logged("HandleInterstitialOpened event received"));
}

}  // namespace
}  // namespace ads_test
