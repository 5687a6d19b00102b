#pragma once
// A wall: a ball that hits it without scoring costs a life.
#include "game/life_twin.h"
#include "state/ad_results.h"
#include "state/play_flags.h"

// Its result field is state/ad_results.h's, its asker state/play_flags.h's.
class WallScript : public LifeTwin, public ad_results::WallScript, public play::WallScript {
 public:
  static const TwinTable kTable;
  WallScript() : LifeTwin(kTable) {}
};
