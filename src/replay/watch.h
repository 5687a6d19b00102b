#pragma once
// A replay played back in the window: the recorded frames at their recorded pace, x1, x2
// or x8 (the right arrow key goes faster, the left one slower), a bar along the bottom
// showing how far it has come, and the window's own input kept out of the game. Nothing
// is saved. The application ends with the replay and says how the game ended.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/replay_file.h"

namespace replay_watch {

// Sets the engine up to play `replay` from its first segment (the run's first scene is
// then the game's); false with the reason for a replay that cannot be played.
bool Install(engine::Engine& e, engine::replay::Replay replay, std::string& error);

}  // namespace replay_watch
