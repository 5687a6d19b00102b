#pragma once
// A wall: a ball that hits it without scoring costs a life.
#include "game/life_twin.h"
#include "state/start_value.h"

class WallScript : public LifeTwin {
 public:
  static int ads_result;          // 0 nothing, 2 an extra life is due, 3 a video is pending
  static engine::ObjectId asker;  // the wall that asked for that video
  static const TwinTable kTable;
  WallScript() : LifeTwin(kTable) {}
};

inline int WallScript::ads_result = StartValue(WallScript::ads_result, 0);
inline engine::ObjectId WallScript::asker = StartValue(WallScript::asker, 0);
