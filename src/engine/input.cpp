#include "engine/input.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

namespace engine {

bool Input::GetKeyDown(Key k) const { return std::find(keys_down_.begin(), keys_down_.end(), k) != keys_down_.end(); }

std::vector<InputEvent> Input::TakeQueued() {
  std::vector<InputEvent> out;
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
  if (!(words >> e.event.screen.x >> e.event.screen.y) || !std::isfinite(e.event.screen.x) ||
      !std::isfinite(e.event.screen.y)) {
    error = "expected X Y";
    return false;
  }
  std::string space;
  if (words >> space) {
    if (space != "world") {
      error = "unknown coordinate space '" + space + "'";
      return false;
    }
    e.world = true;
  }
  return true;
}

bool KeyPress(std::istringstream& words, ScriptedEvent& e, std::string& error) {
  static const std::pair<const char*, Key> keys[] = {{"escape", Key::Escape}, {"left", Key::Left}, {"right", Key::Right}};
  std::string key;
  words >> key;
  for (auto& [name, k] : keys)
    if (key == name) {
      e.event.kind = InputEvent::Kind::Key;
      e.event.key = k;
      return true;
    }
  error = "unknown key '" + key + "'";
  return false;
}

bool Tap(std::istringstream& words, ScriptedEvent& e, std::string& error) {
  if (words >> e.tap) return true;
  error = "expected the name of an object to tap";
  return false;
}

bool Wheel(std::istringstream& words, ScriptedEvent& e, std::string& error) {
  e.event.kind = InputEvent::Kind::Wheel;
  if (words >> e.event.wheel && std::isfinite(e.event.wheel)) return true;
  error = "expected the notches to turn the wheel";
  return false;
}

const std::pair<const char*, ReadAction> kActions[] = {
    {"down", Pointer<PointerAction::Down>},
    {"move", Pointer<PointerAction::Move>},
    {"up", Pointer<PointerAction::Up>},
    {"key", KeyPress},
    {"tap", Tap},
    {"wheel", Wheel},
};

}  // namespace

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
  std::stable_sort(out.begin(), out.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace engine
