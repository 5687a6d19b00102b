#pragma once
// The blinking outline of the ball that waits for its throw.
#include "engine/behaviour.h"
#include "state/play_flags.h"

// Its stopAnimation is state/play_flags.h's.
class BallBorderScript : public engine::Behaviour, public play::BallBorderScript {
 public:
  // The blink: the outline's alpha falls from 1 by 0.01 a frame until it is below 0.45,
  // rises by 0.01 a frame back to 1 and falls again, 112 frames a cycle, until
  // stopAnimation is set; then the outline goes invisible and the routine ends.
  engine::Routine BallBorderAnimation();

  void Start() override;

  float alpha = 1;
  bool return_ = false;  // the alpha is rising
};
