#pragma once
// The pointer (mouse or touch) and the keys the game reads. Events come from SDL or,
// in scripted runs, from an input script; either way they are applied at the start of
// a frame, so the whole frame sees one state.
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// The back key (the phone's back button, escape on a desktop), the arrow keys, the space
// bar and a gamepad's south button (A). A pad's d-pad counts as the arrow keys and its east
// button (B) as the back key.
enum class Key { Escape, Left, Right, Up, Down, Space, PadA };

enum class PointerAction { Down, Move, Up };

struct InputEvent {
  // Key: a key pressed and let go at once; KeyDown and KeyUp: a key held from one to the
  // other; Stick: a gamepad's left stick moved.
  enum class Kind { Pointer, Key, KeyDown, KeyUp, Wheel, Stick } kind = Kind::Pointer;
  PointerAction action = PointerAction::Down;
  Vec2 screen;  // pixels, origin bottom left
  Key key = Key::Escape;
  float wheel = 0;  // notches of the mouse wheel, positive away from the user
  Vec2 stick;       // where the stick stands, each axis from -1 to 1, y up
};

// The part of a stick's travel around its rest that counts as at rest: a pad's sticks
// never come back to exactly the middle.
inline constexpr float kStickDeadZone = 0.2f;
// A stick's position as the game reads it: (0, 0) inside the dead zone, and from there
// out to the rim the length grows from 0 to 1 (never more), in the stick's direction.
Vec2 StickPosition(Vec2 raw);

// What the input holds between frames: where a game played back starts from.
struct InputState {
  Vec2 pointer;
  bool held = false;
  std::vector<Key> keys_held;
  Vec2 stick;  // as the game reads it (past the dead zone)
  friend bool operator==(const InputState&, const InputState&) = default;
};

class Input {
 public:
  // Screen position of the pointer in pixels, origin at the bottom left, y up.
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  // The key went down in this frame / is held down.
  bool GetKeyDown(Key k) const;
  bool GetKey(Key k) const;
  // A gamepad's left stick, past its dead zone (StickPosition): (0, 0) at rest, y up.
  Vec2 stick() const { return stick_; }
  // Notches the mouse wheel turned in this frame, positive away from the user.
  float wheelDelta() const { return wheel_; }

  // Engine side: queue events, then apply them one frame at a time.
  void Queue(const InputEvent& e) { queued_.push_back(e); }
  std::vector<InputEvent> TakeQueued();
  void BeginFrame() {
    keys_down_.clear();
    wheel_ = 0;
  }
  void SetPointer(Vec2 p, bool held) {
    pointer_ = p;
    held_ = held;
  }
  void PressKey(Key k) { keys_down_.push_back(k); }
  // A key held down (it went down now unless it was held already) or let go.
  void HoldKey(Key k, bool held);
  void SetStick(Vec2 raw) { stick_ = StickPosition(raw); }
  void TurnWheel(float notches) { wheel_ += notches; }
  InputState State() const { return {pointer_, held_, keys_held_, stick_}; }
  void Restore(const InputState& s) {
    pointer_ = s.pointer;
    held_ = s.held;
    keys_held_ = s.keys_held;
    stick_ = s.stick;
  }

 private:
  Vec2 pointer_;
  bool held_ = false;
  float wheel_ = 0;
  Vec2 stick_;
  std::vector<Key> keys_down_;
  std::vector<Key> keys_held_;
  std::vector<InputEvent> queued_;
};

// One line of an input script: at frame F do something. The format, one event a line:
//   F down X Y [world]   press the pointer at X Y (screen pixels from the bottom left,
//                        each within 100000 of 0, or world units with "world", within
//                        10000: a pointer off the window, never one out of all reach)
//   F move X Y [world]   move it
//   F up X Y [world]     release it
//   F key KEY            a key pressed and let go: escape (the back key), left, right, up,
//                        down (the arrow keys), space, pad_a (a gamepad's A button)
//   F keydown KEY        a key pressed and held...
//   F keyup KEY          ...and let go
//   F stick X Y          a gamepad's left stick moved to X Y (each from -1 to 1, y up;
//                        0 0 lets it go)
//   F wheel N            turn the mouse wheel N notches (positive away from the user, at
//                        most 1000 either way) with the pointer where it is
//   F tap NAME           press and release at the centre of the named object's first
//                        collider, where it stands on the screen at frame F; a name that
//                        is missing, hidden (scale 0) or off the screen is an error in
//                        the log, and nothing is pressed
// Blank lines and lines starting with # are ignored; a line with anything more (or
// less) than its action takes is an error.
inline constexpr float kFarthestScriptedPixels = 100000, kFarthestScriptedWorld = 10000;
inline constexpr float kMostScriptedNotches = 1000;
struct ScriptedEvent {
  long frame = 0;
  InputEvent event;
  bool world = false;
  std::string tap;  // the object a tap aims at
};
// Parses a script; on an error returns false with a message naming the line.
bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error);

}  // namespace engine
