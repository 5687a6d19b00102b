#pragma once
// The main menu's controller. It also hosts operations the other screens share: the
// save file and the fields the game scene hands between its behaviours.
#include <string>

#include "engine/behaviour.h"
#include "state/start_value.h"

class Main : public engine::Behaviour {
 public:
  static int ads_result;     // 1: 15 pt are due to the main menu
  static std::string reset;  // the ball that is to be returned for the next throw
  static std::string ring;   // the last object that touched the rim

  static void SaveData();
  static void LoadData();
};

inline int Main::ads_result = StartValue(Main::ads_result, 0);
inline std::string Main::reset = StartValue(Main::reset, "");
inline std::string Main::ring = StartValue(Main::ring, "");
