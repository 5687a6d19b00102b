#pragma once
// A small hoop of our own for the scoring and bonus tests: the rim with its two sensors,
// the three-point zone, the labels, the bonus bar, the pop-up and the wall, run by the
// real behaviours in a headless engine. The tests of real throws use the game's scene.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/ball_script.h"
#include "game/bonus_animation.h"
#include "game/scores_script.h"
#include "game_fixture.h"
#include "menus/main_menu.h"
#include "state/exchange.h"
#include "support/scratch_engine.h"

namespace scoring_test {

// Every class-level field the scoring and the timers touch, back to its value at the
// start of a run (tests share one process).
inline void ResetScoringState() { game_test::ResetSharedState(); }

// The hoop: the rim's ends are solid boxes at x = +-0.5, the upper sensor just under the
// rim, the lower one in the net; everything right of x 2.5 is the three-point zone.
inline const char* kHoopScene = R"({
  "camera": {"size": 5},
  "physics": {"gravity": [0, -9.81]},
  "objects": [
    {"name": "ring", "position": [0, 0, -2.01],
     "colliders": [{"size": [0.12, 0.12], "offset": [-0.5, 0]}, {"size": [0.12, 0.12], "offset": [0.5, 0]}],
     "behaviours": ["RingDetection"],
     "children": [
       {"name": "scores_collider2", "position": [0, -0.2, 0], "colliders": [{"size": [0.7, 0.08], "trigger": true}],
        "behaviours": ["ScoresScript"]},
       {"name": "scores_collider1", "position": [0, -0.7, 0], "colliders": [{"size": [0.7, 0.08], "trigger": true}],
        "behaviours": ["ScoresScript"]}]},
    {"name": "points_collider", "position": [6, 0, 0], "colliders": [{"size": [7, 12], "trigger": true}],
     "behaviours": ["ScoresScript"]},
    {"name": "ground", "position": [0, -4.7, 0], "colliders": [{"size": [30, 1]}]},
    {"name": "life_text", "position": [6, 4.3, -2], "text": {"text": "7"}},
    {"name": "scores_text", "position": [-6, 4.3, -2], "text": {"text": "0"}},
    {"name": "points_text", "position": [0, 1, -3], "text": {"text": ""}},
    {"name": "bonus_bar", "position": [-7.4, -4.25, 0], "audio": [{"clip": "audio/bonus"}]},
    {"name": "bonus_animation", "position": [0, 0, -6], "scale": 0,
     "children": [{"name": "bonus_image", "sprite": {"path": ""}}]},
    {"name": "muro_bonus", "position": [-1.3, -0.5, -2], "scale": 0, "colliders": [{"size": [0.4, 6]}]}
  ]})";

class HoopTest : public test_support::ScratchEngineTest {
 protected:
  void SetUp() override {
    ScratchEngineTest::SetUp();
    ResetScoringState();
  }
  void TearDown() override {
    ScratchEngineTest::TearDown();
    ResetScoringState();
  }

 public:
  // Starts the hoop scene (or one of the test's own) in a headless engine, 60 frames a
  // second.
  engine::Engine& StartHoop(const std::string& json = kHoopScene, bool render = false) {
    WriteScene("Hoop", json);
    MakeEngine(HeadlessOptions(SLINGHOOPS_ASSETS, render));
    EXPECT_TRUE(engine_->StartWith("Hoop"));
    engine_->Run(1);
    return *engine_;
  }

  void Frames(long n) { engine_->Run(n); }
  // A small ball of that name let go at a point, for the physics to drop.
  engine::Object* DropBall(const std::string& name, engine::Vec2 at) {
    engine::Object* ball = scene().CreateEmpty(name);
    ball->SetPosition({at.x, at.y, 0});
    ball->AddRigidBody();
    engine::Collider c;
    c.shape = engine::ColliderShape::Circle;
    c.radius = 0.2f;
    ball->AddCollider(c);
    return ball;
  }
  double Time() const { return engine_->clock().Time(); }

  // An object of that name (made once) entering a sensor, as the physics reports it.
  void Enter(const std::string& sensor, const std::string& who) {
    engine::Object* o = Find(who);
    if (!o) o = scene().CreateEmpty(who);
    Find(sensor)->GetBehaviour<ScoresScript>()->OnTriggerEnter(*o);
  }
  void TouchRim(const std::string& who) {
    engine::Object* o = Find(who);
    if (!o) o = scene().CreateEmpty(who);
    Find("ring")->behaviours().front()->OnCollisionEnter(*o);
  }
  // A ball through both sensors, from the three-point zone or not.
  void Basket(const std::string& ball, bool rim, bool three) {
    if (three) Enter("points_collider", ball);
    if (rim) TouchRim(ball);
    Enter("scores_collider2", ball);
    Enter("scores_collider1", ball);
  }

  // The bonus pop-up of a code, started as a draw starts it.
  void Grant(int code) {
    auto* scorer = Find("scores_collider1")->GetBehaviour<ScoresScript>();
    scorer->StartRoutine(scorer->BonusAnimation_(code));
  }
  // Frames until the pop-up has ended (and its indicator is in the bar).
  void FinishPopUp() {
    for (int i = 0; i < 600 && Exchange::stopBonusAnimation; ++i) Frames(1);
    ASSERT_FALSE(Exchange::stopBonusAnimation);
  }
  // Frames until the condition holds, at most `seconds` of game time; false if it never did.
  template <class F>
  bool RunUntil(F done, double seconds) {
    for (long i = 0; i < static_cast<long>(seconds * 60) + 1; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // Sets the upgrade level of a bonus: its first `level` steps bought.
  static void SetLevel(int bonus, int level) {
    for (int step = 0; step < 5; ++step) Exchange::upgrades_state.at(bonus, step) = step < level ? 1 : 0;
  }

  std::string Text(const std::string& label) { return Find(label)->text()->text; }
  // The alpha byte of an object's sprite; -1 when there is no such object.
  int Alpha(const std::string& name) {
    engine::Object* o = Find(name);
    return o && o->sprite() ? o->sprite()->Color32Value().a : -1;
  }
};

}  // namespace scoring_test
