#pragma once
// The ground: a ball that lands on it without scoring costs a life.
#include "game/life_twin.h"
#include "state/start_value.h"

class GroundScript : public LifeTwin {
 public:
  static int ads_result;          // 0 nothing, 2 an extra life is due, 3 a video is pending
  static engine::ObjectId asker;  // the ground that asked for that video
  static const TwinTable kTable;
  GroundScript() : LifeTwin(kTable) {}
};

inline int GroundScript::ads_result = StartValue(GroundScript::ads_result, 0);
inline engine::ObjectId GroundScript::asker = StartValue(GroundScript::asker, 0);
