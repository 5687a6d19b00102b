#pragma once
// A ball: pressed, dragged and released to throw it like a slingshot, while twenty dots
// preview the flight. Once it has landed it brings the next ball and fades out.
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "state/play_flags.h"

// Its first_sensor is state/play_flags.h's.
class BallScript : public engine::Behaviour, public play::BallScript {
 public:
  // A ball that was thrown and has stood still this long, off the ground, without being
  // returned (on the rim, on top of the backboard) gets a nudge that rolls it off.
  static constexpr float kRestSeconds = 1.5f;
  static constexpr float kRestSpeed = 0.2f;  // world units a second

  float factor = 200;              // force per world unit of drag
  engine::Vec3 startPos;           // world position of the pointer at the press
  float dim_ball = 0;              // twice the ball's local scale x, taken at the press
  bool isClicked = false;          // thrown: no further press, drag or release
  bool first_bouncy = true;        // the return has not started yet
  bool ball_transparency = false;  // the ghost look is on

  void OnPointerDown() override;
  void OnPointerDrag() override;
  void OnPointerUp() override;
  void FixedUpdate() override;
  void OnCollisionEnter(engine::Object& other) override;

  // The throw from a pull of the pointer or of the keys (DeskAim): pressed at a world
  // point, dragged to another (the dots show the flight) and let go there. Each does
  // nothing unless the ball may be thrown.
  void PressAt(engine::Vec3 world);
  void DragTo(engine::Vec3 world);
  void ReleaseAt(engine::Vec3 world);
  // The ball waits for its throw and the game lets it be thrown.
  bool MayThrow() const;
  // The pointer holds the ball: it aims, and nothing else does.
  bool pointer_held() const { return pointer_held_; }
  // The name of the ball that waits for its throw: "ball" in a new game before the first
  // return, else "ball" followed by the counter.
  static std::string WaitingName();

  // Brings the next ball to a random start and fades this one out.
  engine::Routine ReturnBall();

  static float GetRandomNumber(double minimum, double maximum);

  // Seconds this thrown ball has been standing still off the ground.
  float rest_seconds() const { return rest_seconds_; }

 private:
  engine::Vec3 PointerWorld() const;
  void WatchForRest();

  float rest_seconds_ = 0;
  bool pointer_held_ = false;
};
