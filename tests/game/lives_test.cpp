// Losing lives in real games: misses on the ground and on the walls, the last life, the
// extra life given without ads, the cooldown, the ghost ball, and the game over.
#include <gmock/gmock.h>

#include "state/save_game.h"

#include "lives_fixture.h"

namespace {

using game_test::LivesTest;
using game_test::Shot;

LifeTwin* Twin(engine::Object* o) { return o ? o->GetBehaviour<LifeTwin>() : nullptr; }

TEST_F(LivesTest, EachMissCostsOneLifeWhereverItEnds) {
  struct Case {
    const Shot& shot;
    const char* penalised_by;
    int ads_mode;
    int missed_shots;  // freq_tobonus[4]: only the ground counts them
  };
  const Case cases[] = {{game_test::kShort, "ground", 0, 1},
                        {game_test::kIntoRightWall, "wall_right", 1, 0},
                        {game_test::kIntoLeftWall, "wall_left", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot.what);
    game_test::ResetSharedState();
    Start();
    Step(2);
    ThrowShot(c.shot);
    EXPECT_EQ(Exchange::life, 6);
    EXPECT_EQ(Text("life_text"), "6");
    EXPECT_EQ(Exchange::counter, 1) << "the next ball waits";
    EXPECT_EQ(Twin(Find(c.penalised_by))->ball_name, "ball");
    EXPECT_EQ(GameScript::ads_mode, c.ads_mode);
    EXPECT_EQ(ScoresScript::score_string, "ball");
    EXPECT_EQ(ScoresScript::points_tobonus, -1);
    EXPECT_EQ(ScoresScript::freq_tobonus[4], c.missed_shots);
    EXPECT_EQ(Saved().lifes, 6) << "a life lost is saved";
    // The ball rolls on and touches the ground (again): it has paid already.
    Step(120);
    EXPECT_EQ(Exchange::life, 6);
  }
}

}  // namespace

