/*
 * Finds how near a touch came to an object and whether that object takes presses. The reach is
 * measured in screen pixels but the nearest point in world units, so the two must be brought into
 * one space before they are compared. Nothing here keeps state.
 */
#include "engine/finger_reach.h"

#include <algorithm>
#include <cmath>

#include "engine/components.h"
#include "engine/object.h"

namespace engine {

namespace {
constexpr float kReachShare = 0.06f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
}  // namespace

// A 1280 by 720 screen gives 0.06 * 720 = 43.2 pixels, whichever way it is turned.
float FingerReach(int screen_width, int screen_height) {
  return kReachShare * static_cast<float>(std::min(screen_width, screen_height));
}

Vec2 NearestPointOf(const Object& o, const Collider& c, Vec2 world) {
  Vec3 s = o.lossyScale();
  Vec3 origin = o.position();
  if (c.shape == ColliderShape::Circle) {
    // Circles keep their shape under uneven scale, as the hit test has them.
    float r = c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
    Vec3 centre = o.TransformPoint({c.offset().x, c.offset().y, 0});
    float dx = world.x - centre.x, dy = world.y - centre.y, d = std::sqrt(dx * dx + dy * dy);
    // This also catches d = 0, so the division below is safe from it.
    if (d <= r) return world;
    return {centre.x + dx * r / d, centre.y + dy * r / d};
  }
  // A box (a polygon by its bounds), in the object's own frame.
  Vec2 lo{-c.size.x * 0.5f, -c.size.y * 0.5f}, hi{c.size.x * 0.5f, c.size.y * 0.5f};
  if (c.shape == ColliderShape::Polygon && !c.points.empty()) {
    lo = hi = c.points.front();
    for (Vec2 p : c.points) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  }
  // Undoes the object's turn, then its scale, then the collider's offset, so the clamp works on an
  // upright box. The offset goes back on before TransformPoint.
  float a = -o.rotation() * kDegrees;
  float dx = world.x - origin.x, dy = world.y - origin.y;
  float lx = (dx * Cos(a) - dy * Sin(a)) / s.x - c.offset().x;
  float ly = (dx * Sin(a) + dy * Cos(a)) / s.y - c.offset().y;
  // std::clamp needs its bounds in order, and a negative size puts lo above hi.
  lx = std::clamp(lx, std::min(lo.x, hi.x), std::max(lo.x, hi.x)) + c.offset().x;
  ly = std::clamp(ly, std::min(lo.y, hi.y), std::max(lo.y, hi.y)) + c.offset().y;
  Vec3 back = o.TransformPoint({lx, ly, 0});
  return {back.x, back.y};
}

bool IsButton(Object& o) {
  if (o.behaviours().empty()) return false;
  Vec3 s = o.lossyScale();
  if (s.x == 0 || s.y == 0) return false;
  return std::any_of(o.colliders().begin(), o.colliders().end(), [](const Collider& c) { return c.ui; });
}

// all_of holds for an empty list, so an object with neither behaviours nor colliders passes too.
bool OnlyBlocks(Object& o) {
  return o.behaviours().empty() &&
         std::all_of(o.colliders().begin(), o.colliders().end(), [](const Collider& c) { return c.ui; });
}

}  // namespace engine
