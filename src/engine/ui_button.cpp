#include "engine/ui_button.h"

namespace engine {

ENGINE_BEHAVIOUR(Button);

void Button::OnPointerDown() { Click(); }

void Button::Click() {
  // A listener may add or remove listeners (a row rebinding its button): run a copy.
  std::vector<Listener> now = listeners_;
  for (Listener& l : now) l();
}

}  // namespace engine
