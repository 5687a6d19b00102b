#pragma once
// The game's own binary, run by a test as a player or a script runs it, and the files it
// leaves: RunGame for a run that must succeed, RunBinary for one whose standard output
// and error are caught and whose end (an exit code, or the signal that killed it) is told.
//
//   Ran r = RunBinary({"--headless", "--frames", "3"}, scratch_);
//   EXPECT_EQ(r.exit_code, 0) << r.err;
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct Ran {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string out, err;
};

// Runs the binary with these arguments (its error output dropped); expects it to succeed.
inline std::string RunGame(const std::string& args) {
  std::string cmd = std::string(SLINGHOOPS_BINARY) + " " + args + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return cmd;
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A started run: its process and the files that catch its output.
struct Started {
  pid_t pid = -1;
  std::filesystem::path out, err;
};

// Starts the binary with `args`; `in_child` (optional) runs in the new process before the
// binary replaces it (to drop privileges or set a limit) and may stop it by returning false.
inline Started StartBinary(const std::vector<std::string>& args, const std::filesystem::path& dir,
                           const std::function<bool()>& in_child = {}) {
  static int runs = 0;
  Started s;
  s.out = dir / ("run" + std::to_string(++runs) + ".out");
  s.err = dir / ("run" + std::to_string(runs) + ".err");
  std::vector<std::string> words{SLINGHOOPS_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  s.pid = ::fork();
  if (s.pid == 0) {
    int out = ::open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int err = ::open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (in_child && !in_child()) ::_exit(125);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return s;
}

// Waits for the run to end, at most `limit`; a run still going then is killed and
// reported as killed by SIGKILL.
inline Ran Finish(const Started& s, std::chrono::seconds limit = std::chrono::seconds(120)) {
  Ran r;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (::waitpid(s.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(s.pid, SIGKILL);
      ::waitpid(s.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = ReadText(s.out);
  r.err = ReadText(s.err);
  return r;
}

inline Ran RunBinary(const std::vector<std::string>& args, const std::filesystem::path& dir,
                     const std::function<bool()>& in_child = {}) {
  return Finish(StartBinary(args, dir, in_child));
}

// A headless run of a device of the test: its data and cache folders under `device`, its log
// at `log`, talking to our server at `services` (none where empty), then `more`.
inline std::vector<std::string> DeviceArgs(const std::filesystem::path& device, const std::filesystem::path& log,
                                           const std::string& services, std::vector<std::string> more = {}) {
  std::vector<std::string> args{
      "--headless", "--data-dir", (device / "data").string(), "--cache-dir", (device / "cache").string(),
      "--log",      log.string()};
  if (!services.empty()) args.insert(args.end(), {"--services", services});
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// For `in_child`: become an unprivileged user when running as root, so that file modes
// stop the run as they stop a player's own account.
inline bool AsOrdinaryUser() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

}  // namespace test_support
