#pragma once
// The server's tests run the real slinghoops-server on loopback, on a free port, over
// SQLite (a file in the test's folder) or PostgreSQL (a database of its own in the
// cluster of tools/postgres.sh, or in the one SLINGHOOPS_TEST_POSTGRES names), with the
// playback stand-in of playback_double.py, and talk to it through an HTTP client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/crypto.h"
#include "server/database.h"
#include "state/player_data.h"

namespace server_test {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string Sh(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The test program's PostgreSQL cluster: the one named by SLINGHOOPS_TEST_POSTGRES, or
// one started on first use and stopped when the program ends.
inline std::string PostgresCluster() {
  static std::string url = [] {
    if (const char* given = std::getenv("SLINGHOOPS_TEST_POSTGRES"); given && *given) return std::string(given);
    static std::string dir;
    char tmpl[] = "/tmp/slinghoops-pg-XXXXXX";
    dir = mkdtemp(tmpl);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    std::string started = Sh("bash " SLINGHOOPS_TOOLS_DIR "/postgres.sh start " + dir + "/cluster");
    std::atexit([] {
      Sh("bash " SLINGHOOPS_TOOLS_DIR "/postgres.sh stop " + dir + "/cluster");
      fs::remove_all(dir);
    });
    return started;
  }();
  return url;
}

// A new, empty database in the cluster; its URL.
inline std::string NewPostgresDatabase() {
  const std::string cluster = PostgresCluster();
  EXPECT_TRUE(cluster.starts_with("postgresql://")) << "no PostgreSQL cluster: " << cluster;
  const std::string name = "test_" + server::RandomHex(6);
  PGconn* c = PQconnectdb(cluster.c_str());
  PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  return cluster.substr(0, cluster.rfind('/') + 1) + name;
}

// A running server.
class Server {
 public:
  Server(std::string db, fs::path dir, std::vector<std::string> extra = {}, std::string scheme = "http")
      : db_(std::move(db)), dir_(std::move(dir)), extra_(std::move(extra)), scheme_(std::move(scheme)) {
    Start();
  }
  ~Server() {
    if (pid_ > 0) Kill();
  }

  void Start() {
    static int runs = 0;
    out_ = dir_ / ("server" + std::to_string(++runs) + ".out");
    std::vector<std::string> words = {SLINGHOOPS_SERVER,  "--db",          db_,
                                      "--listen",         "127.0.0.1:0",   "--data-dir",
                                      (dir_ / "data").string(), "--verifier", SLINGHOOPS_TESTS_DIR "/server/playback_double.py",
                                      "--workers",        "2",             "--verify-cpu-s",
                                      "3",                "--verify-memory-mb", "0",
                                      // The tests play faster than people: their own limits are tested on their own.
                                      "--save-rate", "100000", "--game-rate", "100000", "--account-rate", "100000",
                                      "--address-rate", "1000000"};
    words.insert(words.end(), extra_.begin(), extra_.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string out = out_.string();
    pid_ = fork();
    if (pid_ == 0) {
      FILE* f = std::fopen(out.c_str(), "w");
      if (!f) _exit(126);
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Ready once it says where it listens.
    for (int i = 0; i < 600 && port_ == 0; ++i) {
      std::string printed = ReadText(out_);
      const std::string ready = "listening on " + scheme_ + "://127.0.0.1:";
      if (size_t at = printed.find(ready); at != std::string::npos)
        port_ = std::atoi(printed.c_str() + at + ready.size());
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(port_, 0) << ReadText(out_);
  }

  // Ends it with `sig`; its exit status (or 128 + the signal that ended it).
  int Stop(int sig = SIGTERM) {
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    port_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Kill() { Stop(SIGKILL); }
  void Restart() {
    if (pid_ > 0) Kill();
    Start();
  }

  int port() const { return port_; }
  std::string Log() const { return ReadText(out_); }
  const std::string& db() const { return db_; }

 private:
  std::string db_;
  fs::path dir_;
  std::vector<std::string> extra_;
  std::string scheme_;
  fs::path out_;
  pid_t pid_ = -1;
  int port_ = 0;
};

struct Reply {
  int status = 0;  // 0: no answer
  std::string body;
  httplib::Headers headers;
  json Json() const { return json::parse(body, nullptr, false); }
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

// A player's device: an HTTP client with its credentials.
class Device {
 public:
  explicit Device(int port) : port_(port) {}
  // The same device, to a server started again.
  void Reconnect(int port) { port_ = port; }

  Reply Call(const std::string& method, const std::string& path, const std::string& body = "",
             httplib::Headers headers = {}, const std::string& type = "application/json") {
    httplib::Client http("127.0.0.1", port_);
    http.set_read_timeout(30, 0);
    httplib::Request req;
    req.method = method;
    req.path = path;
    req.headers = std::move(headers);
    if (!credentials.empty()) req.set_header("Authorization", "Bearer " + credentials);
    req.body = body;
    if (method == "POST" || method == "PUT") req.set_header("Content-Type", type);
    httplib::Result r = http.send(req);
    if (!r) return {};
    return {r->status, r->body, r->headers};
  }

  // Signs in as a new account.
  json SignIn() {
    Reply r = Call("POST", "/v1/accounts");
    EXPECT_EQ(r.status, 201) << r.body;
    json j = r.Json();
    credentials = j["account_id"].get<std::string>() + ":" + j["secret"].get<std::string>();
    account = j["account_id"];
    return j;
  }

  Reply UploadSave(const std::vector<uint8_t>& bytes, int64_t base) {
    return Call("PUT", "/v1/save", std::string(bytes.begin(), bytes.end()), {{"X-Base-Version", std::to_string(base)}},
                "application/octet-stream");
  }

  Reply Submit(const std::string& replay, const std::string& query = "") {
    return Call("POST", "/v1/games" + query, replay, {}, "application/octet-stream");
  }

  // The game's status once the server has verified or refused it.
  json Settled(const std::string& game, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    json j;
    do {
      j = Call("GET", "/v1/games/" + game).Json();
      if (j.value("status", "") != "pending") return j;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return j;
  }

  std::string credentials, account;

 private:
  int port_;
};

// A game in the playback stand-in's form (playback_double.py).
struct FakeGame {
  std::vector<int> baskets;  // the points of each basket, a second each
  int misses = 7;            // the lives lost after them
  int ball = 55, playfield = 1, border = 1, lives = 7, start_score = 0;
  std::string upgrades = "00000,00000,00000,00000,00000";
  long long frames = 600;
  long long played_ms = 10000;
  bool ended = true;

  int Score() const {
    int s = start_score;
    for (int b : baskets) s += b;
    return s;
  }

  std::string Replay() const {
    std::string r = "shreplay-double 1\n";
    r += "start ball=" + std::to_string(ball) + " playfield=" + std::to_string(playfield) +
         " border=" + std::to_string(border) + " lives=" + std::to_string(lives) +
         " score=" + std::to_string(start_score) + " upgrades=" + upgrades + "\n";
    r += "frames " + std::to_string(frames) + "\n";
    std::string state;
    int second = 0, score = start_score, left = lives;
    auto check = [&] {
      state += std::to_string(second) + " " + std::to_string(score) + " " + std::to_string(left);
      std::vector<uint8_t> d = server::Sha256(state);
      static constexpr char kHex[] = "0123456789abcdef";
      std::string hex;
      for (size_t i = 0; i < 8; ++i) hex += std::string{kHex[d[i] >> 4], kHex[d[i] & 15]};
      r += "check " + std::to_string(second) + " " + hex + "\n";
    };
    for (int b : baskets) {
      r += "second " + std::to_string(++second) + " basket " + std::to_string(b) + "\n";
      score += b;
      check();
    }
    for (int m = 0; m < misses; ++m) {
      r += "second " + std::to_string(++second) + " miss\n";
      --left;
      check();
    }
    if (ended)
      r += "end score=" + std::to_string(score) + " lives=" + std::to_string(left) +
           " played_ms=" + std::to_string(played_ms) + "\n";
    return r;
  }
};

// A save file as the game writes it, with these total points.
inline std::vector<uint8_t> SaveWith(int64_t total_points, int32_t pt = 0) {
  PlayerData d;
  d.balls_state = Grid(82, 2);
  d.balls_state.at(54, 0) = 1;
  d.playfields_state = Grid(11, 2);
  d.playfields_state.at(0, 0) = 1;
  d.borders_state = Grid(4, 2);
  d.borders_state.at(0, 0) = 1;
  d.upgrades_state = Grid(5, 5);
  d.current_ball = 55;
  d.current_playfield = 1;
  d.current_border = 1;
  d.total_point = total_points;
  d.pt = pt;
  return EncodePlayerData(d);
}

// Each test once on SQLite and once on PostgreSQL, in a folder of its own.
class ServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/slinghoops-server-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    db_ = GetParam() == "sqlite" ? "sqlite:" + (dir_ / "server.db").string() : NewPostgresDatabase();
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }

  Server& StartServer(std::vector<std::string> extra = {}) {
    server_ = std::make_unique<Server>(db_, dir_, std::move(extra));
    return *server_;
  }
  Device NewDevice() { return Device(server_->port()); }
  // A statement run on the server's database, beside the server: what it stored.
  server::Rows Stored(const std::string& sql) {
    server::Rows rows;
    server::Database::Open(db_, 1)->Transact([&](server::Connection& c) { rows = c.Run(sql); });
    return rows;
  }

  fs::path dir_;
  std::string db_;
  std::unique_ptr<Server> server_;
};

inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace server_test
