#pragma once
// A user-interface button: an object with a press area (a collider) and this behaviour.
// Code binds what a click does with listeners, instead of going through the game's click
// slot:
//
//   button->AddListener([this, row] { Buy(row); });
//
// A click is the press on the button, as with every pressable object of the game; its
// listeners run in the order they were added, within the frame's input step. A button
// whose object is collapsed (scale 0) takes no press, so it cannot be clicked.
#include <functional>
#include <vector>

#include "engine/behaviour.h"

namespace engine {

class Button : public Behaviour {
 public:
  using Listener = std::function<void()>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listener_count() const { return listeners_.size(); }

  // Runs the listeners, as a press does.
  void Click();

  void OnPointerDown() override;

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
