#pragma once
// The ground: a ball that lands on it without scoring costs a life.
#include "game/life_twin.h"
#include "state/ad_results.h"
#include "state/play_flags.h"

// Its result field is state/ad_results.h's, its asker state/play_flags.h's.
class GroundScript : public LifeTwin, public ad_results::GroundScript, public play::GroundScript {
 public:
  static const TwinTable kTable;
  GroundScript() : LifeTwin(kTable) {}
};
