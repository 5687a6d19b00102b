#pragma once
// The main menu's controller. It also hosts operations the other screens share: the
// save file and the fields the game scene hands between its behaviours.
#include <string>

#include "engine/behaviour.h"

class Main : public engine::Behaviour {
 public:
  static inline int ads_result = 0;     // 1: 15 pt are due to the main menu
  static inline std::string reset;      // the ball that is to be returned for the next throw
  static inline std::string ring;       // the last object that touched the rim

  static void SaveData();
  static void LoadData();
};
