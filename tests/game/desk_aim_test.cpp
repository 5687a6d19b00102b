// Aiming from a desk: the arrow keys and a gamepad's stick pull the waiting ball through
// the pointer's own throw, the dots showing, and the space bar or the pad's A button lets
// it go; the pointer's press on the ball takes over.
#include <cmath>
#include <vector>

#include "game/desk_aim.h"
#include "game_fixture.h"

namespace {

using engine::Key;

class DeskAimTest : public game_test::GameTest {
 protected:
  // A new game whose first ball waits at `at`.
  void StartWithBallAt(engine::Vec2 at) {
    Start();
    Step(2);
    ball_ = Ball();
    ASSERT_NE(ball_, nullptr);
    ball_->SetPosition({at.x, at.y, 0});
    aim_ = Find("game_controller")->GetBehaviour<DeskAim>();
    ASSERT_NE(aim_, nullptr);
  }
  void KeyEvent(engine::InputEvent::Kind kind, Key key) {
    engine::InputEvent e;
    e.kind = kind;
    e.key = key;
    engine().QueueInput(e);
  }
  // A key held for this many frames, then let go (seen in the next frame).
  void Hold(Key key, int frames) {
    KeyEvent(engine::InputEvent::Kind::KeyDown, key);
    Step(frames);
    KeyEvent(engine::InputEvent::Kind::KeyUp, key);
  }
  void Tap(Key key) { Hold(key, 1); }
  void Stick(engine::Vec2 at) {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Stick;
    e.stick = at;
    engine().QueueInput(e);
    Step();
  }
  bool DotsShown() { return Find("trajectory")->localScale().x != 0; }
  BallScript* script() { return Script(ball_); }
  // The ball's positions over the next frames.
  std::vector<engine::Vec3> Flight(int frames) {
    std::vector<engine::Vec3> out;
    for (int i = 0; i < frames; ++i) {
      Step();
      out.push_back(ball_->position());
    }
    return out;
  }

  engine::Object* ball_ = nullptr;
  DeskAim* aim_ = nullptr;
};

// Found by trying: from here this drag drops through the rim without touching it.
constexpr engine::Vec2 kSpot{-2, 0};
constexpr engine::Vec2 kCleanDrag{0.9f, -3.125f};

TEST_F(DeskAimTest, ArrowsAimFromTheLastAimAndTheSecondSpaceThrowsAClearBasket) {
  StartWithBallAt(kSpot);
  Tap(Key::Space);  // the first press shows the aim, it throws nothing
  EXPECT_TRUE(DotsShown());
  EXPECT_FALSE(script()->isClicked);
  EXPECT_FLOAT_EQ(aim_->angle, 120);
  EXPECT_FLOAT_EQ(aim_->pull, 2.5f);
  // A degree a frame at 60 frames a second, a thirtieth of a unit of pull.
  Hold(Key::Right, 14);
  Hold(Key::Up, 23);
  EXPECT_NEAR(aim_->angle, 106, 1e-3);
  EXPECT_NEAR(aim_->pull, 2.5f + 23 * 2.0f / 60, 1e-4);
  const engine::Vec2 pull = aim_->Pull();
  EXPECT_NEAR(pull.x, kCleanDrag.x, 0.02f);
  EXPECT_NEAR(pull.y, kCleanDrag.y, 0.02f);
  EXPECT_FALSE(script()->isClicked);
  Tap(Key::Space);
  EXPECT_TRUE(script()->isClicked);
  EXPECT_FALSE(DotsShown());
  for (int i = 0; i < 180 && Exchange::current_score == 0; ++i) Step();
  EXPECT_EQ(Exchange::current_score, 5);
  EXPECT_EQ(Main::ring, "");
}

TEST_F(DeskAimTest, TheKeysThrowExactlyAsThePointersEqualDragFromTheBallsCentre) {
  StartWithBallAt(kSpot);
  Hold(Key::Left, 10);
  Hold(Key::Down, 12);
  const engine::Vec2 pull = aim_->Pull();
  const engine::Vec3 start = script()->startPos;
  EXPECT_EQ(start, ball_->position());
  std::vector<engine::Vec3> dots;
  for (int j = 1; j <= 20; ++j) dots.push_back(Find("t" + std::to_string(j))->localPosition());
  Tap(Key::Space);
  const long thrown_at = engine().clock().FrameCount();
  const std::vector<engine::Vec3> keys = Flight(90);

  game_test::ResetSharedState();
  StartWithBallAt(kSpot);
  const engine::Vec2 from = ball_->position().xy();
  Step(static_cast<int>(thrown_at - engine().clock().FrameCount()) - 3);
  Press(from);
  DragTo(from + pull);
  for (int j = 1; j <= 20; ++j) {
    engine::Vec3 dot = Find("t" + std::to_string(j))->localPosition();
    EXPECT_NEAR(dot.x, dots[j - 1].x, 1e-4) << "dot " << j;
    EXPECT_NEAR(dot.y, dots[j - 1].y, 1e-4) << "dot " << j;
  }
  Release(from + pull);
  ASSERT_EQ(engine().clock().FrameCount(), thrown_at);
  const std::vector<engine::Vec3> pointer = Flight(90);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_NEAR(keys[i].x, pointer[i].x, 1e-4) << "frame " << i;
    EXPECT_NEAR(keys[i].y, pointer[i].y, 1e-4) << "frame " << i;
  }
  EXPECT_LT(keys.back().x, kSpot.x);  // it flew, towards the hoop
}

