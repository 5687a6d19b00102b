#pragma once
// A ball: pressed, dragged and released to throw it.
#include "engine/behaviour.h"

class BallScript : public engine::Behaviour {
 public:
  static inline bool first_sensor = false;  // something entered "scores_collider2" in this run
};
