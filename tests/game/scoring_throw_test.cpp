// Real throws in the game scene: the ball pressed, dragged and released through the
// pointer, flown by the physics into the hoop (or not), scored by the sensors.
#include <gmock/gmock.h>

#include "game_fixture.h"
#include "scoring_scene.h"

namespace {

// A throw: where the waiting ball is put, and the drag from it (the slingshot: the ball
// flies the other way). Found once by trying drags; each lands the same way whatever the
// phase of the physics steps against the frames, and for drags 0.02 to either side.
struct Shot {
  const char* what;
  engine::Vec2 at, drag;
  int points;
  bool rim, three;
  int freq_index;
};
const Shot kShots[] = {
    {"clean two: a high lob through the rim", {-2, 0}, {0.9f, -3.125f}, 5, false, false, 2},
    {"two off the board and the rim", {0, 0.5f}, {2.6f, -2.5f}, 2, true, false, 0},
    {"clean three from the zone: a high lob", {3, 1}, {1.7f, -3.78f}, 7, false, true, 3},
    {"three off the rim and the board", {4, 2}, {2.65f, -2.5f}, 3, true, true, 1},
    {"too short", {0, 0.5f}, {0.5f, -1}, 0, false, false, -1},
    {"flat under the rim: the net keeps it out", {0, 0.5f}, {2.8f, -1.45f}, 0, false, false, -1},
};

class BasketThrowTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scoring_test::ResetScoringState();
  }

  // Starts a new game and throws its first ball; frames run until it has scored or for
  // three seconds.
  void StartAndThrow(const Shot& shot) {
    Start();
    Step(2);
    ThrowBall(shot);
  }
  void ThrowBall(const Shot& shot) {
    engine::Object* ball = Ball();
    ASSERT_NE(ball, nullptr);
    ball->SetPosition({shot.at.x, shot.at.y, 0});
    const int before = Exchange::current_score;
    Throw(shot.at, shot.at + shot.drag);
    for (int i = 0; i < 180 && Exchange::current_score == before; ++i) Step();
  }
  // The hoop's centre, at the height of the rim.
  engine::Vec3 RimCentre() { return Find("scores_collider2")->TransformPoint({0, 0.25f, 0}); }
};

TEST_F(BasketThrowTest, EachThrowScoresWhatItsBasketIsWorth) {
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.what);
    scoring_test::ResetScoringState();
    StartAndThrow(shot);
    EXPECT_EQ(Exchange::current_score, shot.points);
    EXPECT_EQ(Exchange::pt, shot.points);
    EXPECT_EQ(Exchange::total_points, shot.points);
    if (shot.points == 0) continue;  // a miss may roll anywhere afterwards
    EXPECT_EQ(Main::ring, shot.rim ? "ball" : "");
    EXPECT_EQ(ScoresScript::points_collider, shot.three ? "ball" : "");
    EXPECT_EQ(ScoresScript::score_string, "ball");
    std::array<int, 5> freq{};
    freq[shot.freq_index] = 1;
    EXPECT_EQ(ScoresScript::freq_tobonus, freq);
    EXPECT_EQ(Text("points_text"), "+" + std::to_string(shot.points));
    Step(60);
    EXPECT_EQ(Text("points_text"), "");
    EXPECT_EQ(Text("scores_text"), std::to_string(shot.points));
  }
}

TEST_F(BasketThrowTest, MultipliersApplyToARealBasket) {
  Exchange::combox2 = true;  // cleared when the scene starts: set them after
  StartAndThrow(kShots[0]);
  EXPECT_EQ(Exchange::current_score, 5);
  scoring_test::ResetScoringState();
  Start();
  Step(2);
  Exchange::combox2 = Exchange::combox3 = true;
  ThrowBall(kShots[2]);
  EXPECT_EQ(Exchange::current_score, 35);
  EXPECT_EQ(Text("points_text"), "+35");
}

TEST_F(BasketThrowTest, ABallThatScoredCannotScoreAgain) {
  StartAndThrow(kShots[0]);
  ASSERT_EQ(Exchange::current_score, 5);
  // Caught under the net and dropped through the hoop once more.
  engine::Object* ball = Ball();
  engine::Vec3 above = RimCentre() + engine::Vec3{0, 1.5f, 0};
  ball->SetPosition(above);
  ball->rigidbody()->SetVelocity({0, 0});
  ScoresScript::name_ = "";  // to see it pass the upper sensor again
  Step(60);
  EXPECT_LT(ball->position().y, RimCentre().y - 1);  // it went through
  EXPECT_EQ(ScoresScript::name_, "ball");
  EXPECT_EQ(Exchange::current_score, 5);
}

// Thrown up through the net from below: it meets the lower sensor first, and nothing
// scores until something has entered the upper one.
TEST_F(BasketThrowTest, NothingScoresBeforeAnythingHasEnteredTheUpperSensor) {
  Start();
  Step(2);
  const engine::Vec3 centre = RimCentre();
  const float lower = Find("scores_collider1")->TransformPoint({0, -0.3f, 0}).y;
  engine::Object* ball = Ball();
  const engine::Vec2 at{centre.x, centre.y - 2.2f};
  ball->SetPosition({at.x, at.y, 0});
  Throw(at, at + engine::Vec2{0, -3.3f});             // straight up, to a second above the rim
  const float radius = 1.24f * ball->localScale().x;  // the prefab's circle
  bool passed_lower_first = false;
  for (int i = 0; i < 180 && !BallScript::first_sensor; ++i) {
    EXPECT_EQ(Exchange::current_score, 0);
    if (ball->position().y + radius > lower + 0.05f) passed_lower_first = true;  // its top is through
    Step();
  }
  EXPECT_TRUE(passed_lower_first);
  ASSERT_TRUE(BallScript::first_sensor);
  EXPECT_EQ(Exchange::current_score, 0);
  // Falling back through the hoop, it has passed the sensors in order: now it scores.
  for (int i = 0; i < 120 && Exchange::current_score == 0; ++i) Step();
  EXPECT_GT(Exchange::current_score, 0);
}

// The rim remembers names, and the first ball of every game is "ball": the name of the
// last rim-toucher of an earlier game must not make this game's clean basket a rim shot.
TEST_F(BasketThrowTest, ARimShotOfAnEarlierGameDoesNotCountAgainstTheNextOne) {
  StartAndThrow(kShots[1]);
  ASSERT_EQ(Main::ring, "ball");
  // A new game: the scene loaded anew in the same run.
  Exchange::ball_coordinate = {-100, -100, -100};
  engine::SceneLoad* load = engine().LoadSceneAsync("Game");
  for (int i = 0; i < 120 && !load->isDone(); ++i) Step();
  ASSERT_EQ(Exchange::current_score, 0);
  EXPECT_EQ(Main::ring, "");
  Step(2);
  ThrowBall(kShots[0]);
  EXPECT_EQ(Exchange::current_score, 5);

  // Left over, the same clean basket would have counted as off the rim.
  Exchange::ball_coordinate = {-100, -100, -100};
  load = engine().LoadSceneAsync("Game");
  for (int i = 0; i < 120 && !load->isDone(); ++i) Step();
  Main::ring = "ball";
  Step(2);
  ThrowBall(kShots[0]);
  EXPECT_EQ(Exchange::current_score, 2);
}

}  // namespace
