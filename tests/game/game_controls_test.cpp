// What the game scene's controller does once per frame and when the application goes to
// the background or quits: the pause button, the interstitial relay, the saves.
#include <filesystem>

#include "game_fixture.h"
#include "state/save_game.h"

namespace {

using game_test::GameTest;

TEST_F(GameTest, ThePauseButtonPausesSavesAndOpensTheMenu) {
  Start();
  engine::Vec3 at = Ball()->position();
  Click("pause_button_game");
  EXPECT_TRUE(Logged("button gamescript: pause_button_game"));
  EXPECT_EQ(Exchange::GameMode, 1);
  EXPECT_EQ(Exchange::button_clicked, "");
  EXPECT_EQ(Find("pause_menu")->localScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_TRUE(Exchange::stopBonusAnimation);
  EXPECT_TRUE(std::filesystem::exists(save_file::Path()));
  EXPECT_TRUE(
      Logged("Exchange data\nlifes: 7\ncoordinates: " + engine::ToString(at) + "\ncurrent_score: 0\nrecord: 0"));
  // Paused, the ball takes no throw.
  Throw(at.xy(), {at.x + 1, at.y - 2});
  EXPECT_FALSE(Script(Ball())->isClicked);
  EXPECT_TRUE(Ball()->rigidbody()->isKinematic());
}

TEST_F(GameTest, ClicksTheControllerDoesNotKnowStayForTheOtherBehaviours) {
  Start();
  Exchange::button_clicked = "somebody_elses_button";
  Step(3);
  EXPECT_EQ(Exchange::button_clicked, "somebody_elses_button");
  EXPECT_TRUE(Logged("button gamescript: somebody_elses_button"));
  EXPECT_EQ(Exchange::GameMode, 0);
}

TEST_F(GameTest, TheInterstitialOfAGameOverIsRelayedToTheAdServiceWhenAdsAreUsed) {
  struct Case {
    bool load_ad, ads;
    bool requested, still_pending;
  };
  const Case cases[] = {{true, true, true, false}, {true, false, false, true}, {false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("loadAd ") + (c.load_ad ? "set" : "clear") + ", ads " + (c.ads ? "on" : "off"));
    game_test::ResetSharedState();
    Exchange::AreAdsAvailable = c.ads;
    Start();
    GameScript::loadAd = c.load_ad;
    Step();
    // The ad service, behind the controller on the same object, takes the request at once.
    AdsScript* ads = Find("game_controller")->GetBehaviour<AdsScript>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->interstitial != nullptr, c.requested);
    EXPECT_FALSE(AdsScript::loadInterstitial);
    EXPECT_EQ(GameScript::loadAd, c.still_pending);
  }
}

TEST_F(GameTest, TheGameIsSavedWhenTheApplicationGoesToTheBackgroundOrQuits) {
  Start();
  std::filesystem::remove(save_file::Path());
  engine().NotifyPause(false);  // coming back saves nothing
  EXPECT_FALSE(std::filesystem::exists(save_file::Path()));
  Exchange::current_score = 17;
  engine().NotifyPause(true);
  ASSERT_TRUE(std::filesystem::exists(save_file::Path()));
  std::filesystem::remove(save_file::Path());
  engine().Finish();
  EXPECT_TRUE(std::filesystem::exists(save_file::Path()));
  // What was saved is the game in progress.
  Exchange::current_score = 0;
  Exchange::loading = 0;
  LoadData();
  EXPECT_EQ(Exchange::current_score, 17);
}

TEST_F(GameTest, TheSceneIsLaidOutAgainWhenTheWindowChangesSize) {
  Start("Game", 1280, 720);
  engine().SetScreenSize(960, 720);
  float h = 5 * 960 / 720.0f;
  EXPECT_FLOAT_EQ(Find("wall_right")->position().x - 0.5f, h);
  EXPECT_FLOAT_EQ(Find("life")->position().x, h - 2.4f);
  EXPECT_FLOAT_EQ(Find("background")->localScale().x, 960 / 720.0f - 0.12f);
}

}  // namespace
