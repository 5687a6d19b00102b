// The game services' server under load, on loopback, bounded in count and time:
//
//   1. PLAYERS simulated players (200) each sign in, then play ROUNDS rounds (3): a game
//      token, a game submitted (a bot game's replay, played back by the game's binary),
//      its status asked until it is verified, the today and all-time boards read, a cloud
//      save uploaded. The whole stops at SECONDS (120) whatever is left.
//      Figures: requests a second, the p50 and p99 latency of each kind of request, and
//      verified games a second per core (per verification worker). The server gets a
//      request thread per player: a thread serves one keep-alive connection at a time.
//   2. With --db postgresql://... (or SLINGHOOPS_TEST_POSTGRES, or a cluster of
//      tools/postgres.sh started here): 1,000,000 players' scores on the all-time board,
//      then the rank query the server runs for a game's status, 2,000 times for random
//      players: its p50 and p99 (the goal: p99 under 10 ms).
//
//   bench_server_load [--players N] [--rounds N] [--seconds N] [--workers N] [--scores N] [--db URL]
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/boards.h"
#include "server/database.h"
#include "server/schema.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Runs a command through the shell and returns what it wrote to standard output, without the
// trailing newlines, so that a printed URL can be used as it is. The exit status is not passed on:
// a caller judges by the text or by what the command left on disk.
std::string Sh(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A file that cannot be opened reads as an empty string. Started counts on that, since it may look
// before the child has created its log.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Takes its own copy to sort, so the caller's samples keep their order. The index is p times the
// count, rounded down: of 5 values, p50 is index 2 (from 2.5), the middle one, and p99 is index 4
// (from 4.95), the largest. The cap keeps p = 1 inside the vector.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Shared by all the player threads, so Add locks around both the map and its vectors. LoadTest
// reads `ms` without the lock, which holds only because it has joined the threads by then.
struct Latencies {
  std::mutex mutex;
  std::map<std::string, std::vector<double>> ms;
  void Add(const std::string& kind, double v) {
    std::lock_guard lock(mutex);
    ms[kind].push_back(v);
  }
};

// An empty `db` means two different things: the load test then runs on an SQLite file in the
// scratch directory, while the rank query looks for a PostgreSQL server elsewhere (see main).
struct Options {
  int players = 200, rounds = 3, seconds = 120, workers = 4;
  int64_t scores = 1'000'000;
  std::string db;
};

// The bot's games, recorded as replays: a few of its finished ones.
std::vector<std::string> BotGames(const fs::path& dir) {
  Sh(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + SLINGHOOPS_BINARY +
     " --headless --autoplay 60 --seed 5 --data-dir " + (dir / "bot").string() + " --cache-dir " +
     (dir / "cache").string() + " >/dev/null 2>&1");
  std::vector<std::string> games;
  for (const auto& e : fs::directory_iterator(dir / "bot" / "replays"))
    if (e.path().filename() != "current.shrp") games.push_back(ReadFile(e.path()));
  return games;
}

// Starts a program with both its output streams going to `out`, then polls that file for the line
// that tells the port. Returns the port as text, or an empty string if the line has not come after
// 1000 looks 20 ms apart, about 20 seconds. `pid` is the child's, for the caller to end and reap.
std::string Started(pid_t& pid, const std::vector<std::string>& args, const fs::path& out) {
  // execv wants writable char pointers, so they point into this copy; it must not grow once they
  // are taken.
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid = fork();
  if (pid == 0) {
    FILE* f = std::fopen(out.c_str(), "w");
    dup2(fileno(f), 1);
    dup2(fileno(f), 2);
    execv(argv[0], argv.data());
    // Reached only if execv failed. _exit leaves out the exit handlers and stdio buffers the child
    // inherited, which belong to the parent.
    _exit(127);
  }
  for (int i = 0; i < 1000; ++i) {
    std::string printed = ReadFile(out);
    if (size_t at = printed.find("listening on http://127.0.0.1:"); at != std::string::npos)
      return std::to_string(std::atoi(printed.c_str() + at + 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

void LoadTest(const Options& o, const fs::path& dir, const std::vector<std::string>& games) {
  const std::string db = o.db.empty() ? "sqlite:" + (dir / "load.db").string() : o.db;
  pid_t pid = -1;
  // Port 0 lets the system choose a free one, which Started reads back from the log. The rates are
  // set very high because every player comes from the same loopback address and the run is meant
  // to measure work, not refusals.
  const std::string port = Started(pid,
                                   {SLINGHOOPS_SERVER,
                                    "--db",
                                    db,
                                    "--listen",
                                    "127.0.0.1:0",
                                    "--data-dir",
                                    (dir / "server").string(),
                                    "--verifier",
                                    SLINGHOOPS_BINARY,
                                    "--workers",
                                    std::to_string(o.workers),
                                    "--threads",
                                    std::to_string(o.players + 16),
                                    "--address-rate",
                                    "100000000",
                                    "--account-rate",
                                    "100000",
                                    "--game-rate",
                                    "100000",
                                    "--save-rate",
                                    "100000"},
                                   dir / "server.log");
  if (port.empty()) {
    std::fprintf(stderr, "the server did not start: %s\n", ReadFile(dir / "server.log").c_str());
    return;
  }
  const std::string save = ReadFile(SLINGHOOPS_TESTS_DIR "/fixtures/save/fresh.dat");
  Latencies lat;
  std::atomic<int64_t> requests = 0, verified = 0, refused = 0;
  const auto start = Clock::now(), deadline = start + std::chrono::seconds(o.seconds);
  // One player's whole session, run on a thread of its own. It captures this function's locals by
  // reference, so the threads must be joined before LoadTest returns.
  auto player = [&](int n) {
    httplib::Client http("127.0.0.1", std::atoi(port.c_str()));
    http.set_read_timeout(60, 0);
    http.set_keep_alive(true);
    // Every request goes through here, so that it is timed and counted alike. One that fails
    // counts too, with the time it took to fail, which the read timeout can stretch to 60 seconds.
    auto call = [&](const std::string& kind, const std::string& method, const std::string& path,
                    const std::string& body, const httplib::Headers& h) -> httplib::Result {
      const auto t = Clock::now();
      httplib::Request req;
      req.method = method;
      req.path = path;
      req.headers = h;
      req.body = body;
      if (!body.empty()) req.set_header("Content-Type", "application/octet-stream");
      httplib::Result r = http.send(req);
      lat.Add(kind, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
      ++requests;
      return r;
    };
    httplib::Result in = call("sign in", "POST", "/v1/accounts", "", {});
    // Without an account nothing else can be asked, so the player ends here; its sign-in stays in
    // the figures.
    if (!in || in->status != 201) return;
    json creds = json::parse(in->body);
    const httplib::Headers auth = {{"Authorization", "Bearer " + creds["account_id"].get<std::string>() + ":" +
                                                         creds["secret"].get<std::string>()}};
    // The deadline is looked at only here and while a game is pending. A request under way is
    // finished, so the run can end somewhat after it.
    for (int round = 0; round < o.rounds && Clock::now() < deadline; ++round) {
      httplib::Result token = call("game token", "POST", "/v1/games/token", "", auth);
      if (!token || token->status != 201) continue;
      // Neighbouring players send different games in the same round, and a player moves on by one
      // each round: with 5 games, player 7 sends game 4 in round 2 (9 % 5).
      const std::string& game = games[static_cast<size_t>(n + round) % games.size()];
      httplib::Result sub = call("game submitted", "POST", "/v1/games", game, auth);
      // 202 only says that the game was taken in; the verdict comes later, through its status.
      if (!sub || sub->status != 202) continue;
      const std::string id = json::parse(sub->body)["id"];
      for (;;) {
        httplib::Result st = call("game status", "GET", "/v1/games/" + id, "", auth);
        // A status request without a response gives an empty string, which ends the wait below.
        // Such a game, like one still pending at the deadline, counts as neither verified nor
        // refused.
        const std::string s = st ? json::parse(st->body).value("status", "") : "";
        if (s == "verified") ++verified;
        if (s == "refused") ++refused;
        if (s != "pending" || Clock::now() > deadline) break;
        // The pause is outside `call`, so it adds nothing to the latencies, but it does hold down
        // the requests a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
      call("board read", "GET", "/v1/boards/today", "", auth);
      call("board read", "GET", "/v1/boards/all", "", auth);
      // A copy, so that the version header goes with the upload alone.
      httplib::Headers h = auth;
      // The round number equals the number of saves this player has uploaded as long as no earlier
      // round was cut short: 0, then 1, then 2.
      h.emplace("X-Base-Version", std::to_string(round));
      call("save uploaded", "PUT", "/v1/save", save, h);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < o.players; ++i) threads.emplace_back(player, i);
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The server is waited for, so that it no longer takes processor time from the rank query or
  // writes into the directory main removes.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);

  std::printf("load: %d players, %d rounds each, %s, %d verification workers\n", o.players, o.rounds,
              db.starts_with("sqlite:") ? "SQLite" : "PostgreSQL", o.workers);
  std::printf("  %lld requests in %.1f s: %.0f requests/s\n", static_cast<long long>(requests.load()), seconds,
              static_cast<double>(requests) / seconds);
  std::vector<double> all;
  for (auto& [kind, v] : lat.ms) {
    std::printf("  %-15s %6zu  p50 %7.2f ms  p99 %7.2f ms\n", kind.c_str(), v.size(), Percentile(v, 0.5),
                Percentile(v, 0.99));
    all.insert(all.end(), v.begin(), v.end());
  }
  std::printf("  %-15s %6zu  p50 %7.2f ms  p99 %7.2f ms\n", "all", all.size(), Percentile(all, 0.5),
              Percentile(all, 0.99));
  // The rate is over the whole run, sign-ins and board reads included: 120 games verified in 60 s
  // by 4 workers print as 2.00 a second and 0.50 per core.
  std::printf("  games verified %lld, refused %lld: %.2f verified games/s, %.2f per core (worker)\n",
              static_cast<long long>(verified.load()), static_cast<long long>(refused.load()),
              static_cast<double>(verified) / seconds, static_cast<double>(verified) / seconds / o.workers);
}

// Fills a fresh database and times the rank lookup alone. The tables must exist before the fill,
// and the fill must be committed before psql, on a connection of its own, can vacuum it.
void RankQuery(const Options& o, const std::string& url) {
  std::unique_ptr<server::Database> db = server::Database::Open(url, 1);
  server::Migrate(*db);
  const auto fill = Clock::now();
  // A skewed spread of scores, as players' are: most low, a few high; many ties.
  db->Transact([&](server::Connection& c) {
    c.Run(
        "INSERT INTO accounts (id, display_name, created_at) "
        "SELECT 'b' || lpad(g::text, 31, '0'), 'player', 0 FROM generate_series(1, $1::bigint) g",
        {o.scores});
    // The cube pushes the scores down: a random 0.5 gives 625, 0.9 gives 3645. They stay within 0
    // to 4999, so a million players share each score about 200 times on average, fewer at the top.
    c.Run(
        "INSERT INTO board_entries (board, period, account_id, score, achieved_at, game_id) "
        "SELECT 'all', 0, 'b' || lpad(g::text, 31, '0'), floor(power(random(), 3) * 5000)::bigint, g, "
        "'g' || lpad(g::text, 31, '0') FROM generate_series(1, $1::bigint) g",
        {o.scores});
    // Counted from the entries just inserted, so it has to come after them for the two tables to
    // agree.
    c.Run(
        "INSERT INTO board_counts (board, period, score, players) "
        "SELECT board, period, score, COUNT(*) FROM board_entries GROUP BY board, period, score");
  });
  // What autovacuum does to a table this size in a while: its statistics, and the
  // visibility map that lets the counts read the index alone.
  Sh("psql '" + url + "' -qc 'VACUUM ANALYZE' >/dev/null 2>&1");
  // The time printed takes in the vacuum as well as the inserts.
  std::printf("rank: %lld scores on the all-time board in PostgreSQL (filled in %.1f s)\n",
              static_cast<long long>(o.scores), std::chrono::duration<double>(Clock::now() - fill).count());
  // A fixed seed, so that each run asks for the same players.
  std::mt19937_64 random(7);
  std::vector<double> ms;
  for (int i = 0; i < 2000; ++i) {
    const int64_t n = static_cast<int64_t>(random() % static_cast<uint64_t>(o.scores)) + 1;
    std::string digits = std::to_string(n);
    // Builds the id the way the SQL above did with lpad: for 42, a "b", 29 zeros and "42", 32
    // characters in all. The two must change together, or the lookups find nobody.
    const std::string account = "b" + std::string(31 - digits.size(), '0') + digits;
    const std::string game = "g" + std::string(31 - digits.size(), '0') + digits;
    const auto t = Clock::now();
    // The time covers the whole transaction, not just the query within it.
    db->Transact([&](server::Connection& c) { server::boards::Ranks(c, account, game, 0); });
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
  }
  std::printf("  the rank query, 2000 random players: p50 %.2f ms, p99 %.2f ms (goal: p99 under 10 ms)\n",
              Percentile(ms, 0.5), Percentile(ms, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Options come in pairs of name and value. An unknown name is passed over with its value, and so
  // is a last name without one.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--players") o.players = std::atoi(v.c_str());
    if (a == "--rounds") o.rounds = std::atoi(v.c_str());
    if (a == "--seconds") o.seconds = std::atoi(v.c_str());
    if (a == "--workers") o.workers = std::atoi(v.c_str());
    if (a == "--scores") o.scores = std::atoll(v.c_str());
    if (a == "--db") o.db = v;
  }
  // An array and not a literal, since mkdtemp writes the chosen name over the X's.
  char tmpl[] = "/tmp/slinghoops-load-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  // mkdtemp makes the directory for its owner alone; this lets other users' processes read and
  // pass through it too.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                           fs::perms::group_exec);
  const std::vector<std::string> games = BotGames(dir);
  // A player picks its game modulo their number, so there must be at least one.
  if (games.empty()) {
    std::fprintf(stderr, "the bot recorded no game\n");
    return 1;
  }
  LoadTest(o, dir, games);

  // Set only if the cluster is started here, which is how the end of main knows whether there is
  // one to stop.
  std::string cluster;
  std::string url = o.db;
  if (url.empty()) {
    if (const char* given = std::getenv("SLINGHOOPS_TEST_POSTGRES"); given && *given) {
      url = given;
    } else {
      cluster = (dir / "cluster").string();
      url = Sh("bash " SLINGHOOPS_TOOLS_DIR "/postgres.sh start " + cluster);
    }
  }
  // A database of its own, so that the boards hold only the million.
  {
    auto admin = server::Database::Open(url, 1);
    // The process id keeps runs at the same time on one server apart.
    const std::string name = "rank_bench_" + std::to_string(getpid());
    admin->Transact([](server::Connection&) {});
    // PostgreSQL does not allow CREATE DATABASE inside a transaction block, so this goes through
    // psql and not Transact.
    Sh("psql '" + url + "' -qc 'CREATE DATABASE " + name + "' >/dev/null 2>&1");
    // Whatever follows the last slash is replaced, so the URL has to end in a database name:
    // ".../postgres" becomes ".../rank_bench_123".
    RankQuery(o, url.substr(0, url.rfind('/') + 1) + name);
    // PostgreSQL refuses to drop a database that still has connections; RankQuery has released its
    // own by returning.
    Sh("psql '" + url + "' -qc 'DROP DATABASE " + name + "' >/dev/null 2>&1");
  }
  // Before the directory is removed, as the cluster lives inside it.
  if (!cluster.empty()) Sh("bash " SLINGHOOPS_TOOLS_DIR "/postgres.sh stop " + cluster);
  fs::remove_all(dir);
  return 0;
}
