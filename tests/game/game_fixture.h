#pragma once
// The real game scene in a headless engine: the game's own content, a data folder of the
// test's own, the shared state back to its start-of-run values, and the pointer driven in
// world coordinates one frame at a time.
//
//   TEST_F(GameTest, Something) {
//     Start();                          // the "Game" scene at 1280 x 720
//     engine::Vec3 at = Ball()->position();
//     Throw(at.xy(), {at.x + 1, at.y - 2});
//     Step(60);
//   }
#include <string>

#include "ads/ads_script.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/ball_border_script.h"
#include "game/ball_script.h"
#include "game/bonus_animation.h"
#include "game/game_script.h"
#include "game/ground_script.h"
#include "game/scores_script.h"
#include "game/wall_script.h"
#include "menus/main_menu.h"
#include "shops/shop_results.h"
#include "state/exchange.h"
#include "support/scratch_engine.h"
#include "support/stand_ins.h"

namespace game_test {

// A fixed moment for the state's clock-based defaults.
inline engine::DateTime StartOfRun() { return engine::DateTime::FromUnixMs(1798761600000); }

// Exchange and every class-level field the game scene shares, as at the start of a run
// (the tests share one process).
inline void ResetSharedState() { Exchange::ResetToDefaults(StartOfRun()); }

// A new ball starts on the segment from (-0.266 h, -0.5) to (0.625 h, v - 2), h and v
// being half the view's width and height: its x and y come from one random fraction.
inline void ExpectOnStartSegment(engine::Vec3 p, float h, float v) {
  float along_x = (p.x + 0.266f * h) / (0.891f * h);
  float along_y = (p.y + 0.5f) / (v - 1.5f);
  EXPECT_NEAR(along_x, along_y, 1e-4) << "(" << p.x << ", " << p.y << ") is off the segment";
  EXPECT_GE(along_x, 0);
  EXPECT_LT(along_x, 1);
  EXPECT_EQ(p.z, 0);
}

class GameTest : public test_support::ScratchEngineTest {
 protected:
  void SetUp() override {
    ScratchEngineTest::SetUp();
    ResetSharedState();
  }

  // The engine with the scene started (its objects awake and started, the ball made),
  // with the stand-ins of the ad network and the game services as the application has
  // them (ad_fill and sign_in choose what they do).
  engine::Engine& Start(const std::string& scene = "Game", int width = 1280, int height = 720, bool render = false) {
    engine::EngineOptions o = HeadlessOptions(SLINGHOOPS_ASSETS, render);
    o.width = width;
    o.height = height;
    o.language = language;
    MakeEngine(o);
    stand_ins = test_support::InstallStandIns(*engine_, ad_fill, sign_in);
    EXPECT_TRUE(engine_->StartWith(scene));
    return *engine_;
  }

  platform::HouseAdSettings::Fill ad_fill = platform::HouseAdSettings::Fill::kFill;
  bool sign_in = true;
  std::string language;  // "it" or "en" instead of the system's
  test_support::StandIns stand_ins;

  engine::Engine& engine() { return *engine_; }

  // The ball that waits for its throw: "ball" in a new game before the first return,
  // else "ball" followed by the counter.
  engine::Object* Ball() {
    return Find(Exchange::counter == 0 ? std::string("ball") : "ball" + std::to_string(Exchange::counter));
  }
  BallScript* Script(engine::Object* ball) { return ball ? ball->GetBehaviour<BallScript>() : nullptr; }

  std::string Text(const std::string& name) {
    engine::Object* o = Find(name);
    return o && o->text() ? o->text()->text : "<no label " + name + ">";
  }

  void Step(int frames = 1) { engine_->Run(frames); }
  // Runs frames until at least one physics step has run since `steps_before`
  // (engine().physics_steps() read earlier): a frame of 1/60 s runs no step now and then.
  void StepUntilPhysics(long steps_before) {
    while (engine_->physics_steps() == steps_before) Step();
  }

  // The pointer, in world coordinates; each takes one frame.
  void Press(engine::Vec2 world) { Pointer(engine::PointerAction::Down, world); }
  void DragTo(engine::Vec2 world) { Pointer(engine::PointerAction::Move, world); }
  void Release(engine::Vec2 world) { Pointer(engine::PointerAction::Up, world); }
  // Press at `from`, drag to `to` (the drag is seen in that frame) and release there.
  void Throw(engine::Vec2 from, engine::Vec2 to) {
    Press(from);
    DragTo(to);
    Release(to);
  }
  // A press on a pressable object's centre and its release in the same frame: a click.
  void Click(const std::string& name) {
    engine::Object* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    Queue(engine::PointerAction::Down, o->position().xy());
    Queue(engine::PointerAction::Up, o->position().xy());
    Step();
  }

 private:
  void Queue(engine::PointerAction action, engine::Vec2 world) {
    engine::Vec3 s = scene().camera().WorldToScreenPoint({world.x, world.y, 0});
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Pointer;
    e.action = action;
    e.screen = {s.x, s.y};
    engine_->QueueInput(e);
  }
  void Pointer(engine::PointerAction action, engine::Vec2 world) {
    Queue(action, world);
    Step();
  }
};

}  // namespace game_test
