#pragma once
// The blinking outline of the ball that waits for its throw.
#include "engine/behaviour.h"

class BallBorderScript : public engine::Behaviour {
 public:
  static inline bool stopAnimation = false;  // every outline stops blinking and hides
};
