/*
 * Carries one ball from its wait through the throw to its replacement. The press stores a start
 * point, the drag places the preview dots from the pull, and the release turns the pull into a
 * force and sets isClicked, which shuts out further input. After that the physics step watches the
 * ball: it nudges one that rests above the floor, and starts the return once when
 * play::Main::reset holds this ball's name. The return creates the next ball, advances the shared
 * counter, then fades this ball out and destroys it.
 */
#include "game/ball_script.h"

#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/ball_border_script.h"
#include "game/ball_sounds.h"
#include "game/ball_start.h"
#include "game/ground_script.h"
#include "game/wall_script.h"
#include "state/exchange.h"
#include "state/play_handoffs.h"
#include "state/random_number.h"

ENGINE_BEHAVIOUR(BallScript);

namespace {

constexpr int kDots = 20;
constexpr float kFloorTop = -4.2f;  // world y of the floor's surface
// A ball whose centre is this close above the floor is lying on the ground.
constexpr float kOnTheGround = 1.0f;
// The nudge: a small hop away from the hoop's centre, so the ball rolls off the rim or the
// board outwards and lands.
constexpr float kNudgeSide = 1.5f;
constexpr float kNudgeUp = 1.5f;

std::string DotName(int j) { return "t" + std::to_string(j); }

}  // namespace

float BallScript::GetRandomNumber(double minimum, double maximum) { return RandomNumberNow(minimum, maximum); }

bool BallScript::MayThrow() const {
  return !isClicked && Exchange::GameMode == 0 && GroundScript::ads_result == 0 && WallScript::ads_result == 0;
}

engine::Vec3 BallScript::PointerWorld() const {
  engine::Camera& camera = scene().camera();
  // The z passed in is the ball's distance from the camera along z, so the point is asked for at
  // the ball's depth.
  engine::Vec2 p = engine().input().pointerPosition();
  return camera.ScreenToWorldPoint({p.x, p.y, object().position().z - camera.position.z});
}

// Must agree with the name ReturnBall gives the next ball after raising the counter: at counter 3
// both say "ball3".
std::string BallScript::WaitingName() {
  return Exchange::counter == 0 ? std::string("ball") : "ball" + std::to_string(Exchange::counter);
}

void BallScript::OnPointerDown() {
  if (!MayThrow()) return;
  pointer_held_ = true;
  PressAt(PointerWorld());
}

void BallScript::OnPointerDrag() { DragTo(PointerWorld()); }

void BallScript::OnPointerUp() {
  // Cleared without asking MayThrow, so the hold ends even when the release is refused.
  pointer_held_ = false;
  ReleaseAt(PointerWorld());
}

void BallScript::PressAt(engine::Vec3 world) {
  if (!MayThrow()) return;
  startPos = world;
  dim_ball = 2 * object().localScale().x;
  engine::Show(scene(), "trajectory");
  engine::Vec3 at = object().position();
  // All dots gather on the ball, so none is left where an earlier aim put it.
  for (int j = 1; j <= kDots; ++j)
    if (engine::Object* dot = scene().Find(DotName(j))) dot->SetLocalPosition({at.x, at.y, 1});
}

void BallScript::DragTo(engine::Vec3 p) {
  if (!MayThrow()) return;
  // The preview runs opposite to the pull: dragging down makes a positive and the dots rise,
  // dragging right makes b positive and they go left. A pull 4 units straight down gives a =
  // 5.112; the height gained is about 5.22 at dot 6 (t = 2) and 5.12 at dot 7, so the falling part
  // starts at dot 7.
  float a = (startPos.y - p.y) * 1.278f;
  float b = (p.x - startPos.x) * 1.278f;
  float top = -1000;
  int fall = 0;
  // Of the falling part, two dots always show; the rest shorten by one per 100 points.
  int shortened = 20 - static_cast<int>(Exchange::current_score / 100.0f);
  uint8_t alpha = Exchange::ghost ? 155 : 255;
  for (int j = 1; j <= kDots; ++j) {
    float t = j / 3.0f;
    float y = a * t - 1.25f * t * t + dim_ball + startPos.y;
    float x = startPos.x + dim_ball - b * t;
    int limit;
    if (y > top) {
      top = y;
      fall = 0;
      limit = 20;
    } else {
      ++fall;
      // The limit is a dot's number, not a count of falling dots. At 250 points shortened is 20 -
      // 2 = 18, which hides dots 19 and 20 when they are at least the third to fall.
      limit = fall < 3 ? 20 : shortened;
    }
    engine::Object* dot = scene().Find(DotName(j));
    if (!dot) continue;
    if (j > limit) {
      dot->SetLocalScale({0, 0, 0});
    } else {
      dot->SetLocalScale({2.1f, 2.1f, 2.1f});
      dot->SetLocalPosition({x, y, 1});
      if (dot->sprite()) dot->sprite()->SetColor32({255, 255, 255, alpha});
    }
  }
}

