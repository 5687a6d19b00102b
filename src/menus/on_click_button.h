#pragma once
// The behaviour on every pressable scene object. A press on the object's collider puts
// the object's name into the one click slot, Exchange::button_clicked, and plays the
// click sound; the scene's controllers act on the name in their next frame update (see
// menus/clicks.h for their side).
#include "engine/behaviour.h"

class OnClickButton : public engine::Behaviour {
 public:
  // The press itself, not the release, is the click.
  void OnPointerDown() override;
};
