#pragma once
// The three scoring sensors at the hoop.
#include <array>
#include <string>

#include "engine/behaviour.h"

class ScoresScript : public engine::Behaviour {
 public:
  static inline std::string name_;            // last object into "scores_collider2"
  static inline std::string score_string;     // last ball that scored, landed or hit a wall
  static inline std::string points_collider;  // last object into the three-point zone
  static inline int points_tobonus = 0;       // progress towards the next bonus draw
  static inline std::array<int, 5> freq_tobonus{};        // shots since the last draw, by kind
  static inline std::array<std::string, 5> bonus_list{};  // indicator name per bonus code
};
