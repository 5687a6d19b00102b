#pragma once
// A screen's controller, written the way the game's controllers are: the back key at the
// start of its frame update, then the click slot. It knows three buttons and loads
// scenes with the menus' loader (or the game scene's, when asked).
#include <string>
#include <vector>

#include "engine/behaviour.h"

struct ProbeController : engine::Behaviour {
  static inline std::string load_target = "To";    // loaded by "load_button"
  static inline std::string back_target = "Next";  // loaded by the back key
  static inline bool game_style = false;           // the game scene's member of the loader
  static inline std::vector<std::string> handled;  // "scene:name" of each click acted on

  static void Reset() {
    load_target = "To";
    back_target = "Next";
    game_style = false;
    handled.clear();
  }

  void Update() override;
  engine::Routine LoadScene(std::string scene);
};
