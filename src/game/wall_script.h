#pragma once
// A wall: a ball that hits it without scoring costs a life.
#include "game/life_twin.h"

class WallScript : public LifeTwin {
 public:
  static inline int ads_result = 0;  // 0 nothing, 2 an extra life is due, 3 a video is pending
  static inline engine::ObjectId asker = 0;  // the wall that asked for that video
  static const TwinTable kTable;
  WallScript() : LifeTwin(kTable) {}
  // The wall's name for the earned-life flag.
  bool& received_adresult = receive_adresult;
};
