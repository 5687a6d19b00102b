// The indicators' timers: the fades of the timed bonuses, standing still, the bar closing
// its gaps, and the wall counted in shots.
#include <gmock/gmock.h>

#include "game/bonus_bar.h"
#include "scoring_scene.h"

namespace {

using scoring_test::HoopTest;

// How long double points lasts from the end of its pop-up, with the timers standing still
// for `pause` seconds from 5 seconds in; the indicator's alpha is checked all along.
double DoublePointsLasts(HoopTest& t, double pause) {
  t.Grant(0);
  t.FinishPopUp();
  const double start = t.Time();
  t.RunUntil([&] { return t.Time() - start >= 5; }, 6);
  if (pause > 0) {
    Exchange::stopBonusAnimation = true;
    const int alpha = t.Alpha("bonus0");
    t.RunUntil(
        [&] {
          EXPECT_EQ(t.Alpha("bonus0"), alpha) << "at " << t.Time() - start;
          return t.Time() - start >= 5 + pause;
        },
        pause + 1);
    Exchange::stopBonusAnimation = false;
  }
  EXPECT_TRUE(t.RunUntil([] { return !Exchange::combox2; }, 120));
  EXPECT_EQ(t.Find("bonus0"), nullptr);
  return t.Time() - start;
}

TEST_F(HoopTest, APausedMinuteMakesDoublePointsEndAMinuteLater) {
  StartHoop();
  const double plain = DoublePointsLasts(*this, 0);
  EXPECT_NEAR(plain, 15, 0.1);
  scoring_test::ResetScoringState();
  StartHoop();
  const double paused = DoublePointsLasts(*this, 60);
  EXPECT_NEAR(paused - plain, 60, 0.1);
  EXPECT_TRUE(Logged("x2"));
  EXPECT_TRUE(Logged("current nbon: 0"));
}

TEST_F(HoopTest, TheFadeTakes255StepsOfTheDurationOver255) {
  StartHoop();
  SetLevel(1, 2);  // 45 seconds
  Grant(1);
  FinishPopUp();
  const double start = Time();
  std::vector<int> alphas;
  RunUntil(
      [&] {
        if (engine::Object* o = Find("bonus0")) alphas.push_back(o->sprite()->Color32Value().a);
        return !Exchange::combox3;
      },
      50);
  EXPECT_NEAR(Time() - start, 45, 0.1);
  ASSERT_FALSE(alphas.empty());
  EXPECT_EQ(alphas.front(), 255);  // made opaque; the first step comes with its first frame
  EXPECT_EQ(alphas[1], 254);
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LE(alphas[i - 1] - alphas[i], 1);
  // Half-way, about half-faded.
  EXPECT_NEAR(alphas[alphas.size() / 2], 128, 3);
}

// Three indicators: the middle one ends first; the right one moves into its slot with its
// name and its entry in bonus_list, and goes on to end in its new slot.
TEST_F(HoopTest, WhenTheMiddleOfThreeEndsTheRightOneMovesLeft) {
  StartHoop();
  SetLevel(0, 5);  // double points 125 s
  SetLevel(4, 5);  // ghost 125 s; triple points stays at 15 s
  Grant(0);
  FinishPopUp();
  // The running double points stands still while the next pop-up plays.
  const int x2_alpha = Alpha("bonus0");
  Grant(1);
  RunUntil(
      [&] {
        EXPECT_EQ(Alpha("bonus0"), x2_alpha);
        return !Exchange::stopBonusAnimation;
      },
      5);
  Grant(4);
  FinishPopUp();
  engine::Object* ghost = Find("bonus2");
  ASSERT_NE(ghost, nullptr);
  EXPECT_FLOAT_EQ(ghost->localPosition().x, 3.2f);
  EXPECT_EQ(ScoresScript::bonus_list, (std::array<std::string, 5>{"bonus0", "bonus1", "", "", "bonus2"}));

  engine::log().Clear();
  ASSERT_TRUE(RunUntil([] { return !Exchange::combox3; }, 20));
  EXPECT_EQ(ghost, Find("bonus1"));
  EXPECT_FLOAT_EQ(ghost->localPosition().x, 1.6f);
  EXPECT_EQ(ghost->sprite()->path, "texture/ghost");
  EXPECT_EQ(Find("bonus2"), nullptr);
  EXPECT_EQ(Find("bonus0")->localPosition().x, 0);
  EXPECT_EQ(ScoresScript::bonus_list, (std::array<std::string, 5>{"bonus0", "", "", "", "bonus1"}));
  EXPECT_TRUE(Exchange::combox2);
  EXPECT_TRUE(Exchange::ghost);
  EXPECT_THAT(engine::log().Lines(), ::testing::ElementsAre("current nbon: 1", "x3", "bonus 0: bonus0",
                                                            "bonus 1: ", "bonus 2: ", "bonus 3: ", "bonus 4: bonus1"));
  Frames(1);
  EXPECT_EQ(bonus_bar::Count(scene()), 2);

  // A new bonus now takes the third slot.
  Grant(3);
  FinishPopUp();
  EXPECT_FLOAT_EQ(Find("bonus2")->localPosition().x, 3.2f);
  EXPECT_EQ(ScoresScript::bonus_list[3], "bonus2");

  // The ghost ends from its new slot.
  engine::log().Clear();
  ASSERT_TRUE(RunUntil([] { return !Exchange::ghost; }, 130));
  EXPECT_TRUE(Logged("current nbon: 1"));
  EXPECT_EQ(Find("bonus2"), nullptr);
  EXPECT_EQ(ScoresScript::bonus_list[3], "bonus1");
  EXPECT_FLOAT_EQ(Find("bonus1")->localPosition().x, 1.6f);
  EXPECT_EQ(Find("bonus1")->sprite()->path, "texture/muro");
}

// A counted shot for the wall: the ground and the walls set the flag.
void CountShot(HoopTest& t) {
  WallBonusAnimation::wall_anim = true;
  t.Frames(1);
}

TEST_F(HoopTest, AWallAtLevel5LastsTheSwallowedShotAndThreeMore) {
  StartHoop();
  SetLevel(3, 5);
  Grant(3);
  FinishPopUp();
  Frames(20);
  EXPECT_EQ(Find("muro_bonus")->localScale(), (engine::Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(WallBonusAnimation::times, 4);
  EXPECT_EQ(WallBonusAnimation::space, 85);
  struct Shot {
    const char* log;
    int alpha;
  };
  // The ball that won the wall lands: counted, not faded. Then two fades of 85.
  for (Shot s : {Shot{"times: 4", 255}, {"times: 3", 170}, {"times: 2", 85}}) {
    SCOPED_TRACE(s.log);
    CountShot(*this);
    EXPECT_TRUE(Logged(s.log));
    EXPECT_EQ(Alpha("bonus0"), s.alpha);
    EXPECT_TRUE(Exchange::wall);
  }
  // Two counts in one frame are one shot.
  WallBonusAnimation::wall_anim = true;
  WallBonusAnimation::wall_anim = true;
  Frames(1);
  EXPECT_TRUE(Logged("times: 1"));
  EXPECT_FALSE(Exchange::wall);
  EXPECT_EQ(Find("bonus0"), nullptr);
  EXPECT_EQ(ScoresScript::bonus_list[3], "");
  EXPECT_TRUE(Logged("wall"));
  EXPECT_TRUE(Logged("bonus 3: "));
  Frames(20);  // the wall's fall
  EXPECT_EQ(Find("muro_bonus")->localScale(), (engine::Vec3{0, 0, 0}));
}

TEST_F(HoopTest, AShotCountedDuringThePopUpIsTheIndicatorsFirst) {
  StartHoop();  // level 0: 13 shots, 19 a shot
  Grant(3);
  Frames(30);
  ASSERT_TRUE(Exchange::wall);  // the ground counts shots from the start of the pop-up
  WallBonusAnimation::wall_anim = true;
  FinishPopUp();
  Frames(1);
  EXPECT_FALSE(WallBonusAnimation::wall_anim);
  EXPECT_TRUE(Logged("times: 14"));
  EXPECT_EQ(Alpha("bonus0"), 255);
  CountShot(*this);
  EXPECT_EQ(Alpha("bonus0"), 255 - 19);
  // Twelve fades in all, the thirteenth counted shot after the swallowed one ends it.
  for (int i = 0; i < 11; ++i) CountShot(*this);
  EXPECT_EQ(Alpha("bonus0"), 255 - 12 * 19);
  EXPECT_TRUE(Exchange::wall);
  CountShot(*this);
  EXPECT_FALSE(Exchange::wall);
}

TEST_F(HoopTest, TheRaisedWallStopsABall) {
  StartHoop();
  auto drop = [&](const std::string& name) {
    engine::Object* ball = DropBall(name, {-1.3f, 3});
    Frames(120);
    return ball->position().y;
  };
  EXPECT_LT(drop("ball1"), -3.5f);  // down: through to the ground
  SetLevel(3, 0);
  Grant(3);
  FinishPopUp();
  Frames(20);
  EXPECT_GT(drop("ball2"), 0.9f);  // up: the ball rests on its top (y 1)
}

TEST_F(HoopTest, TheBallInPlayIsOpaqueInTheStepTheGhostEnds) {
  StartHoop();
  Exchange::counter = 3;
  engine::Object* ball = scene().CreateEmpty("ball3");
  ball->AddSprite("texture/ball55").SetColor32({255, 255, 255, 135});
  Grant(4);
  FinishPopUp();
  ASSERT_TRUE(RunUntil(
      [&] {
        EXPECT_EQ(ball->sprite()->Color32Value().a, Exchange::ghost ? 135 : 255);
        return !Exchange::ghost;
      },
      20));
  EXPECT_TRUE(Logged("ghost"));
}

}  // namespace
