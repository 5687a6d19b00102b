/*
 * Start finds the buttons once by name prefix and keeps the no button's x as its slot; LateUpdate
 * then picks the middle or that slot from the scales of the other two.
 */
#include "menus/alert_layout.h"

#include <string>

#include "engine/object.h"

ENGINE_BEHAVIOUR(AlertLayout);

namespace {

// A missing button counts as hidden, so a dialog without yes or first still centres no.
bool Hidden(const engine::Object* o) {
  if (!o) return true;
  const engine::Vec3 s = o->localScale();
  return s.x == 0 || s.y == 0;
}

}  // namespace

void AlertLayout::Start() {
  // Each scene renames the buttons after itself ("button_yes_main"): they keep their stem.
  for (engine::Object* child : object().children()) {
    const std::string& name = child->name();
    if (name.rfind("button_yes", 0) == 0) yes_ = child;
    else if (name.rfind("button_first", 0) == 0) first_ = child;
    else if (name.rfind("button_no", 0) == 0) no_ = child;
  }
  if (no_) no_slot_x_ = no_->localPosition().x;
}

void AlertLayout::LateUpdate() {
  if (!no_ || Hidden(&object())) return;
  engine::Vec3 p = no_->localPosition();
  const float x = Hidden(yes_) && Hidden(first_) ? 0.0f : no_slot_x_;
  if (p.x == x) return;
  p.x = x;
  no_->SetLocalPosition(p);
}
