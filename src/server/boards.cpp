/*
 * Keeps the leaderboards, one best entry per player for a board and period, and works out ranks
 * from them. Enter writes board_entries and, beside it, board_counts, which holds how many players
 * stand at each score; Rank adds up those counts instead of walking the entries above. The two
 * tables must therefore change together, in the transaction of the Connection passed in. Show
 * reads a board's current period, while Enter and Ranks use the period of the time they are given.
 */
#include "server/boards.h"

namespace server::boards {
namespace {

// The first value is the name clients ask for and see, the second the key stored in the tables and
// understood by Period.
constexpr Board kBoards[] = {{"today", "day"}, {"week", "week"}, {"all", "all"}};
constexpr int64_t kDayUs = 86400LL * 1000 * 1000;

// Periods turn over at midnight UTC. Day 3, a Sunday, gives week (3 + 3) / 7 = 0, and day 4, the
// Monday, gives 7 / 7 = 1. The "all" key stays in period 0, so that board never starts afresh.
int64_t Period(const std::string& key, int64_t at_us) {
  const int64_t day = at_us / kDayUs;
  if (key == "day") return day;
  // 1970-01-01 was a Thursday: weeks counted from the Monday before it.
  if (key == "week") return (day + 3) / 7;
  return 0;
}

// A score whose count falls back to 0 keeps its row, which adds nothing to Rank's sum.
void Count(Connection& c, const std::string& key, int64_t period, int64_t score, int64_t by) {
  c.Run(
      "INSERT INTO board_counts (board, period, score, players) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT (board, period, score) DO UPDATE SET players = board_counts.players + $4",
      {key, period, score, by});
}

struct Entry {
  int64_t score = 0, at = 0;
  std::string game;
};

std::optional<Entry> Best(Connection& c, const std::string& key, int64_t period, const std::string& account) {
  Rows r = c.Run(
      "SELECT score, achieved_at, game_id FROM board_entries WHERE board = $1 AND period = $2 AND account_id = $3",
      {key, period, account});
  if (r.empty()) return std::nullopt;
  return Entry{r[0].Int(0), r[0].Int(1), r[0].Text(2)};
}

// 1 + the players with a higher score + those with the same score and an earlier game.
int64_t Rank(Connection& c, const std::string& key, int64_t period, const Entry& e) {
  // With scores 900, 800 and a later 800, the last ranks 1 + 1 + 1 = 3: one player above, one
  // earlier tie. COALESCE covers the top score, where SUM over no rows gives NULL.
  Rows above =
      c.Run("SELECT COALESCE(SUM(players), 0) FROM board_counts WHERE board = $1 AND period = $2 AND score > $3",
            {key, period, e.score});
  Rows ties =
      c.Run("SELECT COUNT(*) FROM board_entries WHERE board = $1 AND period = $2 AND score = $3 AND achieved_at < $4",
            {key, period, e.score, e.at});
  return 1 + above.at(0).Int(0) + ties.at(0).Int(0);
}

// Reads the columns by position, so it must change along with the order in kColumns.
nlohmann::json Line(const Row& r, int64_t rank) {
  return {{"rank", rank},      {"account_id", r.Text(0)},           {"display_name", r.Text(1)},
          {"score", r.Int(2)}, {"achieved_at_ms", r.Int(3) / 1000}, {"game_id", r.Text(4)}};
}

constexpr const char* kColumns =
    "SELECT e.account_id, a.display_name, e.score, e.achieved_at, e.game_id FROM board_entries e "
    "JOIN accounts a ON a.id = e.account_id ";

}  // namespace

std::optional<Board> Find(const std::string& name) {
  for (const Board& b : kBoards)
    if (name == b.name) return b;
  return std::nullopt;
}

void Enter(Connection& c, const std::string& account, int64_t score, int64_t at_us, const std::string& game) {
  for (const Board& b : kBoards) {
    const std::string key = b.key;
    const int64_t period = Period(key, at_us);
    std::optional<Entry> best = Best(c, key, period, account);
    // An equal score changes nothing: the earlier game keeps its place, as ties are ranked by
    // time.
    if (best && best->score >= score) continue;
    if (best) {
      // The player moves from one count to another. Going from 500 to 700 takes 1 from the players
      // at 500 and, below, adds 1 at 700; without this step the player would be counted twice.
      Count(c, key, period, best->score, -1);
      c.Run(
          "UPDATE board_entries SET score = $1, achieved_at = $2, game_id = $3 "
          "WHERE board = $4 AND period = $5 AND account_id = $6",
          {score, at_us, game, key, period, account});
    } else {
      c.Run(
          "INSERT INTO board_entries (board, period, account_id, score, achieved_at, game_id) "
          "VALUES ($1, $2, $3, $4, $5, $6)",
          {key, period, account, score, at_us, game});
    }
    Count(c, key, period, score, 1);
  }
}

Answer Show(Database& db, const Board& board, const std::optional<std::string>& account) {
  Answer a;
  const std::string key = board.key;
  const int64_t period = Period(key, NowUs());
  db.Transact([&](Connection& c) {
    nlohmann::json top = nlohmann::json::array();
    int64_t rank = 0;
    for (const Row& r : c.Run(std::string(kColumns) + "WHERE e.board = $1 AND e.period = $2 "
                                                      "ORDER BY e.score DESC, e.achieved_at ASC LIMIT $3",
                              {key, period, int64_t{kTop}}))
      top.push_back(Line(r, ++rank));
    // "me" and "around" are filled in from the start, so an anonymous caller or a player without
    // an entry gets the same fields, null and empty.
    a.json = {
        {"board", board.name}, {"period", period}, {"top", top}, {"me", nullptr}, {"around", nlohmann::json::array()}};
    if (!account) return;
    std::optional<Entry> mine = Best(c, key, period, *account);
    if (!mine) return;
    const int64_t my_rank = Rank(c, key, period, *mine);
    // Sorted from the nearest score upwards, so that LIMIT keeps the neighbours and not the top of
    // the board.
    Rows above = c.Run(std::string(kColumns) +
                           "WHERE e.board = $1 AND e.period = $2 AND "
                           "(e.score > $3 OR (e.score = $3 AND e.achieved_at < $4)) "
                           "ORDER BY e.score ASC, e.achieved_at DESC LIMIT $5",
                       {key, period, mine->score, mine->at, int64_t{kAround}});
    Rows below = c.Run(std::string(kColumns) +
                           "WHERE e.board = $1 AND e.period = $2 AND "
                           "(e.score < $3 OR (e.score = $3 AND e.achieved_at > $4)) "
                           "ORDER BY e.score DESC, e.achieved_at ASC LIMIT $5",
                       {key, period, mine->score, mine->at, int64_t{kAround}});
    nlohmann::json around = nlohmann::json::array();
    // Walked backwards to list the highest first. For rank 10 with two rows above, i = 1 gives
    // rank 8, then i = 0 gives rank 9.
    for (size_t i = above.size(); i-- > 0;) around.push_back(Line(above[i], my_rank - static_cast<int64_t>(i) - 1));
    // Read again because Entry carries no display name. The row is there, as Best found it in this
    // same transaction.
    Rows me = c.Run(std::string(kColumns) + "WHERE e.board = $1 AND e.period = $2 AND e.account_id = $3",
                    {key, period, *account});
    around.push_back(Line(me.at(0), my_rank));
    for (size_t i = 0; i < below.size(); ++i) around.push_back(Line(below[i], my_rank + static_cast<int64_t>(i) + 1));
    a.json["me"] = Line(me.at(0), my_rank);
    a.json["around"] = around;
  });
  return a;
}

// Gives the ranks a game holds, leaving out boards where another game is the player's best. at_us
// must fall in the same periods as the time given to Enter, or the entry is not found.
nlohmann::json Ranks(Connection& c, const std::string& account, const std::string& game, int64_t at_us) {
  nlohmann::json ranks = nlohmann::json::object();
  for (const Board& b : kBoards) {
    const std::string key = b.key;
    const int64_t period = Period(key, at_us);
    std::optional<Entry> best = Best(c, key, period, account);
    if (best && best->game == game) ranks[b.name] = Rank(c, key, period, *best);
  }
  return ranks;
}

}  // namespace server::boards