namespace {

using game_test::kCleanTwo;
using game_test::kIntoRightWall;
using game_test::kShort;

class LastLifeTest : public LivesTest {
 protected:
  // Seven misses, alternately on the ground and the right wall: 0 lives left.
  void SevenMisses() {
    for (int i = 0; i < 7; ++i) ThrowShot(i % 2 ? kIntoRightWall : kShort);
    ASSERT_EQ(Exchange::life, 0);
    ASSERT_EQ(Text("life_text"), "0");
    ASSERT_EQ(Exchange::GameMode, 0) << "0 lives is still a running game";
    ASSERT_FALSE(Shown("alert"));
  }
  // A game without ads down to its last life, lost on the ground and given back: the
  // ground's earned-life message shows.
  void EarnTheLastLifeWithoutAds() {
    Exchange::AreAdsAvailable = false;
    Start();
    Step(2);
    SevenMisses();
    ThrowShot(kShort);
    Step();
    ASSERT_TRUE(Shown("alert"));
  }
  int ExchangeDataLogs() { return static_cast<int>(LogLines("Exchange data").size()); }
  // The scene's ad service, which takes the twins' requests in the frame they are made.
  AdsScript* Ads() { return Find("game_controller")->GetBehaviour<AdsScript>(); }
};

TEST_F(LastLifeTest, SevenMissesLeaveNoLifeTheEighthMakesTheOfferAndNoEndsTheGame) {
  Start();
  Step(2);
  SevenMisses();
  EXPECT_EQ(Saved().lifes, 0);
  const int music_plays = Plays("music_loop");
  ThrowShot(kShort);
  EXPECT_EQ(Exchange::life, -1);
  EXPECT_EQ(Text("life_text"), "0") << "the label keeps showing 0";
  EXPECT_EQ(Exchange::GameMode, 0);
  ASSERT_TRUE(Shown("alert"));
  EXPECT_EQ(Text("alert_text_title"), "MESSAGE");
  EXPECT_EQ(Text("alert_description_text"), Exchange::language_en[9]);
  EXPECT_TRUE(Shown("button_yes_game"));
  EXPECT_EQ(Text("button_no_text"), "NO");
  EXPECT_EQ(Ads()->bannerView, nullptr) << "the banner goes";
  EXPECT_EQ(stand_ins.ads->banners_shown(), 0);
  EXPECT_EQ(Plays("buzzer_music"), 1);
  EXPECT_FALSE(Playing("music_loop"));
  EXPECT_EQ(LifeTwin::dialog_owner, Find("ground")->id());

  // The offer does not stop the game: the next ball throws, and its miss costs nothing
  // more and makes no second offer.
  ThrowShot(kIntoRightWall);
  EXPECT_EQ(Exchange::life, -1);
  EXPECT_EQ(Plays("buzzer_music"), 1);
  EXPECT_EQ(LifeTwin::dialog_owner, Find("ground")->id());
  EXPECT_EQ(Plays("music_loop"), music_plays);

  Click("button_no_game");
  EXPECT_EQ(Exchange::GameMode, 2);
  EXPECT_EQ(Exchange::ball_coordinate.z, -100);
  EXPECT_FALSE(Shown("alert"));
  EXPECT_TRUE(Logged("adsstart gr:True"));
  const PlayerData saved = Saved();
  EXPECT_EQ(saved.z, -100) << "no game in progress";
  EXPECT_EQ(saved.lifes, -1);
  // The game-over menu, once, and the interstitial behind its overlay.
  Step();
  EXPECT_EQ(Text("title_pause_text"), "GAME OVER");
  EXPECT_TRUE(Shown("pause_menu"));
  EXPECT_NE(Ads()->interstitial, nullptr) << "an interstitial is asked for";
  EXPECT_TRUE(Shown("loading_ads"));
  EXPECT_THAT(Text("loading_text"), ::testing::StartsWith("Loading ads"));
  Step(30);
  EXPECT_EQ(ExchangeDataLogs(), 1) << "the game-over menu opens once";
  EXPECT_EQ(Exchange::counter, 9) << "no ball comes after the game over";
}

TEST_F(LastLifeTest, WithoutAdsTheLastLifeIsGivenAtOnceAndTheNextLastLifeEndsTheGame) {
  struct Case {
    const Shot& shot;
    const char* twin;
    double music_back_after;
  };
  const Case cases[] = {{kShort, "ground", 1.2}, {kIntoRightWall, "wall_right", 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twin);
    game_test::ResetSharedState();
    Exchange::AreAdsAvailable = false;
    Start();
    Step(2);
    SevenMisses();
    const engine::DateTime lost_at = engine().clock().Now();
    ThrowShot(c.shot);
    Step();
    EXPECT_EQ(Exchange::life, 0);
    EXPECT_EQ(Text("life_text"), "0");
    EXPECT_EQ(Saved().lifes, 0);
    EXPECT_NEAR(Exchange::last_elife.SecondsSince(lost_at), 600, 3);
    ASSERT_TRUE(Shown("alert"));
    EXPECT_EQ(Text("alert_description_text"), "You have just earned a life!");
    EXPECT_FALSE(Shown("button_yes_game"));
    EXPECT_EQ(Text("button_no_text"), "OK");
    EXPECT_TRUE(Twin(Find(c.twin))->receive_adresult);
    EXPECT_EQ(AdsScript::banner_mode, -1) << "no ads, no banner";

    const int music = Plays("music_loop");
    Click("button_no_game");
    EXPECT_FALSE(Shown("alert"));
    EXPECT_EQ(Plays("extra_life_music"), 1);
    EXPECT_EQ(Exchange::GameMode, 0);
    RunUntil([&] { return Plays("music_loop") > music; }, c.music_back_after - 0.1);
    EXPECT_EQ(Plays("music_loop"), music) << "not yet";
    Step(12);
    EXPECT_EQ(Plays("music_loop"), music + 1) << "the music is back";

    // Within ten minutes the next last life ends the game at once, without an ad.
    ThrowShot(c.shot);
    EXPECT_EQ(Exchange::GameMode, 2);
    EXPECT_FALSE(Shown("alert"));
    Step();
    EXPECT_TRUE(Shown("pause_menu"));
    EXPECT_FALSE(GameScript::loadAd);
    EXPECT_FALSE(AdsScript::loadInterstitial);
    EXPECT_FALSE(Shown("loading_ads"));
  }
}

TEST_F(LastLifeTest, DuringTheCooldownTheLastLifeEndsTheGameWithAnInterstitial) {
  Start();
  Step(2);
  Exchange::last_elife = engine().clock().Now().AddMinutes(5);
  SevenMisses();
  ThrowShot(kShort);
  EXPECT_EQ(Exchange::GameMode, 2);
  EXPECT_FALSE(Shown("alert"));
  EXPECT_TRUE(Shown("loading_ads"));
  EXPECT_TRUE(Twin(Find("ground"))->loadAd_go);
  Step();
  EXPECT_NE(Ads()->interstitial, nullptr) << "an interstitial is asked for";
  EXPECT_EQ(Text("title_pause_text"), "GAME OVER");
  EXPECT_EQ(Saved().z, -100);
}

TEST_F(LivesTest, TheGhostBallKeepsEveryLifeWhileTheCountersMove) {
  Start();
  Step(2);
  Exchange::ghost = true;
  const Shot* shots[] = {&kShort, &kIntoRightWall, &kShort, &kIntoRightWall, &kShort, &kShort, &kShort, &kShort};
  int ground = 0;
  for (const Shot* shot : shots) {
    ThrowShot(*shot);
    ground += shot == &kShort;
    EXPECT_EQ(GameScript::ads_mode, shot == &kShort ? 0 : 1);
  }
  EXPECT_EQ(Exchange::life, 7);
  EXPECT_FALSE(Shown("alert"));
  EXPECT_EQ(ScoresScript::points_tobonus, -8);
  EXPECT_EQ(ScoresScript::freq_tobonus[4], ground);
  EXPECT_EQ(Twin(Find("ground"))->ball_name, "ball7");
}

TEST_F(LivesTest, ABallThatScoredAndThenLandsCostsNothing) {
  Start();
  Step(2);
  ThrowShot(kCleanTwo);
  EXPECT_EQ(Exchange::current_score, 5);
  EXPECT_EQ(Exchange::counter, 1) << "it landed and the next ball waits";
  Step(120);
  EXPECT_EQ(Exchange::life, 7);
  EXPECT_EQ(ScoresScript::points_tobonus, 8) << "no missed shot counted";
}

// The ground takes a life from anything new that lands on it; a wall only from balls.
TEST_F(LivesTest, OnlyTheGroundTakesALifeFromSomethingThatIsNoBall) {
  struct Case {
    const char* surface;
    const char* what;
    int lives_after;
  };
  const Case cases[] = {{"ground", "crate", 6}, {"wall_right", "crate", 7}, {"wall_left", "ball7", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " on " + c.surface);
    game_test::ResetSharedState();
    Start();
    Step(2);
    engine::Object* thing = scene().CreateEmpty(c.what);
    Twin(Find(c.surface))->OnCollisionEnter(*thing);
    EXPECT_EQ(Exchange::life, c.lives_after);
    EXPECT_EQ(Main::reset, c.lives_after == 6 || std::string(c.surface) == "ground" ? c.what : "");
  }
}

TEST_F(LastLifeTest, TheDialogIsAnsweredByTheTwinThatOpenedIt) {
  EarnTheLastLifeWithoutAds();
  // A ghost ball on a wall meanwhile: the wall becomes the last penalising contact.
  Exchange::ghost = true;
  ThrowShot(kIntoRightWall);
  ASSERT_EQ(GameScript::ads_mode, 1);
  Click("button_no_game");
  EXPECT_EQ(Plays("extra_life_music"), 1) << "the ground's OK: the life is confirmed";
  EXPECT_EQ(Exchange::GameMode, 0) << "not the wall's game-over steps";
  EXPECT_EQ(Exchange::life, 0);
}

TEST_F(LivesTest, AnExtraLifeNoOneInThisGameAskedForIsDropped) {
  Start();
  Step(2);
  GroundScript::ads_result = 2;  // a video of an earlier game rewarded late
  WallScript::ads_result = 2;
  Step();
  EXPECT_EQ(GroundScript::ads_result, 0);
  EXPECT_EQ(WallScript::ads_result, 0);
  EXPECT_EQ(Exchange::life, 7);
  EXPECT_FALSE(Shown("alert"));
  ThrowShot(kShort);
  EXPECT_EQ(Exchange::life, 6) << "and the ball throws";
}

TEST_F(LastLifeTest, AGameOverHidesTheEarnedLifeMessageSoItsOkBringsNoMusic) {
  EarnTheLastLifeWithoutAds();
  // Thrown again before the OK: the next last life, within ten minutes.
  ThrowShot(kShort);
  ASSERT_EQ(Exchange::GameMode, 2);
  EXPECT_FALSE(Shown("alert"));
  EXPECT_FALSE(Twin(Find("ground"))->receive_adresult);
  // An OK that was on its way changes nothing.
  const int music = Plays("music_loop");
  Exchange::button_clicked = "button_no_game";
  Step(150);
  EXPECT_EQ(Plays("extra_life_music"), 0);
  EXPECT_EQ(Plays("music_loop"), music);
}

TEST_F(LastLifeTest, SentToTheBackgroundDuringTheOfferTheGameIsKeptAtNoLivesWithItsOffer) {
  Start();
  Step(2);
  SevenMisses();
  ThrowShot(kShort);
  ASSERT_TRUE(Shown("alert"));
  const engine::Vec3 waiting = Ball()->position();
  engine().NotifyPause(true);
  const PlayerData saved = Saved();
  EXPECT_EQ(saved.lifes, 0);
  EXPECT_EQ(saved.z, 3) << "the ground's offer is pending";
  EXPECT_EQ(saved.x, waiting.x);
  EXPECT_EQ(Exchange::life, -1) << "the offer still stands";
  EXPECT_EQ(Exchange::ball_coordinate.z, waiting.z);
  // Killed there and started again: the game is back at 0 lives, with the offer.
  game_test::ResetSharedState();
  LoadData();
  Start();
  Step();
  EXPECT_EQ(Exchange::life, -1);
  EXPECT_EQ(Text("life_text"), "0");
  EXPECT_TRUE(Shown("alert"));
  ASSERT_NE(Find("ball1"), nullptr);
  EXPECT_EQ(Find("ball1")->position(), waiting);
}

TEST_F(LastLifeTest, ThePauseButtonDoesNothingOnceTheGameIsOver) {
  Exchange::AreAdsAvailable = false;
  Exchange::last_elife = game_test::StartOfRun().AddDays(2);
  Start();
  Step(2);
  SevenMisses();
  ThrowShot(kShort);
  ASSERT_EQ(Exchange::GameMode, 2);
  Step();
  Exchange::button_clicked = "pause_button_game";
  Step();
  EXPECT_EQ(Exchange::GameMode, 2);
  EXPECT_EQ(Exchange::button_clicked, "");
  EXPECT_EQ(Text("title_pause_text"), "GAME OVER");
}

}  // namespace
