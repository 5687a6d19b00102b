#pragma once
// The game services' server (slinghoops-server) run by a test on loopback: a port of its
// own, a scratch database, stopped and started again on the same port; and requests to it
// as a player's device makes them. What a device's data folder and logs say of its games.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run_binary.h"

namespace test_support {

class ServerProcess {
 public:
  // `switches`: more of the server's own, after the test's.
  explicit ServerProcess(std::filesystem::path dir, std::vector<std::string> switches = {})
      : dir_(std::move(dir)), switches_(std::move(switches)) {
    std::filesystem::create_directories(dir_);
  }
  ~ServerProcess() { Stop(SIGKILL); }

  // Starts it (on the port it had before, else a free one); false when it did not come up.
  bool Start() {
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    // Playbacks of a sanitized build need more address space than a player's device.
    std::vector<std::string> words{SLINGHOOPS_SERVER, "--listen",           listen,
                                   "--data-dir",      dir_.string(),        "--verifier",
                                   SLINGHOOPS_BINARY, "--verify-memory-mb", "0"};
    words.insert(words.end(), switches_.begin(), switches_.end());
    const std::filesystem::path out = dir_ / ("server" + std::to_string(++starts_) + ".out");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)");
    for (int i = 0; i < 500; ++i) {
      std::smatch m;
      const std::string text = ReadText(out);
      if (std::regex_search(text, m, listening)) {
        port_ = std::stoi(m[1]);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // A request as a device makes it; the answer's JSON (null when none or not JSON).
  nlohmann::json Call(const std::string& method, const std::string& path, const std::string& credentials = "",
                      const std::string& body = "", int* status = nullptr) {
    httplib::Client c(url());
    c.set_read_timeout(10);
    httplib::Headers h;
    if (!credentials.empty()) h.emplace("Authorization", "Bearer " + credentials);
    httplib::Result r = method == "GET" ? c.Get(path.c_str(), h) : c.Post(path.c_str(), h, body, "application/json");
    if (status) *status = r ? r->status : 0;
    return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
  }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> switches_;
  pid_t pid_ = -1;
  int port_ = 0, starts_ = 0;
};

// "ACCOUNT:SECRET" of the device whose data folder this is.
inline std::string DeviceCredentials(const std::filesystem::path& data_dir) {
  nlohmann::json j = nlohmann::json::parse(ReadText(data_dir / "account.json"), nullptr, false);
  if (!j.is_object() || !j.contains("account")) return "";
  return j["account"].get<std::string>() + ":" + j["secret"].get<std::string>();
}

// The requests waiting in a data folder's outbox.
inline size_t Waiting(const std::filesystem::path& data) {
  size_t n = 0;
  if (std::filesystem::exists(data / "outbox"))
    for (auto& e : std::filesystem::directory_iterator(data / "outbox")) n += e.path().extension() == ".entry";
  return n;
}

// The finished games a data folder keeps (the game being played aside).
inline size_t FinishedGames(const std::filesystem::path& data) {
  size_t n = 0;
  const std::regex name("[0-9]+-[0-9]+\\.shrp");
  if (std::filesystem::exists(data / "replays"))
    for (auto& e : std::filesystem::directory_iterator(data / "replays"))
      n += std::regex_match(e.path().filename().string(), name);
  return n;
}

// The ids of the games the logs (*.log) in `device` say went up.
inline std::set<std::string> SentGames(const std::filesystem::path& device) {
  std::set<std::string> ids;
  const std::regex sent("game sent \\(\\{\"id\":\"([0-9a-f]{32})\"");
  for (auto& e : std::filesystem::directory_iterator(device))
    if (e.path().extension() == ".log") {
      std::string text = ReadText(e.path());
      for (std::sregex_iterator it(text.begin(), text.end(), sent), end; it != end; ++it) ids.insert((*it)[1]);
    }
  return ids;
}

// The games `ids` as the server has them once none is waiting for its playback (or
// `limit` has passed): id -> the answer to GET /v1/games/ID.
inline std::map<std::string, nlohmann::json> PlayedBack(ServerProcess& server, const std::set<std::string>& ids,
                                                        const std::string& credentials,
                                                        std::chrono::seconds limit = std::chrono::seconds(120)) {
  std::map<std::string, nlohmann::json> games;
  const auto until = std::chrono::steady_clock::now() + limit;
  for (const std::string& id : ids) {
    for (;;) {
      const nlohmann::json& g = games[id] = server.Call("GET", "/v1/games/" + id, credentials);
      if ((g.is_object() && g.value("status", "") != "pending") || std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  return games;
}

}  // namespace test_support
