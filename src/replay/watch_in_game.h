#pragma once
// A replay watched inside the running game (from the leaderboard's list of the player's
// best games, or a game downloaded from a server's board). From the next frame the screen
// it was asked on and the platform's stand-ins are set aside and the game is played back
// at its recorded pace, x1, x2 or x8 (the arrow keys or the bar's speed button), under a
// bar showing how far it has come. At its end, on the back key or the bar's back button,
// the game returns to the scene it came from with everything the playback changed put
// back as it stood: the shared state, the clock (and so the random numbers drawn from its
// ticks), the input, the recorder, the stand-ins and their open screens. The watched game
// writes no save, posts no score, unlocks nothing and is not recorded.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/local_game_services.h"
#include "platform/online_game_services.h"

namespace replay_watch {

// False with the reason (and nothing changed) for bytes that are no replay this game
// plays, or while another is watched or a game is being played.
bool WatchReplay(engine::Engine& e, std::span<const uint8_t> bytes, const std::string& back_to_scene,
                 std::string& error);

// The leaderboard screen's list of the player's best games: the replays kept in the data
// folder (replay/store.h), best first, each by its file's name, watched from the scene then
// showing. Settings without a data folder stay as they are.
platform::LocalGameServicesSettings WithBestGames(engine::Engine& e, platform::LocalGameServicesSettings settings);
// The server's side of the same: the finished games the data folder keeps go up, each
// once, and a row of the server's boards, downloaded, is watched as a kept game is.
platform::OnlineGameServicesSettings WithServerGames(engine::Engine& e, platform::OnlineGameServicesSettings settings);
// A game's replay, kept here or downloaded from a server's board, watched from the scene
// now showing (said in the log when it cannot be).
void WatchGame(engine::Engine& e, std::span<const uint8_t> bytes);

}  // namespace replay_watch
