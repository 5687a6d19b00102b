#pragma once
// The pointer (mouse or touch) and the keys the game reads. Events come from SDL or,
// in scripted runs, from an input script; either way they are applied at the start of
// a frame, so the whole frame sees one state.
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// The back key (the phone's back button, escape on a desktop) and the arrow keys.
enum class Key { Escape, Left, Right };

enum class PointerAction { Down, Move, Up };

struct InputEvent {
  enum class Kind { Pointer, Key, Wheel } kind = Kind::Pointer;
  PointerAction action = PointerAction::Down;
  Vec2 screen;  // pixels, origin bottom left
  Key key = Key::Escape;
  float wheel = 0;  // notches of the mouse wheel, positive away from the user
};

class Input {
 public:
  // Screen position of the pointer in pixels, origin at the bottom left, y up.
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  bool GetKeyDown(Key k) const;
  // Notches the mouse wheel turned in this frame, positive away from the user.
  float wheelDelta() const { return wheel_; }

  // Engine side: queue events, then apply them one frame at a time.
  void Queue(const InputEvent& e) { queued_.push_back(e); }
  std::vector<InputEvent> TakeQueued();
  void BeginFrame() { keys_down_.clear(); wheel_ = 0; }
  void SetPointer(Vec2 p, bool held) { pointer_ = p; held_ = held; }
  void PressKey(Key k) { keys_down_.push_back(k); }
  void TurnWheel(float notches) { wheel_ += notches; }

 private:
  Vec2 pointer_;
  bool held_ = false;
  float wheel_ = 0;
  std::vector<Key> keys_down_;
  std::vector<InputEvent> queued_;
};

// One line of an input script: at frame F do something. The format, one event a line:
//   F down X Y [world]   press the pointer at X Y (screen pixels from the bottom left,
//                        or world units with "world")
//   F move X Y [world]   move it
//   F up X Y [world]     release it
//   F key escape         the back key
//   F key left|right     an arrow key
//   F wheel N            turn the mouse wheel N notches (positive away from the user)
//                        with the pointer where it is
//   F tap NAME           press and release at the centre of the named object's first
//                        collider, where it stands on the screen at frame F; a name that
//                        is missing, hidden (scale 0) or off the screen is an error in
//                        the log, and nothing is pressed
// Blank lines and lines starting with # are ignored; a line with anything more (or
// less) than its action takes is an error.
struct ScriptedEvent {
  long frame = 0;
  InputEvent event;
  bool world = false;
  std::string tap;  // the object a tap aims at
};
// Parses a script; on an error returns false with a message naming the line.
bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error);

}  // namespace engine
