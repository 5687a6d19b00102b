#include "engine/input.h"

#include <algorithm>
#include <sstream>

namespace engine {

bool Input::GetKeyDown(Key k) const { return std::find(keys_down_.begin(), keys_down_.end(), k) != keys_down_.end(); }

std::vector<InputEvent> Input::TakeQueued() {
  std::vector<InputEvent> out;
  out.swap(queued_);
  return out;
}

bool ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    ScriptedEvent e;
    std::string verb;
    if (!(words >> e.frame >> verb) || e.frame < 0) {
      error = "input script line " + std::to_string(number) + ": expected a frame number and an action";
      return false;
    }
    if (verb == "key") {
      std::string key;
      words >> key;
      e.event.kind = InputEvent::Kind::Key;
      if (key == "escape") e.event.key = Key::Escape;
      else if (key == "left") e.event.key = Key::Left;
      else if (key == "right") e.event.key = Key::Right;
      else {
        error = "input script line " + std::to_string(number) + ": unknown key '" + key + "'";
        return false;
      }
    } else {
      if (verb == "down") e.event.action = PointerAction::Down;
      else if (verb == "move") e.event.action = PointerAction::Move;
      else if (verb == "up") e.event.action = PointerAction::Up;
      else {
        error = "input script line " + std::to_string(number) + ": unknown action '" + verb + "'";
        return false;
      }
      if (!(words >> e.event.screen.x >> e.event.screen.y)) {
        error = "input script line " + std::to_string(number) + ": expected X Y";
        return false;
      }
      std::string space;
      if (words >> space) {
        if (space != "world") {
          error = "input script line " + std::to_string(number) + ": unknown coordinate space '" + space + "'";
          return false;
        }
        e.world = true;
      }
    }
    out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace engine
