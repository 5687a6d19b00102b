#pragma once
// The game scene's controller.
#include "engine/behaviour.h"

class GameScript : public engine::Behaviour {
 public:
  static inline bool loadAd = false;  // the game is over and an interstitial is to be requested
  static inline int ads_mode = 0;     // who answers the extra-life dialog: 0 ground, 1 wall
};
