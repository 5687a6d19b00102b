#pragma once
// Aiming at a desk, through the same throw as the pointer's: the arrow keys or a
// gamepad's left stick pull the waiting ball as a drag from its centre would, while the
// dots show the flight, and the space bar or the pad's A button lets it go.
//
// The keys: left and right turn the throw (left turns it anticlockwise, towards the left
// of the screen), up and down make the pull longer and shorter. The stick is the pull
// itself: pushed away from where the ball is to fly, as far as the pull is long. The
// first key of a ball shows the aim, from where the last ball's was; the throw needs a
// second press, so no ball flies before its dots were seen. A press of the pointer on the
// ball takes over the aim until it lets go.
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object.h"

class BallScript;

class DeskAim : public engine::Behaviour {
 public:
  static constexpr float kTurnDegreesPerSecond = 60;
  static constexpr float kPullPerSecond = 2;  // world units of pull a second
  static constexpr float kShortestPull = 0.2f, kLongestPull = 4;
  // The stick at its rim pulls this far.
  static constexpr float kStickPull = kLongestPull;

  // The aim: where the ball is to fly, in degrees anticlockwise from the right, and the
  // pull's length in world units. At first up and to the left, towards the hoop.
  float angle = 120;
  float pull = 2.5f;

  void Update() override;

  // The drag the aim stands for: from the ball's centre by this much.
  engine::Vec2 Pull() const;

 private:
  engine::ObjectId aiming_ = 0;  // the ball whose aim shows, 0 for none
};
