#pragma once
// What the game scene's behaviours hand each other during a throw: the ball to return,
// the last object on the rim, and the scoring sensors' record. Each owner's controller
// takes its fields from here (`class Main : ..., public play::Main`), so `Main::reset`
// names the same field above and `play::Main::reset` below.
#include <array>
#include <string>

#include "state/start_value.h"

namespace play {

struct Main {
  static std::string reset;  // the ball that is to be returned for the next throw
  static std::string ring;   // the last object that touched the rim
};

struct ScoresScript {
  static std::string name_;                      // last object into "scores_collider2"
  static std::string score_string;               // last ball that scored, landed or hit a wall
  static std::string points_collider;            // last object into the three-point zone
  static int points_tobonus;                     // progress towards the next bonus draw
  static std::array<int, 5> freq_tobonus;        // shots since the last draw, by kind
  static std::array<std::string, 5> bonus_list;  // indicator name per bonus code
};

inline std::string Main::reset = StartValue(Main::reset, "");
inline std::string Main::ring = StartValue(Main::ring, "");
inline std::string ScoresScript::name_ = StartValue(ScoresScript::name_, "");
inline std::string ScoresScript::score_string = StartValue(ScoresScript::score_string, "");
inline std::string ScoresScript::points_collider = StartValue(ScoresScript::points_collider, "");
inline int ScoresScript::points_tobonus = StartValue(ScoresScript::points_tobonus, 0);
inline std::array<int, 5> ScoresScript::freq_tobonus = StartValue(ScoresScript::freq_tobonus, {});
inline std::array<std::string, 5> ScoresScript::bonus_list = StartValue(ScoresScript::bonus_list, {});

}  // namespace play
