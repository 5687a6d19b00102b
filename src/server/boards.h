#pragma once
// The leaderboards: today, this week (from Monday) and all time, in UTC. Each holds a
// player's best verified game of its period; a better score ranks higher, and of equal
// scores the earlier game.
#include <optional>
#include <string>

#include "server/answer.h"
#include "server/database.h"

namespace server::boards {

inline constexpr int kTop = 100, kAround = 2;  // the top 100; two above and two below the player

struct Board {
  const char* name;  // as the API names it
  const char* key;   // as the database keeps it
};
// "today", "week", "all"; nothing for another name.
std::optional<Board> Find(const std::string& name);

// Enters a verified game on the three boards where it is the player's best.
void Enter(Connection& c, const std::string& account, int64_t score, int64_t at_us, const std::string& game);
// The top of the board and, for a signed-in player, their rank and the games around it.
Answer Show(Database& db, const Board& board, const std::optional<std::string>& account);
// The player's rank on each board of the game's periods where it is their best.
nlohmann::json Ranks(Connection& c, const std::string& account, const std::string& game, int64_t at_us);

}  // namespace server::boards
