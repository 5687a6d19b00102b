#pragma once
// Submitted games: a replay kept as it came, answered at once with an id; played back
// later by a worker, which enters the score the playback computes or refuses the game
// with the reason. A game token, asked for at a game's first throw, dates its start, so
// that a replay longer than the time since is refused (a game played on a slowed clock).
#include <optional>
#include <string>

#include "server/answer.h"
#include "server/database.h"
#include "server/verifier.h"

namespace server::games {

inline constexpr int kStartLives = 7;  // a new game's lives
// A replay's length may exceed the wall time since its token by this much and no more
// (clocks and the network in between).
inline constexpr int64_t kClockSlackMs = 3000;
inline constexpr double kClockSlackRatio = 1.02;

Answer IssueToken(Database& db, const std::string& account);
// `id` is set to the new game's id when it was stored.
Answer Submit(Database& db, const std::string& account, const Blob& replay, const std::optional<std::string>& token,
              std::optional<int64_t> claimed_score, std::string& id);
Answer Status(Database& db, const std::optional<std::string>& account, const std::string& id);
Answer Replay(Database& db, const std::optional<std::string>& account, const std::string& id);

// The games still to verify, oldest first (after a restart).
std::vector<std::string> Pending(Database& db);
// Plays the game back and records what came of it.
void Verify(Database& db, Verifier& verifier, const VerifyLimits& limits, const std::string& id);

}  // namespace server::games