void BallScript::ReleaseAt(engine::Vec3 world) {
  if (!MayThrow()) return;
  isClicked = true;
  BallBorderScript::stopAnimation = true;
  engine::Hide(scene(), "trajectory");
  engine::RigidBody* body = object().rigidbody();
  if (!body) return;
  // A waiting ball made by ReturnBall is held kinematic; the hold is lifted before the force is
  // applied.
  body->SetKinematic(false);
  // With factor at 200, a pull of (1, -2) gives a force of (-200, 400), up and to the left as the
  // dots showed.
  engine::Vec3 d = world - startPos;
  // A force for one physics step: the ball leaves at factor x step / mass per unit of drag.
  body->AddForce({-d.x * factor, -d.y * factor});
  body->AddTorque(-55);
}

void BallScript::FixedUpdate() {
  // ball_transparency remembers the look last applied, so the colour is written only on a change
  // and does not override ReturnBall's fade at every step.
  if (engine::Sprite* sprite = object().sprite()) {
    if (Exchange::ghost && !ball_transparency) {
      ball_transparency = true;
      sprite->SetColor32({255, 255, 255, 135});
    } else if (!Exchange::ghost && ball_transparency) {
      ball_transparency = false;
      sprite->SetColor32({255, 255, 255, 255});
    }
  }
  // Only the ball named in the request takes it, and clearing the name uses it up. In game mode 2
  // it is used up without a return.
  if (play::Main::reset == object().name()) {
    play::Main::reset = "";
    if (first_bouncy && Exchange::GameMode != 2) {
      first_bouncy = false;
      StartRoutine(ReturnBall());
    }
  }
  WatchForRest();
}

void BallScript::OnCollisionEnter(engine::Object& other) {
  if (engine::RigidBody* body = object().rigidbody()) ball_sounds::Knock(scene(), other.name(), body->velocity());
}

void BallScript::WatchForRest() {
  engine::RigidBody* body = object().rigidbody();
  // Paused or over, the ball stays where it lies: the nudge waits for the game to run.
  if (!isClicked || !first_bouncy || Exchange::GameMode != 0 || !body || body->isKinematic()) {
    rest_seconds_ = 0;
    return;
  }
  engine::Vec2 v = body->velocity();
  engine::Vec3 at = object().position();
  // The limit is -4.2 + 1 = -3.2: a ball whose centre is at or below that counts as lying on the
  // ground and gets no nudge.
  bool still = engine::Hypot(v.x, v.y) < kRestSpeed && at.y > kFloorTop + kOnTheGround;
  rest_seconds_ = still ? rest_seconds_ + static_cast<float>(engine().options().physics_step) : 0;
  if (rest_seconds_ < kRestSeconds) return;
  // Counting starts afresh, so a ball that settles again off the ground gets another nudge after a
  // further kRestSeconds.
  rest_seconds_ = 0;
  engine::Object* ring = scene().Find("ring");
  // Left of the ring's centre the hop goes left; otherwise, or with no ring in the scene, it goes
  // right.
  float outwards = ring && at.x < ring->position().x ? -1.0f : 1.0f;
  body->SetVelocity({outwards * kNudgeSide, kNudgeUp});
  engine::Debug("ball at rest, nudged: " + object().name());
}

engine::Routine BallScript::ReturnBall() {
  float v = scene().camera().orthographicSize;
  // h is v widened by the screen's aspect: v = 5 on a 1920 x 1080 screen gives about 8.9.
  float h = v * engine().screen_width() / static_cast<float>(engine().screen_height());
  engine::Object* next =
      scene().Instantiate("prefabs/ball" + std::to_string(Exchange::current_ball), object().parent());
  if (next && next->rigidbody()) next->rigidbody()->SetKinematic(true);
  ++Exchange::counter;
  if (next) {
    next->SetName("ball" + std::to_string(Exchange::counter));
    next->SetPosition(BallStart(h, v, GetRandomNumber));
  }
  if (engine::Object* border = object().FindChild("ball_border")) scene().Destroy(border);
  if (next)
    if (engine::Object* border = next->FindChild("ball_border"))
      if (border->sprite()) border->sprite()->SetColor({1, 1, 1, 1});
  // The flag is shared by all balls and was set at the release. A blink routine ends for good once
  // it sees it set, so it is cleared here, before the first wait, for the next ball's outline.
  BallBorderScript::stopAnimation = false;
  if (next) Exchange::ball_coordinate = next->position();
  float alpha = 1;
  while (true) {
    if (engine::Sprite* sprite = object().sprite()) sprite->SetColor({1, 1, 1, alpha});
    co_await engine::NextFrame{};
    // The fade counts frames, not seconds: about 50 of them from opaque to gone.
    alpha -= 0.02f;
    if (alpha < 0) {
      scene().Destroy(&object());
      co_return;
    }
  }
}
