#pragma once
// The ground: a ball that lands on it without scoring costs a life.
#include "game/life_twin.h"
#include "state/ad_results.h"
#include "state/start_value.h"

// Its result field is state/ad_results.h's.
class GroundScript : public LifeTwin, public ad_results::GroundScript {
 public:
  static engine::ObjectId asker;  // the ground that asked for that video
  static const TwinTable kTable;
  GroundScript() : LifeTwin(kTable) {}
};

inline engine::ObjectId GroundScript::asker = StartValue(GroundScript::asker, 0);
