/*
 * Answers key queries from two lists, the keys that went down in this frame and the keys held,
 * rescales the stick, and parses input scripts. The parser reads a frame number and a verb from
 * each line, looks the verb up in kActions and lets that entry's reader take the remaining words
 * into a ScriptedEvent. Readers describe only what is wrong; the parser adds the line number and
 * refuses leftover words.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace engine {

bool Input::GetKeyDown(Key k) const { return std::find(keys_down_.begin(), keys_down_.end(), k) != keys_down_.end(); }

bool Input::GetKey(Key k) const { return std::find(keys_held_.begin(), keys_held_.end(), k) != keys_held_.end(); }

// A repeated press of a held key changes nothing, so it does not count as going down again.
// Letting go leaves keys_down_ alone: a key pressed and released within one frame still reads as
// having gone down.
void Input::HoldKey(Key k, bool held) {
  auto at = std::find(keys_held_.begin(), keys_held_.end(), k);
  if (held && at == keys_held_.end()) {
    keys_held_.push_back(k);
    PressKey(k);
  } else if (!held && at != keys_held_.end()) {
    keys_held_.erase(at);
  }
}

Vec2 StickPosition(Vec2 raw) {
  float length = Hypot(raw.x, raw.y);
  // The negated test also sends a NaN length to rest, and it keeps zero out of the divisions
  // below.
  if (!(length > kStickDeadZone)) return {0, 0};
  // Subtracting the dead zone makes the length start from 0 at its edge instead of jumping to 0.2.
  // A raw (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5; a corner such as (1, 1), of length 1.41, is
  // capped at 1.
  float scaled = std::min(1.0f, (length - kStickDeadZone) / (1 - kStickDeadZone));
  return {raw.x / length * scaled, raw.y / length * scaled};
}

std::vector<InputEvent> Input::TakeQueued() {
  std::vector<InputEvent> out;
  // The swap empties the queue, so events queued while these are being applied wait for the next
  // call.
  out.swap(queued_);
  return out;
}

namespace {

// One action of an input script: reads the words after the frame number and the verb
// into the event, or says what is wrong with them. The parser refuses any word left.
using ReadAction = bool (*)(std::istringstream& words, ScriptedEvent& e, std::string& error);

template <PointerAction kAction>
bool Pointer(std::istringstream& words, ScriptedEvent& e, std::string& error) {
  e.event.kind = InputEvent::Kind::Pointer;
  e.event.action = kAction;
  Vec2& at = e.event.screen;
  bool read = static_cast<bool>(words >> at.x >> at.y);
  std::string space;
  // The third word is optional. When it is absent this read fails and leaves the stream failed, so
  // the parser's check for extra words finds none.
  if (read && words >> space) {
    if (space != "world") {
      error = "unknown coordinate space '" + space + "'";
      return false;
    }
    e.world = true;
  }
  // The bound depends on the space, so it is chosen after the optional word: 50000 passes as
  // pixels but is refused with "world".
  const float farthest = e.world ? kFarthestScriptedWorld : kFarthestScriptedPixels;
  if (!read || !(std::fabs(at.x) <= farthest && std::fabs(at.y) <= farthest)) {
    char bound[64];
    std::snprintf(bound, sizeof bound, "each from %g to %g", -farthest, farthest);
    error = std::string("expected X Y, ") + bound + (e.world ? " world units" : " pixels");
    return false;
  }
  return true;
}

template <InputEvent::Kind kKind>
bool KeyAction(std::istringstream& words, ScriptedEvent& e, std::string& error) {
  static const std::pair<const char*, Key> keys[] = {
      {"escape", Key::Escape}, {"left", Key::Left},   {"right", Key::Right}, {"up", Key::Up},
      {"down", Key::Down},     {"space", Key::Space}, {"pad_a", Key::PadA}};
  std::string key;
  words >> key;
  for (auto& [name, k] : keys)
    if (key == name) {
      e.event.kind = kKind;
      e.event.key = k;
      return true;
    }
  std::string known;
  for (auto& [name, k] : keys) known += (known.empty() ? "" : ", ") + std::string(name);
  error = "unknown key '" + key + "' (the keys are " + known + ")";
  return false;
}

bool Stick(std::istringstream& words, ScriptedEvent& e, std::string& error) {
  e.event.kind = InputEvent::Kind::Stick;
  Vec2& s = e.event.stick;
  if (words >> s.x >> s.y && std::abs(s.x) <= 1 && std::abs(s.y) <= 1) return true;
  error = "expected the stick's X Y, each from -1 to 1";
  return false;
}

// Leaves the event at its defaults; a name in e.tap is what marks a tap. The name is a single
// word, so one with a space in it is refused by the parser for the word left over.
bool Tap(std::istringstream& words, ScriptedEvent& e, std::string& error) {
  if (words >> e.tap) return true;
  error = "expected the name of an object to tap";
  return false;
}

bool Wheel(std::istringstream& words, ScriptedEvent& e, std::string& error) {
  e.event.kind = InputEvent::Kind::Wheel;
  if (words >> e.event.wheel && std::fabs(e.event.wheel) <= kMostScriptedNotches) return true;
  error = "expected the notches to turn the wheel, from -" + std::to_string(static_cast<int>(kMostScriptedNotches)) +
          " to " + std::to_string(static_cast<int>(kMostScriptedNotches));
  return false;
}

const std::pair<const char*, ReadAction> kActions[] = {
    {"down", Pointer<PointerAction::Down>},
    {"move", Pointer<PointerAction::Move>},
    {"up", Pointer<PointerAction::Up>},
    {"key", KeyAction<InputEvent::Kind::Key>},
    {"keydown", KeyAction<InputEvent::Kind::KeyDown>},
    {"keyup", KeyAction<InputEvent::Kind::KeyUp>},
    {"stick", Stick},
    {"tap", Tap},
    {"wheel", Wheel},
};

}  // namespace

// Events are added to what `out` already holds. Parsing stops at the first bad line, with the
// events of the lines before it already added.
bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::string where = "input script line " + std::to_string(number) + ": ";
    std::istringstream words(line);
    std::string frame, verb;
    words >> frame >> verb;
    ScriptedEvent e;
    // Only digits pass, at most 12 of them, so "-5" and "1.5" are refused before the conversion.
    if (frame.empty() || frame.size() > 12 || frame.find_first_not_of("0123456789") != std::string::npos) {
      error = where + "expected a frame number and an action";
      return false;
    }
    e.frame = std::stol(frame);
    auto action = std::find_if(std::begin(kActions), std::end(kActions), [&](auto& a) { return verb == a.first; });
    if (action == std::end(kActions)) {
      std::string known;
      for (auto& a : kActions) known += (known.empty() ? "" : ", ") + std::string(a.first);
      error = where + "unknown action '" + verb + "' (the actions are " + known + ")";
      return false;
    }
    std::string what, extra;
    if (!action->second(words, e, what)) {
      error = where + what;
      return false;
    }
    if (words >> extra) {
      error = where + "unexpected '" + extra + "' after the " + verb + " action";
      return false;
    }
    out.push_back(e);
  }
  // The sort is stable so that events of one frame keep the order of their lines: a down and an up
  // both at frame 10 must not change places.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace engine
