/*
 * Each frame turns the keys or the stick into an angle and a pull, and gives the waiting ball's
 * BallScript a press, drags and a release in that order. aiming_ holds the id of the ball already
 * pressed, so another ball gets a press of its own, while the angle and pull carry over.
 */
#include "game/desk_aim.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/ball_script.h"

ENGINE_BEHAVIOUR(DeskAim);

namespace {
constexpr float kDegrees = 3.14159265f / 180;
}  // namespace

engine::Vec2 DeskAim::Pull() const {
  // The drag points opposite to the flight: the first aim, 120 degrees and 2.5 long, gives about
  // (1.25, -2.17), down and to the right.
  return {-pull * engine::Cos(angle * kDegrees), -pull * engine::Sin(angle * kDegrees)};
}

void DeskAim::Update() {
  engine::Object* ball = scene().Find(BallScript::WaitingName());
  BallScript* script = ball ? ball->GetBehaviour<BallScript>() : nullptr;
  if (!script || script->pointer_held() || !script->MayThrow()) {
    // The pointer's press starts an aim of its own; a paused game keeps this one.
    if (!script || script->pointer_held() || script->isClicked) aiming_ = 0;
    return;
  }
  const engine::Input& in = engine().input();
  using engine::Key;
  const int turn = in.GetKey(Key::Left) - in.GetKey(Key::Right);
  const int stretch = in.GetKey(Key::Up) - in.GetKey(Key::Down);
  const engine::Vec2 stick = in.stick();
  const bool let_go = in.GetKeyDown(Key::Space) || in.GetKeyDown(Key::PadA);
  const bool stick_moved = stick.x != 0 || stick.y != 0;
  if (aiming_ != ball->id() && !turn && !stretch && !stick_moved && !let_go) return;

  if (stick_moved) {
    angle = engine::Atan2(-stick.y, -stick.x) / kDegrees;
    pull = engine::Hypot(stick.x, stick.y) * kStickPull;
  } else {
    const float dt = static_cast<float>(engine().clock().DeltaTime());
    angle = std::clamp(angle + turn * kTurnDegreesPerSecond * dt, 0.0f, 180.0f);
    pull = std::clamp(pull + stretch * kPullPerSecond * dt, kShortestPull, kLongestPull);
  }
  const engine::Vec3 from = ball->position();
  const engine::Vec2 d = Pull();
  const engine::Vec3 to{from.x + d.x, from.y + d.y, from.z};
  // Read before the press below sets aiming_: a let-go key that only brings up the aim must not
  // also throw in the same frame.
  const bool shown = aiming_ == ball->id();
  if (!shown) {
    script->PressAt(from);
    aiming_ = ball->id();
  }
  script->DragTo(to);
  if (let_go && shown) {
    script->ReleaseAt(to);
    aiming_ = 0;
  }
}