TEST_F(DeskAimTest, TheDotsFollowTheAimWhileAKeyIsHeld) {
  StartWithBallAt(kSpot);
  KeyEvent(engine::InputEvent::Kind::KeyDown, Key::Left);
  Step();
  EXPECT_TRUE(DotsShown());
  const engine::Vec3 first = Find("t6")->localPosition();
  Step(20);
  const engine::Vec3 later = Find("t6")->localPosition();
  EXPECT_LT(later.x, first.x - 0.5f) << "turned anticlockwise, the flight leans left";
  // Where the pointer's drag to the same point puts them.
  const engine::Vec2 pull = aim_->Pull();
  const float dim = script()->dim_ball, t = 2, a = -pull.y * 1.278f, b = pull.x * 1.278f;
  EXPECT_NEAR(later.x, kSpot.x + dim - b * t, 1e-3);
  EXPECT_NEAR(later.y, a * t - 1.25f * t * t + dim + kSpot.y, 1e-3);
  KeyEvent(engine::InputEvent::Kind::KeyUp, Key::Left);
  Step(5);
  EXPECT_EQ(Find("t6")->localPosition(), later) << "let go, the aim stays";
  EXPECT_TRUE(DotsShown());
  // The turn stops at the horizontal, the pull at its shortest.
  Hold(Key::Left, 120);
  Hold(Key::Down, 120);
  EXPECT_FLOAT_EQ(aim_->angle, 180);
  EXPECT_FLOAT_EQ(aim_->pull, DeskAim::kShortestPull);
}

TEST_F(DeskAimTest, TheStickIsThePullAndTheAButtonLetsGo) {
  StartWithBallAt(kSpot);
  Stick({0.1f, -0.1f});  // inside the dead zone: the stick is at rest
  EXPECT_FALSE(DotsShown());
  Stick({0.6f, -0.8f});  // at the rim, down and to the right: the ball is to fly up and left
  EXPECT_TRUE(DotsShown());
  EXPECT_NEAR(aim_->Pull().x, 0.6f * DeskAim::kStickPull, 1e-4);
  EXPECT_NEAR(aim_->Pull().y, -0.8f * DeskAim::kStickPull, 1e-4);
  Stick({0, 0});  // let go: the aim stays
  EXPECT_NEAR(aim_->Pull().x, 0.6f * DeskAim::kStickPull, 1e-4);
  Tap(Key::PadA);
  StepUntilPhysics(engine().physics_steps());  // the throw's step
  EXPECT_TRUE(script()->isClicked);
  // 4 per unit of pull, less one step of gravity.
  engine::Vec2 v = ball_->rigidbody()->velocity();
  EXPECT_NEAR(v.x, -0.6f * DeskAim::kStickPull * 4, 1e-3);
  EXPECT_NEAR(v.y, 0.8f * DeskAim::kStickPull * 4 - 24.525f * 0.02f, 1e-3);
}

TEST_F(DeskAimTest, ThePointersPressOnTheBallTakesOver) {
  StartWithBallAt(kSpot);
  Hold(Key::Up, 10);
  ASSERT_TRUE(DotsShown());
  const engine::Vec2 from = ball_->position().xy();
  const engine::Vec2 to{from.x + 0.5f, from.y - 1};
  Press({from.x + 0.1f, from.y});
  KeyEvent(engine::InputEvent::Kind::KeyDown, Key::Left);
  DragTo(to);
  Tap(Key::Space);  // held by the pointer, the ball ignores the keys
  EXPECT_FALSE(script()->isClicked);
  EXPECT_NEAR(script()->startPos.x, from.x + 0.1f, 1e-4) << "the aim starts where the pointer pressed";
  Release(to);
  StepUntilPhysics(engine().physics_steps());
  ASSERT_TRUE(script()->isClicked);
  EXPECT_NEAR(ball_->rigidbody()->velocity().x, -(to.x - from.x - 0.1f) * 4, 1e-3);
  KeyEvent(engine::InputEvent::Kind::KeyUp, Key::Left);
}

TEST_F(DeskAimTest, NoAimWhileThePauseMenuIsOpenOrWithoutAWaitingBall) {
  StartWithBallAt(kSpot);
  Click("pause_button_game");
  ASSERT_EQ(Exchange::GameMode, 1);
  Hold(Key::Up, 5);
  Tap(Key::Space);
  Tap(Key::Space);
  EXPECT_FALSE(DotsShown());
  EXPECT_FALSE(script()->isClicked);
  EXPECT_FLOAT_EQ(aim_->pull, 2.5f);
  Click("resume_buttonp");
  ASSERT_EQ(Exchange::GameMode, 0);
  Tap(Key::Space);
  Tap(Key::Space);
  ASSERT_TRUE(script()->isClicked);
  // In flight, the keys aim at nothing until the next ball waits.
  Hold(Key::Up, 5);
  EXPECT_FALSE(DotsShown());
  EXPECT_FLOAT_EQ(aim_->pull, 2.5f);
}

}  // namespace
