#pragma once
// A wall: a ball that hits it without scoring costs a life.
#include "engine/behaviour.h"

class WallScript : public engine::Behaviour {
 public:
  static inline int ads_result = 0;  // 0 nothing, 2 an extra life is due, 3 a video is pending
};
