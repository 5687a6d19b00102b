#pragma once
// The timers on the bonus indicators of the bonus bar. Double points, triple points and
// the ghost ball fade their indicator out, one alpha step in 255, over the bonus's
// duration; the wall fades by a step per counted shot. When a bonus ends its flag is
// cleared, its indicator goes and the indicators to its right close the gap.
#include "engine/behaviour.h"
#include "engine/routine.h"
#include "state/play_flags.h"
#include "state/start_value.h"

namespace engine {
class Scene;
}

// What the three timed bonuses share. Each kind keeps its own class-level `seconds` and
// `start`, written by the scoring when it creates an indicator of that kind.
template <class Kind>
class TimedBonus : public engine::Behaviour {
 public:
  bool play = false;  // this indicator's fade has started

  void Update() override;
  // Fades the indicator, a step every `seconds` while the timers run, then ends the bonus.
  engine::Routine AlphaAnimation(float seconds);
};

class BonusAnimation0 : public TimedBonus<BonusAnimation0> {  // double points
 public:
  static float seconds;  // wait between two fade steps
  static bool start;     // a new indicator of this kind is to start its fade
  static constexpr int kCode = 0;
  static constexpr const char* kLogName = "x2";
};

inline float BonusAnimation0::seconds = StartValue(BonusAnimation0::seconds, 0);
inline bool BonusAnimation0::start = StartValue(BonusAnimation0::start, false);
class BonusAnimation1 : public TimedBonus<BonusAnimation1> {  // triple points
 public:
  static float seconds;
  static bool start;
  static constexpr int kCode = 1;
  static constexpr const char* kLogName = "x3";
};

inline float BonusAnimation1::seconds = StartValue(BonusAnimation1::seconds, 0);
inline bool BonusAnimation1::start = StartValue(BonusAnimation1::start, false);
class BonusAnimation2 : public TimedBonus<BonusAnimation2> {  // ghost ball
 public:
  static float seconds;
  static bool start;
  static constexpr int kCode = 4;
  static constexpr const char* kLogName = "ghost";
};

inline float BonusAnimation2::seconds = StartValue(BonusAnimation2::seconds, 0);
inline bool BonusAnimation2::start = StartValue(BonusAnimation2::start, false);

// Its times, space and wall_anim are state/play_flags.h's.
class WallBonusAnimation : public engine::Behaviour, public play::WallBonusAnimation {
 public:
  bool first = true;  // the next counted shot is this indicator's first

  void Update() override;
  // One counted shot: the first is swallowed, the others fade the indicator, and the
  // last one takes the wall down.
  void WallAnimation();
};

// Raises or lowers the wall "muro_bonus" to a scale, over a quarter of a second.
void MoveWall(engine::Scene& scene, float scale);
