// Baskets on a hoop of our own: the sensor rule, the basket table under every multiplier,
// the extra life at each multiple of 200, the balance and the two score animations.
#include <gmock/gmock.h>

#include "game/ring_detection.h"
#include "scoring_scene.h"

namespace {

using scoring_test::HoopTest;
using ::testing::ElementsAre;

TEST(NextLifeBonus, IsTheSmallestMultipleOf200AboveTheScore) {
  struct Case {
    int points, next;
  };
  for (Case c : {Case{0, 200}, {1, 200}, {199, 200}, {200, 400}, {201, 400}, {399, 400}, {4000, 4200}}) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(ScoresScript::GetNextLifeBonus(c.points), c.next);
  }
}

// Every row of the basket table under no bonus, double, triple and both.
TEST_F(HoopTest, EveryBasketUnderEveryMultiplier) {
  struct Row {
    bool rim, three;
    int value, freq_index, to_bonus;
  };
  const Row rows[] = {
      {true, false, 2, 0, 2},   // off the rim
      {true, true, 3, 1, 3},    // off the rim, from the zone
      {false, false, 5, 2, 8},  // clean
      {false, true, 7, 3, 12},  // clean, from the zone
  };
  struct Bonus {
    bool x2, x3;
    int factor;
  };
  const Bonus bonuses[] = {{false, false, 1}, {true, false, 2}, {false, true, 3}, {true, true, 5}};
  StartHoop();
  int n = 0;
  for (const Row& row : rows)
    for (const Bonus& b : bonuses) {
      std::string ball = "ball" + std::to_string(++n);
      SCOPED_TRACE(ball + (row.rim ? " rim" : " clean") + (row.three ? " three" : " two") + " x" +
                   std::to_string(b.factor));
      Exchange::current_score = 1000;
      Exchange::pt = 40;
      Exchange::total_points = 5000;
      Exchange::combox2 = b.x2;
      Exchange::combox3 = b.x3;
      ScoresScript::freq_tobonus = {};
      ScoresScript::points_tobonus = 0;
      Basket(ball, row.rim, row.three);
      const int total = row.value * b.factor;
      EXPECT_EQ(ScoresScript::score_string, ball);
      EXPECT_EQ(Exchange::current_score, 1000 + total);
      EXPECT_EQ(Exchange::pt, 40 + total);
      EXPECT_EQ(Exchange::total_points, 5000 + total);
      std::array<int, 5> freq{};
      freq[row.freq_index] = 1;
      EXPECT_EQ(ScoresScript::freq_tobonus, freq);
      // The draw counts the shot as it is, whatever the multipliers.
      EXPECT_EQ(ScoresScript::points_tobonus, row.to_bonus);
    }
  // The top of the table: a clean three-pointer under both bonuses.
  EXPECT_EQ(ScoresScript::Multiplied(7, true, true), 35);
}

TEST_F(HoopTest, ALifeAtEachMultipleOf200AndNoOther) {
  struct Case {
    int before;
    bool rim;
    bool x2, x3;
    int after;
    int lives_gained;
  };
  const Case cases[] = {
      {199, true, false, false, 201, 1},  // passes 200
      {200, true, false, false, 202, 0},  // the next one is 400
      {198, true, false, false, 200, 1},  // reaching it is enough
      {170, false, true, true, 195, 0},   // 25 short of it
      {390, false, true, true, 415, 1},   // a clean two under both passes 400
  };
  StartHoop();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
    Exchange::current_score = c.before;
    Exchange::life = 3;
    Exchange::combox2 = c.x2;
    Exchange::combox3 = c.x3;
    Find("life_text")->text()->text = "3";
    int sounds = Find("bonus_bar")->audio()->play_count();
    ScoresScript::points_tobonus = 0;
    Basket("ball" + std::to_string(++n), c.rim, false);
    EXPECT_EQ(Exchange::current_score, c.after);
    EXPECT_EQ(Exchange::life, 3 + c.lives_gained);
    EXPECT_EQ(Text("life_text"), std::to_string(3 + c.lives_gained));
    EXPECT_EQ(Find("bonus_bar")->audio()->play_count(), sounds + c.lives_gained);
  }
}

TEST_F(HoopTest, TheLifeComesSilentlyWithTheSoundOff) {
  StartHoop();
  Exchange::audio = false;
  Exchange::current_score = 199;
  Exchange::life = 0;
  Basket("ball4", true, false);
  EXPECT_EQ(Exchange::life, 1);
  EXPECT_EQ(Text("life_text"), "1");
  EXPECT_EQ(Find("bonus_bar")->audio()->play_count(), 0);
}

