// Throwing the ball: press, drag and release, the twenty aiming dots, the guard, the
// return of a landed ball, the ghost look and the blinking outline.
#include <cmath>
#include <vector>

#include "game_fixture.h"

namespace {

using game_test::ExpectOnStartSegment;
using game_test::GameTest;

engine::Vec3 DotPreview(engine::Vec3 start, engine::Vec3 pointer, float dim_ball, int j) {
  float a = (start.y - pointer.y) * 1.278f, b = (pointer.x - start.x) * 1.278f, t = j / 3.0f;
  return {start.x + dim_ball - b * t, a * t - 1.25f * t * t + dim_ball + start.y, 1};
}

class BallThrowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Start();
    ball_ = Ball();
    ASSERT_NE(ball_, nullptr);
    at_ = ball_->position().xy();
  }
  BallScript* script() { return Script(ball_); }
  std::vector<int> ShownDots() {
    std::vector<int> shown;
    for (int j = 1; j <= 20; ++j)
      if (Find("t" + std::to_string(j))->localScale().x != 0) shown.push_back(j);
    return shown;
  }
  engine::Object* ball_ = nullptr;
  engine::Vec2 at_;
};

TEST_F(BallThrowTest, PressDragAndReleaseThrowTheBallTheOppositeWayOfTheDrag) {
  EXPECT_EQ(Find("trajectory")->localScale(), (engine::Vec3{0, 0, 0}));
  Press(at_);
  EXPECT_EQ(Find("trajectory")->localScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_FLOAT_EQ(script()->dim_ball, 0.66f);
  EXPECT_NEAR(script()->startPos.x, at_.x, 1e-4);
  EXPECT_NEAR(script()->startPos.y, at_.y, 1e-4);
  EXPECT_EQ(Find("t7")->localPosition(), (engine::Vec3{ball_->position().x, ball_->position().y, 1}));
  const engine::Vec2 to{at_.x + 1, at_.y - 2};
  DragTo(to);
  EXPECT_TRUE(ball_->rigidbody()->isKinematic());
  EXPECT_EQ(ball_->position().xy(), at_);  // waiting in place while aimed
  long steps = engine().physics_steps();
  Release(to);
  StepUntilPhysics(steps);
  EXPECT_TRUE(script()->isClicked);
  EXPECT_TRUE(BallBorderScript::stopAnimation);
  EXPECT_EQ(Find("trajectory")->localScale(), (engine::Vec3{0, 0, 0}));
  EXPECT_FALSE(ball_->rigidbody()->isKinematic());
  // One step since the release: 200 per unit of drag for 0.02 s on a mass of 1 makes 4
  // per unit of drag, less one step of gravity (9.81 x 2.5).
  engine::Vec2 v = ball_->rigidbody()->velocity();
  EXPECT_NEAR(v.x, -4.0f, 1e-3);
  EXPECT_NEAR(v.y, 8.0f - 24.525f * 0.02f, 1e-3);
  EXPECT_LT(ball_->rigidbody()->angularVelocity(), 0);  // a clockwise spin
  Step(10);
  EXPECT_LT(ball_->position().x, at_.x);
  EXPECT_GT(ball_->position().y, at_.y);
}

TEST_F(BallThrowTest, AReleaseWithoutADragStillSpinsTheBallAndHandsItToThePhysics) {
  Press(at_);
  long steps = engine().physics_steps();
  Release(at_);
  StepUntilPhysics(steps);
  EXPECT_TRUE(script()->isClicked);
  EXPECT_FALSE(ball_->rigidbody()->isKinematic());
  EXPECT_NEAR(ball_->rigidbody()->velocity().x, 0, 1e-5);
  EXPECT_NEAR(ball_->rigidbody()->velocity().y, -24.525f * 0.02f, 1e-4);  // gravity alone
  EXPECT_LT(ball_->rigidbody()->angularVelocity(), 0);
}

TEST_F(BallThrowTest, TheDotsFollowTheParabolaAndAllTwentyShowAtScoreZero) {
  Press(at_);
  const engine::Vec2 to{at_.x + 1.2f, at_.y - 1.5f};  // the top comes at dot 4, the fall goes on
  DragTo(to);
  EXPECT_EQ(ShownDots().size(), 20u);
  engine::Vec3 start = script()->startPos;
  engine::Vec3 pointer{to.x, to.y, 0};
  for (int j = 1; j <= 20; ++j) {
    engine::Object* dot = Find("t" + std::to_string(j));
    engine::Vec3 expected = DotPreview(start, pointer, 0.66f, j);
    EXPECT_NEAR(dot->localPosition().x, expected.x, 1e-3) << j;
    EXPECT_NEAR(dot->localPosition().y, expected.y, 1e-3) << j;
    EXPECT_EQ(dot->localPosition().z, 1);
    EXPECT_EQ(dot->localScale(), (engine::Vec3{2.1f, 2.1f, 2.1f}));
    EXPECT_EQ(dot->sprite()->Color32Value(), (engine::Color32{255, 255, 255, 255}));
  }
  EXPECT_EQ(Find("t1")->position(), Find("t1")->localPosition());  // the trajectory sits at the origin
}

TEST_F(BallThrowTest, TheFallingPartOfThePreviewShortensWithTheScore) {
  struct Case {
    engine::Vec2 drag;
    int score;
    std::vector<int> shown;
  };
  const std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // This drag puts the highest dot at dot 4: dots 5 and 6 are the two falling dots that
  // always show, the rest go one per 100 points.
  const engine::Vec2 high{1.2f, -2.6f};
  // Released a little lower than pressed: the fall starts after dot 1.
  const engine::Vec2 flat{0.5f, -0.1f};
  // Dragged upwards the ball is aimed down: every dot after the first falls.
  const engine::Vec2 down{0.5f, 0.5f};
  const Case cases[] = {
      {high, 0, all},
      {high, 99, all},
      {high, 900, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {high, 1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {high, 1500, {1, 2, 3, 4, 5, 6}},
      {high, 1999, {1, 2, 3, 4, 5, 6}},  // 19.99 is cut to 19: only dot 1 would pass
      {high, 2000, {1, 2, 3, 4, 5, 6}},
      {high, 5000, {1, 2, 3, 4, 5, 6}},
      {flat, 1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {flat, 1700, {1, 2, 3}},
      {down, 1500, {1, 2, 3, 4, 5}},
  };
  Press(at_);
  for (const Case& c : cases) {
    SCOPED_TRACE("drag (" + std::to_string(c.drag.x) + ", " + std::to_string(c.drag.y) + "), score " +
                 std::to_string(c.score));
    Exchange::current_score = c.score;
    DragTo({at_.x + c.drag.x, at_.y + c.drag.y});
    EXPECT_EQ(ShownDots(), c.shown);
  }
}

TEST_F(BallThrowTest, NothingHappensWhileTheGameIsNotPlayedOrAnExtraLifeIsPending) {
  struct Case {
    const char* what;
    int game_mode, ground, wall;
  };
  const Case cases[] = {
      {"paused", 1, 0, 0},           {"game over", 2, 0, 0},           {"ground: video pending", 0, 3, 0},
      {"ground: life due", 0, 2, 0}, {"wall: video pending", 0, 0, 3}, {"wall: life due", 0, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exchange::GameMode = c.game_mode;
    GroundScript::ads_result = c.ground;
    WallScript::ads_result = c.wall;
    // A life due stays due while the twin that asked for it has not given it: here it
    // was asked for by an object that is no twin, so none gives it or drops it.
    GroundScript::asker = c.ground == 2 ? ball_->id() : 0;
    WallScript::asker = c.wall == 2 ? ball_->id() : 0;
    // The game over opens its menu over the ball; put away, the press reaches the ball.
    Step();
    Find("pause_menu")->SetLocalScale({0, 0, 0});
    Press(at_);
    EXPECT_EQ(Find("trajectory")->localScale(), (engine::Vec3{0, 0, 0}));
    DragTo({at_.x + 1, at_.y - 2});
    EXPECT_EQ(Find("t5")->localScale(), (engine::Vec3{2.1f, 2.1f, 2.1f}));  // as the scene has it
    EXPECT_EQ(Find("t5")->localPosition(), (engine::Vec3{0, 0, 1}));
    Release({at_.x + 1, at_.y - 2});
    EXPECT_FALSE(script()->isClicked);
    EXPECT_FALSE(BallBorderScript::stopAnimation);
    EXPECT_TRUE(ball_->rigidbody()->isKinematic());
    Step(5);
    EXPECT_EQ(ball_->position().xy(), at_);
  }
  // Back in play, the same ball throws.
  Exchange::GameMode = GroundScript::ads_result = WallScript::ads_result = 0;
  Throw(at_, {at_.x + 1, at_.y - 2});
  EXPECT_TRUE(script()->isClicked);
}

TEST_F(BallThrowTest, TheSameBallNeverTakesASecondThrow) {
  Throw(at_, {at_.x + 1, at_.y - 2});
  Step(3);
  engine::Vec3 p = ball_->position();
  engine::Vec2 v = ball_->rigidbody()->velocity();
  long steps = engine().physics_steps();
  // Pressed in flight, dragged hard and released: no dots, no force.
  Press(p.xy());
  EXPECT_EQ(Find("trajectory")->localScale(), (engine::Vec3{0, 0, 0}));
  DragTo({p.x + 3, p.y - 3});
  Release({p.x + 3, p.y - 3});
  engine::Vec2 w = ball_->rigidbody()->velocity();
  EXPECT_NEAR(w.x, v.x, 1e-4);
  EXPECT_LT(w.y, v.y);  // only gravity acted
  EXPECT_NEAR(w.y, v.y - (engine().physics_steps() - steps) * 24.525f * 0.02f, 1e-3);
}

TEST_F(BallThrowTest, ALandedBallBringsTheNextBallOnceAndFadesOut) {
  Throw(at_, {at_.x + 1, at_.y - 2});
  Step(5);
  Main::reset = "ball";
  Step(2);  // the ball reads it at its next physics step
  EXPECT_EQ(Main::reset, "");
  EXPECT_FALSE(script()->first_bouncy);
  engine::Object* next = Find("ball1");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Exchange::counter, 1);
  EXPECT_TRUE(next->rigidbody()->isKinematic());
  ExpectOnStartSegment(next->position(), 5 * 16 / 9.0f, 5);
  EXPECT_EQ(Exchange::ball_coordinate, next->position());
  EXPECT_EQ(ball_->FindChild("ball_border"), nullptr);
  EXPECT_FALSE(BallBorderScript::stopAnimation);
  // The same ball landing again brings no other ball.
  Main::reset = "ball";
  Step(2);
  EXPECT_EQ(Find("ball2"), nullptr);
  EXPECT_EQ(Exchange::counter, 1);
  // The old ball fades by 0.02 a frame and goes after about fifty frames.
  engine::ObjectRef old(ball_);
  float alpha = ball_->sprite()->color.a;
  EXPECT_LT(alpha, 1);
  Step(20);
  EXPECT_LT(old->sprite()->color.a, alpha - 0.3f);
  Step(35);
  EXPECT_FALSE(old);
  // The next ball throws, and its own landing brings "ball2".
  engine::Vec2 n = next->position().xy();
  Throw(n, {n.x + 1, n.y - 2});
  Main::reset = "ball1";
  Step(2);
  EXPECT_NE(Find("ball2"), nullptr);
}

TEST_F(BallThrowTest, AfterTheGameIsOverALandedBallBringsNoOther) {
  Throw(at_, {at_.x + 1, at_.y - 2});
  Exchange::GameMode = 2;
  Main::reset = "ball";
  Step(3);
  EXPECT_EQ(Main::reset, "");
  EXPECT_EQ(Find("ball1"), nullptr);
  EXPECT_TRUE(script()->first_bouncy);
}

TEST_F(BallThrowTest, TheGhostLooksThroughTheWaitingBallAndTheDots) {
  Exchange::ghost = true;
  Step(2);
  EXPECT_EQ(ball_->sprite()->Color32Value(), (engine::Color32{255, 255, 255, 135}));
  Press(at_);
  DragTo({at_.x + 1, at_.y - 2});
  for (int j : ShownDots()) EXPECT_EQ(Find("t" + std::to_string(j))->sprite()->Color32Value().a, 155) << j;
  Exchange::ghost = false;
  Step(2);
  EXPECT_EQ(ball_->sprite()->Color32Value(), (engine::Color32{255, 255, 255, 255}));
  DragTo({at_.x + 1, at_.y - 2.1f});
  for (int j : ShownDots()) EXPECT_EQ(Find("t" + std::to_string(j))->sprite()->Color32Value().a, 255) << j;
}

TEST_F(BallThrowTest, TheOutlineBlinksInA112FrameCycleNeverAboveOneUntilTheThrow) {
  engine::Object* border = ball_->FindChild("ball_border");
  std::vector<float> alphas;
  for (int f = 0; f < 3 * 112; ++f) {
    alphas.push_back(border->sprite()->color.a);
    Step();
  }
  float lowest = 1;
  for (size_t i = 0; i < alphas.size(); ++i) {
    EXPECT_LE(alphas[i], 1.0f) << i;
    if (i + 112 < alphas.size()) {
      EXPECT_FLOAT_EQ(alphas[i], alphas[i + 112]) << i;
    }
    lowest = std::min(lowest, alphas[i]);
  }
  EXPECT_EQ(alphas[0], 1.0f);
  EXPECT_EQ(alphas[112], 1.0f);
  EXPECT_NEAR(lowest, 0.44f, 1e-4);
  // One frame after another the alpha moves by 0.01.
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_NEAR(std::fabs(alphas[i] - alphas[i - 1]), 0.01f, 1e-4) << i;
  Throw(at_, {at_.x + 1, at_.y - 2});
  Step();
  EXPECT_EQ(border->sprite()->color.a, 0);
  // It stays off in flight; the landing returns the ball, which takes its outline away.
  const engine::ObjectRef outline(border);
  for (int f = 0; f < 200 && outline; ++f) {
    EXPECT_EQ(outline->sprite()->color.a, 0) << f;
    Step();
  }
  EXPECT_FALSE(outline);
}

}  // namespace
