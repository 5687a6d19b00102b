#include "game/ball_start.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/components.h"
#include "engine/object.h"

engine::Vec3 BallStart(float h, float v, float (*random)(double minimum, double maximum)) {
  float x = random(0, h * 0.625f + h * 0.266f) - h * 0.266f;
  float y = random(-0.5, v - 2);
  return {x, y, 0};
}

bool ShownWhole(engine::Object& ball, const engine::Camera& camera, float h, float v) {
  const engine::Vec3 at = ball.position();
  const engine::Vec3 scale = ball.lossyScale();
  // Half the ball's size: its collider's, else its centre alone.
  float half_w = 0, half_h = 0;
  if (!ball.colliders().empty()) {
    const engine::Collider& c = ball.colliders().front();
    const bool circle = c.shape == engine::ColliderShape::Circle;
    half_w = (circle ? c.radius : c.size.x * 0.5f) * std::abs(scale.x);
    half_h = (circle ? c.radius : c.size.y * 0.5f) * std::abs(scale.y);
  }
  const float dx = at.x - camera.position.x, dy = at.y - camera.position.y;
  // Not finite, a comparison is false and the ball counts as not shown.
  return std::abs(dx) + half_w <= h && std::abs(dy) + half_h <= v;
}
