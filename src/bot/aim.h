#pragma once
// How the bot's throws are drawn: a drag that sends the ball through the hoop, or a wild
// one. All in world units; the ball leaves at `speed_per_drag` units a second for each unit
// of drag, against it (the slingshot), and then falls under gravity.
#include <cstdint>
#include <random>

#include "engine/math.h"

namespace bot {

// The bot's dice: a 32-bit Mersenne twister (the same numbers on every machine) and a
// uniform draw in [lo, hi) made from its words alone.
class Dice {
 public:
  explicit Dice(uint32_t seed) : twister_(seed) {}
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (twister_() / 4294967296.0); }
  bool Chance(double p) { return Uniform(0, 1) < p; }
  // About normal, mean 0 and deviation 1 (the sum of four uniform draws).
  double Bell() { return (Uniform(0, 1) + Uniform(0, 1) + Uniform(0, 1) + Uniform(0, 1) - 2) * 1.7320508; }
  int Pick(int n) { return static_cast<int>(Uniform(0, n)); }

 private:
  std::mt19937 twister_;
};

struct Launch {
  float speed_per_drag = 4;  // the ball's speed for one unit of drag
  float gravity = 24.525f;   // downward, units a second squared
  float step = 0.02f;        // the physics step: the stepped flight falls behind by step x g x t / 2
};

// The drag that sends a ball from `from` through `to` after `seconds` of flight.
engine::Vec2 DragThrough(engine::Vec2 from, engine::Vec2 to, float seconds, const Launch& launch);

// Where the ball is after `seconds` of a throw with this drag (the stepped flight's path).
engine::Vec2 FlightAt(engine::Vec2 from, engine::Vec2 drag, float seconds, const Launch& launch);

}  // namespace bot
