#pragma once
// The shops' controllers, as far as other screens reach them: the rewarded-video result
// that the ad service writes for each of them.
#include "engine/behaviour.h"

class Balls_Shop : public engine::Behaviour {
 public:
  static inline int ads_result = 0;  // 1: 15 pt are due to this screen
};
class Playfield : public engine::Behaviour {
 public:
  static inline int ads_result = 0;
};
class Borders_Shop : public engine::Behaviour {
 public:
  static inline int ads_result = 0;
};
class Upgrades : public engine::Behaviour {
 public:
  static inline int ads_result = 0;
};
