#pragma once
// The engine's log. Every line the game writes goes to the log file of the run when one
// is set, and is kept in memory for tests to read; the application keeps none (a long
// run would hold every line it ever wrote). Lines may be written from any thread (the file
// writer's reports its failures); the tests' readers read on the main thread.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  void Write(const std::string& line);
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(const std::string& line) const;
  void Clear() { lines_.clear(); }
  // Whether written lines are kept for Lines() (they are unless told otherwise).
  void KeepLines(bool keep) { keep_ = keep; }
  // Appends every line to this file (truncated first). Empty path: no file. False, with
  // the reason in `error`, when it cannot be opened: a named pipe that nothing reads is
  // refused at once, never waited on.
  bool OpenFile(const std::string& path, std::string& error);
  // A line could not be written to the file (a full disk, a closed pipe): the file was let
  // go and standard error told, naming it. Lines are still kept and echoed.
  bool file_failed() const { return file_failed_; }
  void EchoToStderr(bool echo) { echo_ = echo; }
  bool echoes() const { return echo_; }
  ~Log();

 private:
  std::mutex mutex_;  // held while a line is written
  std::vector<std::string> lines_;
  std::FILE* file_ = nullptr;
  std::string file_path_;
  bool file_failed_ = false;
  bool echo_ = false;
  bool keep_ = true;
};

// The log of the running application.
Log& log();
inline void Debug(const std::string& line) { log().Write(line); }
// A failure the user should hear of (a save or a screenshot that could not be written, a
// file that could not be loaded): logged, and written to standard error as well.
void ReportError(const std::string& line);

}  // namespace engine
