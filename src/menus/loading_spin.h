#pragma once
// The ball of the "Loading ads" overlay turns while the overlay is up, so a player waiting
// for a video sees the game is alive. It stands still while hidden, which costs no redraw.
#include "engine/behaviour.h"

class LoadingSpin : public engine::Behaviour {
 public:
  static constexpr float kDegreesPerSecond = -300;  // clockwise, a little under a turn a second
  void Update() override;
};
