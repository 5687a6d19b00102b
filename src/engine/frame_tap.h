#pragma once
// What reaches the game from outside, frame by frame, for whoever records it: the input
// applied, the application going to the background and back, the screen's size, a quit,
// and the scenes as they begin. The clock's dates go through its NowTape; the frames'
// lengths are the clock's LastUnits.
#include <string>

#include "engine/input.h"

namespace engine {

class FrameTap {
 public:
  virtual ~FrameTap() = default;
  // A frame begins: the one before it is over. The clock has not moved on yet.
  virtual void FrameStarting() {}
  // An input event as the frame applies it (the window's, a script's, the bot's).
  virtual void InputApplied(const InputEvent&) {}
  virtual void Paused(bool) {}
  virtual void Resized(int, int) {}
  // The application is told to end (a closed window, a signal, the game's own quit).
  virtual void Quitting() {}
  // The scene of this name begins: the one before it has ended, nothing of it is built yet.
  virtual void SceneActivating(const std::string&) {}
};

}  // namespace engine
