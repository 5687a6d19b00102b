// The extra-life offer over the ad network's stand-in: the video watched, closed early,
// failing and too slow; the interstitial of a game over. Set SLINGHOOPS_KEEP_SHOTS to a
// folder to keep the pictures of the offer and of the earned-life message.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/png.h"
#include "engine/renderer.h"
#include "lives_fixture.h"
#include "platform/house_ads.h"

namespace {

using Fill = platform::HouseAdSettings::Fill;
using game_test::kIntoRightWall;
using game_test::kShort;

class OfferTest : public game_test::LivesTest {
 protected:
  // A game down to its last life on the stand-in with short delays: loads answer after
  // half a second (30 s when slow), the video counts down 2 seconds and closes itself half
  // a second after its reward, the interstitial counts down 1 second.
  void StartGame(Fill fill, bool render = false) {
    ad_fill = fill;
    Start("Game", 1280, 720, render);
    platform::HouseAdSettings& s = stand_ins.ads->settings();
    s.load_seconds = 0.5;
    s.slow_seconds = 30;
    s.video_seconds = 2;
    s.video_linger_seconds = 0.5;
    s.interstitial_seconds = 1;
    Step(2);
    for (int i = 0; i < 7; ++i) ThrowShot(i % 2 ? kIntoRightWall : kShort);
    ASSERT_EQ(Exchange::life, 0);
  }
  platform::HouseAds& net() { return *stand_ins.ads; }
  void KeepShot(const std::string& name) {
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(engine().renderer()->Capture(), (std::filesystem::path(keep) / name).string());
  }
  int Count(const std::string& line) {
    int n = 0;
    for (const std::string& l : engine::log().Lines()) n += l == line;
    return n;
  }
};

// What the player does with the offer's video, and what comes of it.
struct VideoCase {
  const char* what;
  Fill fill;
  double close_after;     // seconds after the video opened; < 0: left to run
  bool life_earned;
  const char* message;    // the alert after the video, "" for none
};

TEST_F(OfferTest, YesUnderEachBehaviourOfTheAdNetwork) {
  const VideoCase cases[] = {
      {"watched to its reward", Fill::kFill, -1, true, "You have just earned a life!"},
      {"closed before its reward", Fill::kFill, 0.8, false, ""},
      {"failing to load", Fill::kFail, -1, false, "Problem occurred trying to load an ad!"},
      {"too slow for the overlay", Fill::kSlow, -1, false, "Problem occurred trying to load an ad!"},
  };
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.what);
    game_test::ResetSharedState();
    engine::log().Clear();
    StartGame(c.fill);
    ThrowShot(kShort);
    ASSERT_TRUE(Shown("alert"));
    ASSERT_TRUE(Shown("button_yes_game"));
    Click("button_yes_game");
    EXPECT_FALSE(Shown("alert"));
    EXPECT_TRUE(Shown("loading_ads"));
    EXPECT_EQ(GroundScript::ads_result, LifeTwin::kVideoPending);
    EXPECT_EQ(AdsScript::scene, 3);
    // No throw while the video is pending.
    engine::Object* ball = Ball();
    Throw(ball->position().xy(), ball->position().xy() + engine::Vec2{0.5f, -1});
    EXPECT_TRUE(ball->rigidbody()->isKinematic());

    double opened_at = -1;
    for (double t = 0; t < 26; t += 1.0 / 60) {
      Step();
      if (net().full_screen_open() && opened_at < 0) opened_at = t;
      if (opened_at >= 0 && c.close_after >= 0 && t - opened_at >= c.close_after && net().full_screen_open())
        net().PressClose();
      if (Shown("alert") || Exchange::GameMode == 2) break;
    }
    EXPECT_FALSE(net().full_screen_open());
    EXPECT_FALSE(Shown("loading_ads"));
    if (c.message[0]) {
      ASSERT_TRUE(Shown("alert"));
      EXPECT_EQ(Text("alert_description_text"), c.message);
      EXPECT_FALSE(Shown("button_yes_game"));
      EXPECT_EQ(Text("button_no_text"), "OK");
      Click("button_no_game");
    }
    Step(90);
    if (c.life_earned) {
      EXPECT_EQ(Exchange::life, 0);
      EXPECT_EQ(Saved().lifes, 0);
      EXPECT_EQ(Exchange::GameMode, 0);
      EXPECT_EQ(Plays("extra_life_music"), 1);
      EXPECT_TRUE(Playing("music_loop")) << "OK brings the music back";
      continue;
    }
    // Closed early, failed or too slow: the game is over, with no interstitial after it.
    EXPECT_EQ(Exchange::GameMode, 2);
    EXPECT_EQ(Saved().z, -100);
    EXPECT_EQ(Text("title_pause_text"), "GAME OVER");
    Step(120);
    EXPECT_EQ(Count("HandleInterstitialLoaded event received"), 0);
    EXPECT_FALSE(Shown("alert"));
  }
}

TEST_F(OfferTest, ASecondLastLifeWithinTenMinutesEndsTheGameWithAnInterstitial) {
  StartGame(Fill::kFill);
  ThrowShot(kShort);
  Click("button_yes_game");
  ASSERT_TRUE(RunUntil([&] { return Shown("alert"); }, 6));
  ASSERT_EQ(Exchange::life, 0);
  Click("button_no_game");
  Step(90);
  ThrowShot(kIntoRightWall);
  EXPECT_EQ(Exchange::GameMode, 2);
  EXPECT_FALSE(Shown("alert")) << "no offer this time";
  ASSERT_TRUE(RunUntil([&] { return net().full_screen_open(); }, 3)) << "the interstitial";
  ASSERT_TRUE(RunUntil([&] { return !net().full_screen_open(); }, 3));
  Step(60);
  EXPECT_FALSE(Shown("loading_ads"));
  EXPECT_FALSE(Shown("alert")) << "the overlay ends without a failure message";
  EXPECT_EQ(Text("title_pause_text"), "GAME OVER");
}

TEST_F(OfferTest, TheOfferAndTheEarnedLifeMessageOnScreen) {
  for (bool italian : {false, true}) {
    game_test::ResetSharedState();
    Exchange::language = italian ? &Exchange::language_it : &Exchange::language_en;
    StartGame(Fill::kFill, true);
    ThrowShot(kShort);
    Step();
    KeepShot(italian ? "offer_it.png" : "offer_en.png");
    EXPECT_EQ(Text("alert_description_text"), (*Exchange::language)[9]);
    Click("button_yes_game");
    ASSERT_TRUE(RunUntil([&] { return Shown("alert"); }, 6));
    Step();
    KeepShot(italian ? "earned_life_it.png" : "earned_life_en.png");
    EXPECT_EQ(Text("alert_description_text"), (*Exchange::language)[30]);
  }
}

}  // namespace
