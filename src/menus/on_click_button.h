#pragma once
// The behaviours on the pressable scene objects. A click puts the object's name into the
// one click slot, Exchange::button_clicked, and plays the click sound; the scene's
// controllers act on the name in their next frame update (see menus/clicks.h for their
// side).
//
// OnClickButton clicks on the press itself. OnTapButton sits on what lies on a carousel
// that the finger also swipes (a shop's item buttons and arrows): there the click is the
// release, and only when the finger stayed within a finger's width of where it pressed;
// a press that travels farther is a swipe and never a click.
#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

// Records the click of the object: its name in the slot, and the click sound.
void RecordClick(engine::Object& object);

// How far, in screen pixels, a press may travel and still be a tap: about a finger's
// width, the same share of the screen's shorter side on every screen.
float TapSlop(const engine::Engine& engine);

class OnClickButton : public engine::Behaviour {
 public:
  void OnPointerDown() override;
};

class OnTapButton : public engine::Behaviour {
 public:
  void OnPointerDown() override;
  void OnPointerDrag() override;
  void OnPointerUp() override;

 private:
  // Whether the pointer is still within the slop of the press.
  bool Near() const;

  bool tapping_ = false;  // pressed here and not yet moved beyond the slop
  engine::Vec2 pressed_at_;
};
