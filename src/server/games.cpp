#include "server/games.h"

#include "server/boards.h"
#include "server/crypto.h"
#include "server/save_check.h"
#include "server/unlocks.h"
#include "state/exchange.h"

namespace server::games {
namespace {

struct Refusal {
  std::string code, reason;
};

bool Owned(const Grid& g, int item) { return g.Has(item - 1, 0) && g.at(item - 1, 0) != 0; }

// What the replay started from against what the account's cloud save owns (a new
// player's defaults without one).
std::optional<Refusal> CheckStart(Connection& c, const std::string& account, const ReplayStart& start) {
  PlayerData save;
  Rows r = c.Run("SELECT u.bytes FROM cloud_saves s JOIN save_uploads u ON u.id = s.upload_id WHERE s.account_id = $1",
                 {account});
  if (!r.empty()) {
    Blob bytes = r[0].Bytes(0);
    if (std::optional<PlayerData> d = CheckSave(bytes).data) save = *d;
  }
  auto item = [&](const char* what, int n, const Grid& owned, int first) -> std::optional<Refusal> {
    if (n == first || Owned(owned, n)) return std::nullopt;
    return Refusal{"not_owned", std::string("the replay plays with ") + what + " " + std::to_string(n) +
                                    ", which the account's cloud save does not own"};
  };
  if (auto no = item("ball", start.ball, save.balls_state, Exchange::kFirstBall)) return no;
  if (auto no = item("field", start.playfield, save.playfields_state, Exchange::kFirstPlayfield)) return no;
  if (auto no = item("border", start.border, save.borders_state, Exchange::kFirstBorder)) return no;
  for (int row = 0; row < start.upgrades.rows; ++row)
    for (int col = 0; col < start.upgrades.cols; ++col)
      if (start.upgrades.at(row, col) != 0 &&
          !(save.upgrades_state.Has(row, col) && save.upgrades_state.at(row, col) != 0))
        return Refusal{"not_owned", "the replay plays with upgrade " + std::to_string(row + 1) + " step " +
                                        std::to_string(col + 1) + ", which the account's cloud save has not bought"};
  // A new game sets its lives and score itself; a game played on from a save starts from
  // what the save held, which must be a start the game gives.
  if (start.new_game) return std::nullopt;
  if (start.lives > kStartLives || start.lives < 1)
    return Refusal{"bad_start", "the replay starts with " + std::to_string(start.lives) +
                                    " lives; a game starts with " + std::to_string(kStartLives)};
  if (start.score != 0)
    return Refusal{"bad_start", "the replay starts at " + std::to_string(start.score) + " points; a game starts at 0"};
  return std::nullopt;
}

std::optional<Refusal> CheckOutcome(const Playback& p) {
  using O = Playback::Outcome;
  switch (p.outcome) {
    case O::kEnded: return std::nullopt;
    case O::kDiverged: return Refusal{"diverged", p.reason};
    case O::kEndedEarly: return Refusal{"ended_early", p.reason};
    case O::kOverLimit: return Refusal{"over_limit", p.reason};
    case O::kUnreadable: return Refusal{"unreadable", p.reason};
  }
  return Refusal{"unreadable", p.reason};
}

}  // namespace

Answer IssueToken(Database& db, const std::string& account) {
  Answer a;
  a.status = 201;
  db.Transact([&](Connection& c) {
    std::string token = RandomHex(16);
    const int64_t now = NowUs();
    c.Run("INSERT INTO game_tokens (token, account_id, issued_at) VALUES ($1, $2, $3)", {token, account, now});
    a.json = {{"token", token}, {"issued_at_ms", now / 1000}};
  });
  return a;
}

Answer Submit(Database& db, const std::string& account, const Blob& replay, const std::optional<std::string>& token,
              std::optional<int64_t> claimed_score, std::string& id) {
  Answer a;
  const std::vector<uint8_t> sha = Sha256({reinterpret_cast<const char*>(replay.data()), replay.size()});
  db.Transact([&](Connection& c) {
    const int64_t now = NowUs();
    Rows sent = c.Run("SELECT id, status FROM games WHERE account_id = $1 AND replay_sha = $2 AND status <> 'refused'",
                      {account, Blob(sha)});
    if (!sent.empty()) {
      id = sent[0].Text(0);
      a.status = 202;
      a.json = {{"id", id}, {"status", sent[0].Text(1)}};
      return;
    }
    Value issued = nullptr;
    if (token) {
      Rows r = c.Run(
          "UPDATE game_tokens SET used_at = $3 WHERE token = $1 AND account_id = $2 AND used_at IS NULL "
          "RETURNING issued_at",
          {*token, account, now});
      if (r.empty()) {
        a = Answer::Error(422, "unknown_token", "no such game token of this account, or it was used");
        return;
      }
      issued = r[0].Int(0);
    }
    id = RandomHex(16);
    c.Run(
        "INSERT INTO games (id, account_id, status, replay, replay_sha, token_issued_at, submitted_at, claimed_score) "
        "VALUES ($1, $2, 'pending', $3, $4, $5, $6, $7)",
        {id, account, replay, Blob(sha), issued, now, claimed_score ? Value(*claimed_score) : Value(nullptr)});
    a.status = 202;
    a.json = {{"id", id}, {"status", "pending"}};
  });
  if (a.status != 202) id.clear();
  return a;
}

Answer Status(Database& db, const std::optional<std::string>& account, const std::string& id) {
  Answer a = Answer::Error(404, "unknown_game", "no such game");
  db.Read([&](Connection& c) {
    Rows r = c.Run(
        "SELECT account_id, status, reason, score, lives, points, played_ms, submitted_at, token_issued_at "
        "FROM games WHERE id = $1",
        {id});
    if (r.empty()) return;
    const Row& g = r[0];
    const bool mine = account && *account == g.Text(0);
    // Another player's game is seen only once it is on the boards.
    if (!mine && g.Text(1) != "verified") return;
    a = Answer{};
    a.json = {{"id", id},
              {"account_id", g.Text(0)},
              {"status", g.Text(1)},
              {"submitted_at_ms", g.Int(7) / 1000},
              {"timed", !g.IsNull(8)}};
    if (g.Text(1) == "refused") {
      a.json["reason"] = g.Text(2);
      return;
    }
    if (g.Text(1) != "verified") return;
    a.json["score"] = g.Int(3);
    a.json["lives"] = g.Int(4);
    a.json["points"] = g.Int(5);
    a.json["played_ms"] = g.Int(6);
    a.json["ranks"] = boards::Ranks(c, g.Text(0), id, g.Int(7));
  });
  return a;
}

Answer Replay(Database& db, const std::optional<std::string>& account, const std::string& id) {
  Answer a = Answer::Error(404, "unknown_game", "no such game");
  db.Read([&](Connection& c) {
    Rows r = c.Run("SELECT account_id, status, replay FROM games WHERE id = $1", {id});
    if (r.empty() || (!(account && *account == r[0].Text(0)) && r[0].Text(1) != "verified")) return;
    a = Answer{};
    a.bytes = r[0].Bytes(2);
  });
  return a;
}

std::vector<std::string> Pending(Database& db) {
  std::vector<std::string> ids;
  db.Read([&](Connection& c) {
    for (const Row& r : c.Run("SELECT id FROM games WHERE status = 'pending' ORDER BY submitted_at"))
      ids.push_back(r.Text(0));
  });
  return ids;
}

void Verify(Database& db, Verifier& verifier, const VerifyLimits& limits, const std::string& id) {
  Blob replay;
  db.Read([&](Connection& c) {
    Rows r = c.Run("SELECT replay FROM games WHERE id = $1 AND status = 'pending'", {id});
    if (!r.empty()) replay = r[0].Bytes(0);
  });
  if (replay.empty()) return;
  const Playback p = verifier.Verify(replay, limits);
  db.Transact([&](Connection& c) {
    Rows r = c.Run(
        "SELECT account_id, token_issued_at, submitted_at, claimed_score FROM games WHERE id = $1 AND status = "
        "'pending' "
        "FOR UPDATE",
        {id});
    if (r.empty()) return;
    const std::string account = r[0].Text(0);
    const int64_t submitted = r[0].Int(2);
    c.Run("SELECT id FROM accounts WHERE id = $1 FOR UPDATE", {account});
    std::optional<Refusal> no = CheckOutcome(p);
    if (!no) no = CheckStart(c, account, p.start);
    if (!no && !r[0].IsNull(1)) {
      const int64_t wall_ms = (submitted - r[0].Int(1)) / 1000;
      if (p.played_ms > static_cast<int64_t>(wall_ms * kClockSlackRatio) + kClockSlackMs)
        no = Refusal{"too_fast", "the replay is " + std::to_string(p.played_ms / 1000) + " s long, but only " +
                                     std::to_string(wall_ms / 1000) +
                                     " s passed between its game token and its submission"};
    }
    if (!no && !r[0].IsNull(3) && r[0].Int(3) != p.score)
      no = Refusal{"score_mismatch", "the score sent (" + std::to_string(r[0].Int(3)) +
                                         ") is not the one the replay plays to (" + std::to_string(p.score) + ")"};
    const int64_t now = NowUs();
    if (no) {
      c.Run("UPDATE games SET status = 'refused', reason = $1, verified_at = $2 WHERE id = $3",
            {no->code + ": " + no->reason, now, id});
      return;
    }
    c.Run(
        "UPDATE games SET status = 'verified', score = $1, lives = $2, points = $3, played_ms = $4, verified_at = $5 "
        "WHERE id = $6",
        {p.score, int64_t{p.lives}, p.points, p.played_ms, now, id});
    Rows total =
        c.Run("UPDATE accounts SET verified_points = verified_points + $1 WHERE id = $2 RETURNING verified_points",
              {p.points, account});
    boards::Enter(c, account, p.score, submitted, id);
    unlocks::FromGames(c, account, total.at(0).Int(0));
  });
}

}  // namespace server::games