// What each sensor records, and when the lower one scores.
TEST_F(HoopTest, TheSensorRule) {
  StartHoop();
  // Nothing has entered the upper sensor yet in this run: the lower one scores nothing,
  // even for a ball the scoring has never seen.
  ScoresScript::name_ = "ball3";
  Enter("scores_collider1", "ball3");
  EXPECT_EQ(Exchange::current_score, 0);
  EXPECT_EQ(ScoresScript::score_string, "");

  Enter("points_collider", "ball4");
  EXPECT_EQ(ScoresScript::points_collider, "ball4");
  EXPECT_EQ(ScoresScript::name_, "ball3");
  EXPECT_FALSE(BallScript::first_sensor);
  Enter("scores_collider2", "ball4");
  EXPECT_EQ(ScoresScript::name_, "ball4");
  EXPECT_TRUE(BallScript::first_sensor);
  EXPECT_EQ(Exchange::current_score, 0);

  // Only a ball scores.
  Enter("scores_collider1", "net");
  EXPECT_EQ(Exchange::current_score, 0);
  Enter("scores_collider1", "ball4");
  EXPECT_EQ(Exchange::current_score, 7);
  EXPECT_EQ(ScoresScript::score_string, "ball4");

  // A ball that scored cannot score again, however it comes back through.
  Enter("scores_collider2", "ball4");
  Enter("scores_collider1", "ball4");
  EXPECT_EQ(Exchange::current_score, 7);

  // Nor can one that landed: the ground names it in both fields.
  Enter("scores_collider2", "ball5");
  ScoresScript::score_string = ScoresScript::name_ = "ball5";
  Enter("scores_collider1", "ball5");
  EXPECT_EQ(Exchange::current_score, 7);

  // The flag is never cleared: a later run of the scene scores at once.
  Enter("scores_collider2", "ball6");
  Enter("scores_collider1", "ball6");
  EXPECT_EQ(Exchange::current_score, 12);
}

// The basket belongs to the ball that passed the upper sensor; the lower sensor's
// visitor only decides the three-pointer.
TEST_F(HoopTest, TheBasketIsTheUpperSensorsBall) {
  StartHoop();
  Enter("points_collider", "ball2");
  TouchRim("ball1");
  Enter("scores_collider2", "ball1");
  Enter("scores_collider1", "ball2");
  EXPECT_EQ(ScoresScript::score_string, "ball1");
  EXPECT_EQ(Exchange::current_score, 3);  // off the rim (ball1), from the zone (ball2)
}

TEST_F(HoopTest, TheRimRemembersTheLastObjectThatTouchedIt) {
  // A ball dropped onto the rim's left end, through the physics.
  StartHoop();
  DropBall("ball8", {-0.5f, 2});
  Frames(60);
  EXPECT_EQ(Main::ring, "ball8");
}

TEST_F(HoopTest, ABallDroppedThroughTheHoopScoresCleanAndOnlyOnce) {
  StartHoop();
  engine::Object* ball = DropBall("ball2", {0, 2});
  Frames(180);  // through both sensors, down to the ground, at rest
  EXPECT_EQ(Main::ring, "");
  EXPECT_EQ(ScoresScript::name_, "ball2");
  EXPECT_EQ(Exchange::current_score, 5);
  // Thrown up again through the hoop from below and falling back: no second basket.
  ball->SetPosition({0, -2, 0});
  ball->rigidbody()->SetVelocity({0, 9});
  Frames(240);
  EXPECT_EQ(Exchange::current_score, 5);
}

TEST_F(HoopTest, ThePopUpRisesGreenAndFadesThenGoesHome) {
  StartHoop();
  engine::Vec3 home = Find("points_text")->position();
  Exchange::combox2 = true;
  Basket("ball1", false, false);
  EXPECT_EQ(Text("points_text"), "+10");
  std::vector<float> alphas, heights;
  for (int i = 0; i < 60 && !Text("points_text").empty(); ++i) {
    engine::Color col = Find("points_text")->text()->color;
    EXPECT_FLOAT_EQ(col.r, 30 / 255.0f);
    EXPECT_FLOAT_EQ(col.g, 1);
    EXPECT_FLOAT_EQ(col.b, 0);
    alphas.push_back(col.a);
    heights.push_back(Find("points_text")->position().y);
    Frames(1);
  }
  EXPECT_EQ(Text("points_text"), "");
  EXPECT_EQ(Find("points_text")->position(), home);
  // 1, 0.98, ... down to about 0: some fifty frames, rising 0.35 units a second.
  EXPECT_NEAR(alphas.size(), 51u, 1);
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
  EXPECT_NEAR(heights.back() - home.y, 0.35f * (heights.size() - 1) / 60.0f, 0.01f);
}

TEST_F(HoopTest, TheScoreLabelCountsUpAPointEveryTwentiethOfASecond) {
  StartHoop();
  Exchange::current_score = 20;
  Find("scores_text")->text()->text = "20";
  Basket("ball1", false, true);  // 7
  std::vector<std::string> shown{Text("scores_text")};
  double start = Time();
  double done = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    if (Text("scores_text") != shown.back()) shown.push_back(Text("scores_text"));
    if (Text("scores_text") == "27" && done == 0) done = Time() - start;
  }
  EXPECT_THAT(shown, ElementsAre("20", "21", "22", "23", "24", "25", "26", "27"));
  EXPECT_NEAR(done, 7 * 0.05, 1.0 / 60 + 1e-6);
  EXPECT_EQ(Exchange::current_score, 27);  // the score itself is raised at once
}

}  // namespace
