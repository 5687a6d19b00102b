// What the benchmarks of the game's screens share: a headless engine on the game's own
// assets with a fresh shared state, and a player's hand on it (a press, a drag, a throw).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "state/exchange.h"

namespace bench_support {

// A headless run at 60 frames a second in its own folder under the system's temporary
// one (`name`), drawing offscreen or not at all.
inline engine::EngineOptions HeadlessOptions(const std::string& name, bool render, int width = 1280, int height = 720) {
  const auto dir = std::filesystem::temp_directory_path() / name;
  engine::EngineOptions o;
  o.assets_dir = SLINGHOOPS_ASSETS;
  o.data_dir = (dir / "data").string();
  o.cache_dir = (dir / "cache").string();
  o.headless = true;
  o.render = render;
  o.width = width;
  o.height = height;
  o.fixed_dt = 1.0 / 60;
  return o;
}

// The engine over those options, the shared state as a first start has it.
inline std::unique_ptr<engine::Engine> MakeEngine(const engine::EngineOptions& o) {
  auto e = std::make_unique<engine::Engine>(o);
  Exchange::ResetToDefaults(e->clock().Now());
  return e;
}

// One pointer event at a point of the world, and the frame that takes it.
inline void Pointer(engine::Engine& e, engine::PointerAction action, engine::Vec2 world) {
  engine::Vec3 s = e.scene()->camera().WorldToScreenPoint({world.x, world.y, 0});
  engine::InputEvent ev;
  ev.action = action;
  ev.screen = {s.x, s.y};
  e.QueueInput(ev);
  e.Frame();
}

// A button pressed and let go where it stands.
inline void Tap(engine::Engine& e, const std::string& object) {
  engine::Vec2 at = e.scene()->Find(object)->position().xy();
  Pointer(e, engine::PointerAction::Down, at);
  Pointer(e, engine::PointerAction::Up, at);
}

// The waiting ball thrown as a player does: press, drag, release.
inline engine::Object* ThrowBall(engine::Engine& e) {
  engine::Object* ball = e.scene()->Find("ball");
  engine::Vec2 at = ball->position().xy();
  Pointer(e, engine::PointerAction::Down, at);
  Pointer(e, engine::PointerAction::Move, {at.x + 1, at.y - 2.2f});
  Pointer(e, engine::PointerAction::Up, {at.x + 1, at.y - 2.2f});
  return ball;
}

// Keeps a thrown ball in the air: back up before it reaches the floor, clear of the hoop.
inline void KeepInFlight(engine::Object* ball) {
  if (ball->position().y < -3) {
    ball->SetPosition({2, 0, 0});
    ball->rigidbody()->SetVelocity({-6, 9});
  }
}

}  // namespace bench_support
