#pragma once
// The timers on the bonus indicators of the bonus bar.
#include "engine/behaviour.h"

class BonusAnimation0 : public engine::Behaviour {  // double points
 public:
  static inline float seconds = 0;  // wait between two fade steps
  static inline bool start = false; // a new indicator of this kind is to start its fade
};
class BonusAnimation1 : public engine::Behaviour {  // triple points
 public:
  static inline float seconds = 0;
  static inline bool start = false;
};
class BonusAnimation2 : public engine::Behaviour {  // ghost ball
 public:
  static inline float seconds = 0;
  static inline bool start = false;
};
class WallBonusAnimation : public engine::Behaviour {
 public:
  static inline int times = 12;          // counted shots left, plus one
  static inline int space = 0;           // alpha taken off per counted shot, out of 255
  static inline bool wall_anim = false;  // a shot has been counted and not yet handled
};
