#pragma once
// The game services' server (slinghoops-server) run by a test on loopback: a port of its
// own, a scratch database, stopped and started again on the same port; and requests to it
// as a player's device makes them.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>

#include "support/run_binary.h"

namespace test_support {

class ServerProcess {
 public:
  explicit ServerProcess(std::filesystem::path dir) : dir_(std::move(dir)) {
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
  pid_t pid_ = -1;
  int port_ = 0, starts_ = 0;
};

// "ACCOUNT:SECRET" of the device whose data folder this is.
inline std::string DeviceCredentials(const std::filesystem::path& data_dir) {
  nlohmann::json j = nlohmann::json::parse(ReadText(data_dir / "account.json"), nullptr, false);
  if (!j.is_object() || !j.contains("account")) return "";
  return j["account"].get<std::string>() + ":" + j["secret"].get<std::string>();
}

}  // namespace test_support
