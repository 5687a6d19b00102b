#pragma once
// A wall: a ball that hits it without scoring costs a life.
#include "game/life_twin.h"
#include "state/ad_results.h"
#include "state/start_value.h"

// Its result field is state/ad_results.h's.
class WallScript : public LifeTwin, public ad_results::WallScript {
 public:
  static engine::ObjectId asker;  // the wall that asked for that video
  static const TwinTable kTable;
  WallScript() : LifeTwin(kTable) {}
};

inline engine::ObjectId WallScript::asker = StartValue(WallScript::asker, 0);
