/*
 * Plays a submitted replay in a child process and turns what it printed into a Playback. Verify
 * writes the replay to a folder of its own, forks, sets the limits in the child and starts the
 * program there, while the parent polls until the child ends or the deadline passes. How the child
 * ended is judged first: only one that exited by itself has its output read by ReadPlaybackReport.
 * The frame limit comes last, since the count is known only from that report. The folder is
 * removed before any result is returned.
 */
#include "server/process_verifier.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "server/crypto.h"

namespace server {
namespace {

constexpr size_t kMostPrinted = 64 * 1024;

// Rows may differ in length, and the longest sets the width: "012,34" makes 2 rows of 3 columns,
// with 0 1 2 above 3 4, and the last cell of the second row is left as Grid made it.
Grid ReadGrid(const std::string& text) {
  std::vector<std::string> rows;
  std::stringstream in(text);
  for (std::string row; std::getline(in, row, ',');) rows.push_back(row);
  int cols = 0;
  for (const std::string& r : rows) cols = std::max(cols, static_cast<int>(r.size()));
  Grid g(static_cast<int>(rows.size()), cols);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) g.at(static_cast<int>(r), static_cast<int>(c)) = rows[r][c] - '0';
  return g;
}

// A missing field, text that is no number and a number too large for 64 bits all read as 0, so a
// caller cannot tell these from a printed 0.
int64_t Number(const std::map<std::string, std::string>& fields, const std::string& name) {
  auto it = fields.find(name);
  if (it == fields.end()) return 0;
  try {
    return std::stoll(it->second);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

Playback ReadPlaybackReport(const std::string& printed, int exit_code) {
  std::map<std::string, std::string> fields;
  std::stringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    size_t space = line.find(' ');
    // Only the first space splits, so a reason may hold spaces itself. A name printed twice keeps
    // its last value, and a line without a space is skipped.
    if (space != std::string::npos) fields[line.substr(0, space)] = line.substr(space + 1);
  }
  Playback p;
  const std::string result = fields.count("result") ? fields["result"] : "";
  p.reason = fields.count("reason") ? fields["reason"] : "";
  // "ended" counts only with exit status 0; with any other status it falls through to kUnreadable.
  if (result == "ended" && exit_code == 0) p.outcome = Playback::Outcome::kEnded;
  else if (result == "diverged") p.outcome = Playback::Outcome::kDiverged;
  else if (result == "ended_early") p.outcome = Playback::Outcome::kEndedEarly;
  else p.outcome = Playback::Outcome::kUnreadable;
  if (p.outcome != Playback::Outcome::kEnded && p.reason.empty())
    p.reason = "the playback did not end as recorded (exit " + std::to_string(exit_code) + ")";
  p.score = Number(fields, "score");
  p.lives = static_cast<int>(Number(fields, "lives"));
  p.points = Number(fields, "points");
  p.frames = Number(fields, "frames");
  p.played_ms = Number(fields, "played_ms");
  p.start.ball = static_cast<int>(Number(fields, "start_ball"));
  p.start.playfield = static_cast<int>(Number(fields, "start_playfield"));
  p.start.border = static_cast<int>(Number(fields, "start_border"));
  p.start.lives = static_cast<int>(Number(fields, "start_lives"));
  p.start.score = Number(fields, "start_score");
  if (fields.count("start_upgrades")) p.start.upgrades = ReadGrid(fields["start_upgrades"]);
  return p;
}

ProcessVerifier::ProcessVerifier(std::string program, std::string scratch)
    : program_(std::move(program)), scratch_(std::move(scratch)) {
  std::filesystem::create_directories(scratch_);
}

Playback ProcessVerifier::Verify(std::span<const uint8_t> replay, const VerifyLimits& limits) {
  namespace fs = std::filesystem;
  // A random name keeps playbacks running at the same time out of each other's files.
  const fs::path dir = fs::path(scratch_) / RandomHex(8);
  fs::create_directories(dir);
  const fs::path file = dir / "game.replay", out = dir / "printed";
  // The temporary stream closes at the end of this statement, so the replay is flushed before the
  // child opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(replay.data()), replay.size());

  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<std::string> args = {program_,     "--headless", "--replay",    file.string(),
                                   "--data-dir", dir.string(), "--cache-dir", dir.string()};
  // These point into the strings of args, which must not change or go away before the fork.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out_path = out.string();
  const rlim_t cpu = static_cast<rlim_t>(limits.cpu_seconds);
  const rlim_t memory = static_cast<rlim_t>(limits.memory_mb) << 20;
  char video[] = "SDL_VIDEODRIVER=dummy", audio[] = "SDL_AUDIODRIVER=dummy";
  // The whole environment of the child: none of the server's own variables reach it.
  char* env[] = {video, audio, nullptr};

  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_RDWR);
    // _exit, unlike exit, runs no handlers and flushes no buffers copied from the server.
    if (fd < 0 || null < 0) _exit(127);
    dup2(null, 0);
    dup2(fd, 1);
    dup2(null, 2);
    // With 20 s the kernel sends SIGXCPU at 20 s of CPU time and SIGKILL at 21 s, should the first
    // be caught or ignored.
    rlimit cpu_limit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpu_limit);
    // Holds for each file the child writes, not only its printed output.
    rlimit file_limit{kMostPrinted, kMostPrinted};
    setrlimit(RLIMIT_FSIZE, &file_limit);
    if (memory > 0) {
      rlimit memory_limit{memory, memory};
      setrlimit(RLIMIT_AS, &memory_limit);
    }
    // A group of its own keeps signals meant for the server's group, such as Ctrl-C in a terminal,
    // from the child.
    setpgid(0, 0);
    execve(argv[0], argv.data(), env);
    // Reached only if execve failed; the parent then reads an empty report with exit 127, which is
    // kUnreadable.
    _exit(127);
  }
  Playback p;
  if (pid < 0) {
    p.reason = "the playback could not start";
    fs::remove_all(dir);
    return p;
  }
  // A playback waiting on something (not using its CPU) is stopped at twice its CPU time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2 * limits.cpu_seconds + 2);
  int status = 0;
  bool timed_out = false;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, which would otherwise stay behind as a zombie.
      waitpid(pid, &status, 0);
      timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream in(out, std::ios::binary);
  std::string printed((std::istreambuf_iterator<char>(in)), {});
  fs::remove_all(dir);
  if (timed_out || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))) {
    p.outcome = Playback::Outcome::kOverLimit;
    p.reason = "the playback ran past its limit of " + std::to_string(limits.cpu_seconds) + " s";
    return p;
  }
  if (WIFSIGNALED(status)) {
    p.reason = "the playback stopped on signal " + std::to_string(WTERMSIG(status));
    return p;
  }
  p = ReadPlaybackReport(printed, WEXITSTATUS(status));
  // Overrides whatever outcome the report gave, a complete game included.
  if (p.frames > limits.max_frames) {
    p.outcome = Playback::Outcome::kOverLimit;
    p.reason = "the replay is longer than " + std::to_string(limits.max_frames) + " frames";
  }
  return p;
}

}  // namespace server
