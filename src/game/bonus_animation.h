#pragma once
// The timers on the bonus indicators of the bonus bar. Double points, triple points and
// the ghost ball fade their indicator out, one alpha step in 255, over the bonus's
// duration; the wall fades by a step per counted shot. When a bonus ends its flag is
// cleared, its indicator goes and the indicators to its right close the gap.
#include "engine/behaviour.h"
#include "engine/routine.h"
#include "state/play_flags.h"

namespace engine {
class Scene;
}

// What the three timed bonuses share. Each kind has its own class-level `seconds` and
// `start` (state/play_flags.h), written by the scoring when it creates an indicator of
// that kind.
template <class Kind>
class TimedBonus : public engine::Behaviour {
 public:
  bool play = false;  // this indicator's fade has started

  void Update() override;
  // Fades the indicator, a step every `seconds` while the timers run, then ends the bonus.
  engine::Routine AlphaAnimation(float seconds);
};

class BonusAnimation0 : public TimedBonus<BonusAnimation0>, public play::BonusAnimation0 {  // double points
 public:
  static constexpr int kCode = 0;
  static constexpr const char* kLogName = "x2";
};

class BonusAnimation1 : public TimedBonus<BonusAnimation1>, public play::BonusAnimation1 {  // triple points
 public:
  static constexpr int kCode = 1;
  static constexpr const char* kLogName = "x3";
};

class BonusAnimation2 : public TimedBonus<BonusAnimation2>, public play::BonusAnimation2 {  // ghost ball
 public:
  static constexpr int kCode = 4;
  static constexpr const char* kLogName = "ghost";
};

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
