// A full-screen video stands the game still: what runs on the game's time (a bonus, the
// bonus pop-up, the wall rising) has as much left after the video as it had when the
// video opened, while the clock of the waiting periods runs on under it.
#include <gmock/gmock.h>

#include <functional>

#include "lives_fixture.h"
#include "platform/house_ads.h"

namespace {

using game_test::kCleanTwo;
using game_test::kShort;

constexpr double kVideoSeconds = 11;  // from its opening to its closing by itself
constexpr double kFrame = 1.0 / 60;

class VideoStandStillTest : public game_test::LivesTest {
 protected:
  // A game on its last life, with the extra-life offer on screen: the video that its yes
  // asks for opens a frame or two after the press and closes itself 11 s later, after
  // its reward.
  void StartOnTheOffer() {
    Start();
    platform::HouseAdSettings& s = stand_ins.ads->settings();
    s.load_seconds = 0;
    s.video_seconds = kVideoSeconds - 1.5;
    s.video_linger_seconds = 1.5;
    Step(2);
    Exchange::life = 0;
    ThrowShot(kShort);
    ASSERT_TRUE(Shown("alert"));
    ASSERT_TRUE(Shown("button_yes_game"));
  }
  platform::HouseAds& net() { return *stand_ins.ads; }
  double Time() const { return engine_->clock().Time(); }
  engine::DateTime Now() const { return engine_->clock().Now(); }

 public:
  // The bonus pop-up of a code, started as a draw starts it.
  void Grant(int code) {
    auto* scorer = Find("scores_collider1")->GetBehaviour<ScoresScript>();
    scorer->StartRoutine(scorer->BonusAnimation_(code));
  }
  void FinishPopUp() {
    for (int i = 0; i < 600 && Exchange::stopBonusAnimation; ++i) Step();
    ASSERT_FALSE(Exchange::stopBonusAnimation);
  }
  float Scale(const std::string& name) { return Find(name)->localScale().x; }
};

// Something on the game's time: started, and over `lasts` seconds later when nothing
// stands the game still. The video opens when it has `left` seconds to go.
struct Timed {
  const char* what;
  std::function<void(VideoStandStillTest&)> start;
  std::function<bool(VideoStandStillTest&)> over;
  double lasts, left;
  // A clean two thrown this long after the video, and what it scores (0: none thrown).
  double basket_after;
  int basket_scores;
};

TEST_F(VideoStandStillTest, WhatRunsOnTheGamesTimeHasAsMuchLeftAfterTheVideo) {
  const Timed cases[] = {
      {"double points, 6 s left",
       [](VideoStandStillTest& t) {
         t.Grant(0);
         t.FinishPopUp();
       },
       [](VideoStandStillTest&) { return !Exchange::combox2; }, 15, 6, 2, 2 * 5},
      // Grown, held for a second and shrunk, a step of 0.02 a frame each way.
      {"the bonus pop-up, in its hold", [](VideoStandStillTest& t) { t.Grant(1); },
       [](VideoStandStillTest&) { return !Exchange::stopBonusAnimation; }, (50 + 61 + 50) * kFrame, 1.5, 0, 0},
      {"the wall rising",
       [](VideoStandStillTest& t) {
         t.Grant(3);
         t.FinishPopUp();
       },
       [](VideoStandStillTest& t) { return t.Scale("muro_bonus") == 0.5f; }, 0.25, 0.2, 0, 0},
  };
  for (const Timed& c : cases) {
    SCOPED_TRACE(c.what);
    game_test::ResetSharedState();
    StartOnTheOffer();
    Exchange::last_epts = Now().AddMinutes(10);  // the free points' wait runs

    c.start(*this);
    const double started = Time();
    ASSERT_TRUE(RunUntil([&] { return Time() - started >= c.lasts - c.left - kFrame / 2; }, c.lasts));
    Click("button_yes_game");
    ASSERT_TRUE(RunUntil([&] { return net().full_screen_open(); }, 0.1)) << "the video";
    const double left = c.lasts - (Time() - started);
    EXPECT_NEAR(left, c.left, 3 * kFrame);
    ASSERT_FALSE(c.over(*this));
    const double opened = Time();
    const engine::DateTime opened_on = Now();
    const double epts_left = Exchange::last_epts.SecondsSince(opened_on);

    ASSERT_TRUE(RunUntil([&] { return !net().full_screen_open(); }, kVideoSeconds + 1));
    EXPECT_NEAR(Time() - opened, kVideoSeconds, 2 * kFrame);
    const double closed = Time();
    Step();
    EXPECT_FALSE(Shown("loading_ads")) << "the overlay goes with the video";
    EXPECT_EQ(Text("alert_description_text"), (*Exchange::language)[30]) << "the life earned";
    Click("button_no_game");

    // The waiting periods are the clock's: they went on under the video.
    EXPECT_NEAR(Now().SecondsSince(opened_on), Time() - opened, 0.01);
    EXPECT_NEAR(epts_left - Exchange::last_epts.SecondsSince(Now()), Time() - opened, 0.01);
    EXPECT_NEAR(Exchange::last_elife.SecondsSince(opened_on), 600 + kVideoSeconds, 0.1);

    if (c.basket_scores) {
      RunUntil([&] { return Time() - closed >= c.basket_after; }, c.basket_after);
      const int before = Exchange::current_score;
      ThrowShot(kCleanTwo);
      EXPECT_EQ(Exchange::current_score - before, c.basket_scores);
    }
    ASSERT_TRUE(RunUntil([&] { return c.over(*this); }, c.lasts + 1));
    EXPECT_NEAR(Time() - closed, left, 3 * kFrame) << "left after the video";
  }
}

}  // namespace
