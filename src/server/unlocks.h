#pragma once
// Achievements as the server unlocks them, by the game's own conditions: those of points
// from the account's verified games alone (the points their playbacks computed), the
// others (fields, balls, upgrades, shares: nothing a replay shows) from its cloud save.
#include <string>

#include "server/answer.h"
#include "server/database.h"
#include "state/player_data.h"

namespace server::unlocks {

void FromGames(Connection& c, const std::string& account, int64_t verified_points);
void FromSave(Connection& c, const std::string& account, const PlayerData& save);
Answer List(Database& db, const std::string& account);

}  // namespace server::unlocks
