#include "bot/aim.h"

namespace bot {

engine::Vec2 DragThrough(engine::Vec2 from, engine::Vec2 to, float seconds, const Launch& launch) {
  const float t = seconds, g = launch.gravity;
  // The stepped flight lags the curve by step x g x t / 2: a little more speed upwards
  // makes up for it.
  const float vx = (to.x - from.x) / t;
  const float vy = (to.y - from.y) / t + g * t / 2 + launch.step * g / 2;
  return {-vx / launch.speed_per_drag, -vy / launch.speed_per_drag};
}

engine::Vec2 FlightAt(engine::Vec2 from, engine::Vec2 drag, float seconds, const Launch& launch) {
  const float t = seconds, g = launch.gravity;
  const float vx = -drag.x * launch.speed_per_drag, vy = -drag.y * launch.speed_per_drag;
  return {from.x + vx * t, from.y + vy * t - g * t * t / 2 - launch.step * g * t / 2};
}

}  // namespace bot
