#pragma once
// The ground: a ball that lands on it without scoring costs a life.
#include "game/life_twin.h"

class GroundScript : public LifeTwin {
 public:
  static inline int ads_result = 0;  // 0 nothing, 2 an extra life is due, 3 a video is pending
  static inline engine::ObjectId asker = 0;  // the ground that asked for that video
  static const TwinTable kTable;
  GroundScript() : LifeTwin(kTable) {}
};
