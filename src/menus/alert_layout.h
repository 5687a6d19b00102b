#pragma once
// The alert dialog keeps its buttons tidy: with yes and the third button hidden (a plain
// message with its "OK"), the one button left moves to the middle, and goes back to its
// slot on the right when an offer shows yes again. Every screen's dialog has it, whatever
// names its buttons were given there.
#include "engine/behaviour.h"

class AlertLayout : public engine::Behaviour {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Object* yes_ = nullptr;
  engine::Object* first_ = nullptr;
  engine::Object* no_ = nullptr;
  float no_slot_x_ = 0;
};
