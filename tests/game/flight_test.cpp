// The physics of a throw: the flight follows the aiming dots, the rim is lively enough to
// let some rim shots drop and others rattle out, and a ball that comes to rest off the
// ground is nudged on.
#include <cmath>
#include <vector>

#include "game_fixture.h"

namespace {

using game_test::GameTest;

constexpr float kStep = 0.02f;
constexpr float kGravity = 9.81f * 2.5f;
// A dot j stands for the flight at t = j / 3 of the preview, which is this many seconds
// of flight: the preview's 1.278 per unit of drag against the throw's 4 (200 x 0.02).
constexpr float kSecondsPerDot = 1.278f / 12;

struct Sample {
  long step;
  engine::Vec3 at;
};

TEST_F(GameTest, TheFlightFollowsTheDotsWithinTheLagOfTheStepwisePhysics) {
  // Drags that fly free of the hoop, the walls and the floor for a second or so.
  const engine::Vec2 drags[] = {{0.5f, -3}, {-0.8f, -2.5f}, {1.2f, -2.4f}, {0, -3.3f}};
  for (engine::Vec2 drag : drags) {
    SCOPED_TRACE("drag (" + std::to_string(drag.x) + ", " + std::to_string(drag.y) + ")");
    game_test::ResetSharedState();
    Start();
    engine::Object* ball = Ball();
    engine::Vec2 from = ball->position().xy();
    Press(from);
    DragTo({from.x + drag.x, from.y + drag.y});
    BallScript* script = Script(ball);
    engine::Vec3 origin = script->startPos + engine::Vec3{script->dim_ball, script->dim_ball, 0};
    std::vector<engine::Vec3> dots;
    for (int j = 1; j <= 20; ++j) dots.push_back(Find("t" + std::to_string(j))->position() - origin);

    std::vector<Sample> flight{{engine().physics_steps(), ball->position()}};
    Release({from.x + drag.x, from.y + drag.y});
    while (flight.size() < 60) {
      if (engine().physics_steps() != flight.back().step)
        flight.push_back({engine().physics_steps(), ball->position()});
      else Step();
    }
    engine::Vec3 start = flight.front().at;
    long first = flight.front().step;
    int compared = 0;
    for (int j = 1; j <= 20; ++j) {
      float seconds = j * kSecondsPerDot;
      if (seconds > 1.0f) break;
      // The ball at that moment, between the two steps around it.
      float steps = seconds / kStep;
      size_t k = static_cast<size_t>(steps);
      ASSERT_LT(k + 1, flight.size());
      ASSERT_EQ(flight[k].step, first + static_cast<long>(k));
      float f = steps - k;
      engine::Vec3 at = flight[k].at * (1 - f) + flight[k + 1].at * f - start;
      // Stepwise integration lets the ball fall behind the curve by g h t / 2; the
      // preview's 1.25 stands for g / 2 rounded, a little more after a second.
      float bound = 0.5f * kGravity * kStep * seconds + 0.02f * seconds * seconds + 0.005f;
      EXPECT_NEAR(at.x, dots[j - 1].x, 0.005f) << "dot " << j;
      EXPECT_NEAR(at.y, dots[j - 1].y, bound) << "dot " << j;
      ++compared;
    }
    EXPECT_GE(compared, 9);
  }
}

// Throws from one spot aimed across the rim, from the board's side to beyond its front.
TEST_F(GameTest, RimShotsSometimesDropAndSometimesRattleOut) {
  int clean = 0, rim_in = 0, rim_out = 0;
  const engine::Vec2 from{0, 0.5f};
  const float flight = 0.8f;
  for (int k = 0; k <= 14; ++k) {
    game_test::ResetSharedState();
    Start();
    engine::Object* ring = Find("ring");
    float rim_y = ring->position().y + 0.25f * ring->lossyScale().y;
    engine::Vec2 aim{ring->position().x - 0.7f + 0.1f * k, rim_y + 0.05f};
    engine::Vec2 v{(aim.x - from.x) / flight, (aim.y - from.y + 0.5f * kGravity * flight * flight) / flight};
    Ball()->SetPosition({from.x, from.y, 0});
    Throw(from, {from.x - v.x / 4, from.y - v.y / 4});
    Step(300);
    bool touched = Main::ring == "ball";
    if (Exchange::current_score == 5) ++clean;
    else if (Exchange::current_score == 2 && touched) ++rim_in;
    else if (touched) ++rim_out;
  }
  EXPECT_GT(clean, 0);
  EXPECT_GT(rim_in, 0);
  EXPECT_GT(rim_out, 0);
}

class RestTest : public GameTest {
 protected:
  // A thrown ball, then put somewhere at rest.
  engine::Object* ThrownAndPutAt(engine::Vec2 at) {
    engine::Object* ball = Ball();
    engine::Vec2 from = ball->position().xy();
    long steps = engine().physics_steps();
    Throw(from, {from.x, from.y - 0.5f});
    StepUntilPhysics(steps);  // the throw's force and spin have acted
    ball->SetPosition({at.x, at.y, 0});
    ball->SetRotation(0);
    ball->rigidbody()->SetVelocity({0, 0});
    ball->rigidbody()->SetAngularVelocity(0);
    return ball;
  }
  static bool Nudged() {
    for (const std::string& l : engine::log().Lines())
      if (l == "ball at rest, nudged: ball") return true;
    return false;
  }
};

TEST_F(RestTest, ABallAtRestOnTopOfTheBackboardIsNudgedOffAndFalls) {
  Start();
  engine::Object* border = Find("border");
  const engine::Collider& board = border->colliders()[0];
  float scale = border->lossyScale().x;
  float top = border->position().y + (board.offset().y + board.size.y / 2) * scale;
  float middle = border->position().x + board.offset().x * scale;
  engine::Object* ball = ThrownAndPutAt({middle, top + 0.45f});
  Step(60);  // it settles on the board
  EXPECT_NEAR(ball->position().y, top + 0.41f, 0.05f);
  EXPECT_FALSE(Nudged());
  Step(70);
  EXPECT_TRUE(Nudged());
  // It falls to the ground, which returns it: followed until its fade takes it away.
  const engine::ObjectRef fallen(ball);
  engine::Vec3 last = ball->position();
  for (int i = 0; i < 120 && fallen; ++i) {
    last = fallen->position();
    Step();
  }
  EXPECT_LT(last.y, top - 2);
  EXPECT_LT(last.x, middle);  // away from the hoop, behind the board
}

TEST_F(RestTest, ABallLyingOnTheGroundOrWaitingForItsThrowIsLeftAlone) {
  Start();
  engine::Object* waiting = Ball();
  Step(200);
  EXPECT_FALSE(Nudged());
  EXPECT_EQ(Script(waiting)->rest_seconds(), 0);
  ThrownAndPutAt({1, -3.7f});
  Step(300);
  EXPECT_FALSE(Nudged());
}

}  // namespace

namespace {

// A ball resting on the backboard is not nudged while the game is paused or over; once
// the game runs again, it is.
TEST_F(RestTest, NoNudgeWhileTheGameIsPausedOrOver) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode == 1 ? "paused" : "over");
    game_test::ResetSharedState();
    engine::log().Clear();
    Start();
    engine::Object* border = Find("border");
    const engine::Collider& board = border->colliders()[0];
    const float scale = border->lossyScale().x;
    const float top = border->position().y + (board.offset().y + board.size.y / 2) * scale;
    engine::Object* ball = ThrownAndPutAt({border->position().x + board.offset().x * scale, top + 0.45f});
    Exchange::GameMode = mode;
    Step(300);
    EXPECT_FALSE(Nudged());
    EXPECT_NEAR(ball->position().y, top + 0.41f, 0.05f);
    if (mode == 2) continue;
    Exchange::GameMode = 0;
    Step(120);
    EXPECT_TRUE(Nudged());
  }
}

}  // namespace
