// The extra-life offer over the ad network's stand-in: the video watched, closed early,
// failing and too slow; the interstitial of a game over. Set SLINGHOOPS_KEEP_SHOTS to a
// folder to keep the pictures of the offer and of the earned-life message.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include <functional>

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
  // The last life lost by `shot` and the offer brought to one of its states, "shown",
  // "video pending", "failure shown" or "life earned" (the earned-life message).
  void ReachOffer(const std::string& state, const game_test::Shot& shot = kShort) {
    StartGame(state == "failure shown" ? Fill::kFail : state == "video pending" ? Fill::kSlow : Fill::kFill);
    ThrowShot(shot);
    ASSERT_TRUE(Shown("alert"));
    if (state == "shown") return;
    Click("button_yes_game");
    if (state == "video pending") {
      Step(30);
      ASSERT_TRUE(Shown("loading_ads"));
      return;
    }
    // The failure message comes when the overlay gives up, after 22.5 s.
    ASSERT_TRUE(RunUntil([&] { return Shown("alert"); }, 26));
    ASSERT_EQ(Text("alert_description_text"),
              state == "life earned" ? Exchange::language_en[30] : Exchange::language_en[28]);
  }
  // What of the offer is on screen: the alert's text, or the overlay.
  std::string OnScreen() {
    if (Shown("loading_ads")) return "loading overlay";
    return Shown("alert") ? Text("alert_description_text") : "nothing";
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
  double close_after;  // seconds after the video opened; < 0: left to run
  bool life_earned;
  const char* message;  // the alert after the video, "" for none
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

// While the offer, its video or its messages are up they own the screen: neither the
// pause button nor the window left for another opens the pause menu under them, and the
// saves keep the game in progress (at 0 lives, as before the loss).
TEST_F(OfferTest, NoPauseOverTheOfferAndItsSavesKeepTheGame) {
  for (const char* state : {"shown", "video pending", "failure shown", "life earned"}) {
    for (bool by_button : {true, false}) {
      SCOPED_TRACE(std::string(state) + (by_button ? ", pause button" : ", sent to the background"));
      game_test::ResetSharedState();
      engine::log().Clear();
      ReachOffer(state);
      const std::string before = OnScreen();
      if (by_button) Click("pause_button_game");
      else engine().NotifyPause(true);
      Step();
      EXPECT_EQ(Exchange::GameMode, 0);
      EXPECT_FALSE(Shown("pause_menu"));
      EXPECT_TRUE(LogLines("Exchange data").empty()) << "no menu opened";
      EXPECT_EQ(OnScreen(), before);
      EXPECT_EQ(Exchange::button_clicked, "");
      if (!by_button) {
        const PlayerData saved = Saved();
        EXPECT_EQ(saved.lifes, 0);
        EXPECT_NE(saved.z, -100) << "the game is still in progress";
      }
    }
  }
}

// A ball in flight when the pause button is pressed may still lose the last life: the
// offer comes up and the pause ends under it, so no menu waits behind the dialog.
TEST_F(OfferTest, AnOfferMadeDuringAPauseEndsThePause) {
  for (bool ads : {true, false}) {
    SCOPED_TRACE(ads ? "the offer" : "without ads, the life given");
    game_test::ResetSharedState();
    Exchange::AreAdsAvailable = ads;
    StartGame(Fill::kFill);
    engine::Object* ball = Ball();
    ball->SetPosition({kShort.at.x, kShort.at.y, 0});
    Throw(kShort.at, kShort.at + kShort.drag);
    Click("pause_button_game");
    ASSERT_EQ(Exchange::GameMode, 1);
    ASSERT_TRUE(RunUntil([&] { return Shown("alert"); }, 5));
    EXPECT_EQ(Exchange::GameMode, 0);
    EXPECT_FALSE(Shown("pause_menu"));
    EXPECT_FALSE(Exchange::stopBonusAnimation);
    EXPECT_EQ(Text("alert_description_text"), Exchange::language_en[ads ? 9 : 30]);
  }
}

// A game saved while its offer is pending (sent to the background or quit) comes back
// after a restart with that offer open: watched, the life is earned; refused, the game
// is over. A game whose life was earned comes back at 0 lives with nothing to answer.
TEST_F(OfferTest, AGameSavedWithItsOfferPendingComesBackWithTheOffer) {
  struct Case {
    const char* state;
    const game_test::Shot& shot;
    bool quit;           // else sent to the background
    const char* answer;  // after the restart: "yes", "no" or "" (no offer)
    int scene_code;      // of the video asked for after the restart
  };
  const Case cases[] = {
      {"shown", kShort, true, "yes", 3},         {"shown", kIntoRightWall, false, "yes", 6},
      {"video pending", kShort, false, "no", 3}, {"video pending", kIntoRightWall, true, "no", 6},
      {"failure shown", kShort, true, "yes", 3}, {"life earned", kShort, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + ", " + c.shot.what + (c.quit ? ", quit" : ", background"));
    game_test::ResetSharedState();
    ReachOffer(c.state, c.shot);
    const engine::Vec2 waiting = Ball()->position().xy();
    const int score = Exchange::current_score;
    if (c.quit) engine().Finish();
    else engine().NotifyPause(true);

    // Started again, on a network that fills.
    game_test::ResetSharedState();
    engine::log().Clear();
    LoadData();
    ASSERT_NE(Exchange::ball_coordinate.z, -100);
    ad_fill = Fill::kFill;
    Start();
    net().settings().load_seconds = 0.5;
    net().settings().video_seconds = 2;
    net().settings().video_linger_seconds = 0.5;
    Step();
    engine::Object* ball = Find("ball1");
    ASSERT_NE(ball, nullptr) << "the saved game, not a new one";
    EXPECT_EQ(ball->position().xy(), waiting);
    EXPECT_EQ(ball->position().z, 0);
    EXPECT_EQ(Exchange::current_score, score);
    EXPECT_EQ(Text("life_text"), "0");
    EXPECT_EQ(Exchange::GameMode, 0);
    if (!c.answer[0]) {
      EXPECT_EQ(Exchange::life, 0);
      EXPECT_FALSE(Shown("alert"));
      continue;
    }
    EXPECT_EQ(Exchange::life, -1);
    ASSERT_TRUE(Shown("alert"));
    EXPECT_EQ(Text("alert_description_text"), Exchange::language_en[9]);
    EXPECT_TRUE(Shown("button_yes_game"));
    // It owns the screen as it did before the restart.
    Click("pause_button_game");
    EXPECT_FALSE(Shown("pause_menu"));
    if (std::string(c.answer) == "no") {
      Click("button_no_game");
      EXPECT_EQ(Exchange::GameMode, 2);
      EXPECT_EQ(Saved().z, -100);
      continue;
    }
    Click("button_yes_game");
    EXPECT_EQ(AdsScript::scene, c.scene_code);
    ASSERT_TRUE(RunUntil([&] { return Shown("alert"); }, 6));
    EXPECT_EQ(Text("alert_description_text"), Exchange::language_en[30]);
    EXPECT_EQ(Exchange::life, 0);
    EXPECT_EQ(Saved().lifes, 0);
    EXPECT_EQ(Saved().z, 0) << "a game in progress with nothing pending";
  }
}

}  // namespace
