/*
 * Evaluates the shared achievement conditions on the server and stores the ones that hold as rows
 * of the achievements table. FromGames and FromSave split the 21 conditions by kind, and each
 * fills the progress it does not judge with zeros or empty grids. Both write through Unlock on the
 * caller's connection, so the rows belong to the caller's transaction, while List opens its own.
 */
#include "server/unlocks.h"

#include "services/achievement_conditions.h"

namespace server::unlocks {
namespace {

using Kind = AchievementCondition::Kind;

// On a repeat the existing row stays, with its first time and source, so callers may check
// everything again.
void Unlock(Connection& c, const std::string& account, int index, const char* source) {
  c.Run(
      "INSERT INTO achievements (account_id, achievement, unlocked_at, source) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (account_id, achievement) DO NOTHING",
      {account, int64_t{index}, NowUs(), std::string(source)});
}

}  // namespace

void FromGames(Connection& c, const std::string& account, int64_t verified_points) {
  const Grid none;
  for (int i = 0; i < 21; ++i)
    if (AchievementConditions()[i].kind == Kind::kTotalPoints &&
        AchievementHolds(i, {verified_points, 0, none, none, none}))
      Unlock(c, account, i, "games");
}

void FromSave(Connection& c, const std::string& account, const PlayerData& save) {
  for (int i = 0; i < 21; ++i)
    if (AchievementConditions()[i].kind != Kind::kTotalPoints &&
        AchievementHolds(i, {0, save.share, save.balls_state, save.playfields_state, save.upgrades_state}))
      Unlock(c, account, i, "save");
}

Answer List(Database& db, const std::string& account) {
  Answer a;
  // An account without achievements gets an empty array.
  a.json = {{"achievements", nlohmann::json::array()}};
  db.Transact([&](Connection& c) {
    for (const Row& r :
         c.Run("SELECT achievement, unlocked_at, source FROM achievements WHERE account_id = $1 ORDER BY achievement",
               {account}))
      a.json["achievements"].push_back(
          {{"index", r.Int(0)}, {"unlocked_at_ms", r.Int(1) / 1000}, {"source", r.Text(2)}});
  });
  return a;
}

}  // namespace server::unlocks
