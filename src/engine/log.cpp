/*
 * Sends each line in turn to the in-memory list, the open file and standard error, each of them
 * optional. The state that matters is file_: OpenFile sets it, a failed write closes and nulls it,
 * and the destructor closes what is left. ReportError uses the same Write, then prints to standard
 * error itself only if the echo has not.
 */
#include "engine/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/product.h"

namespace engine {

Log& log() {
  static Log instance;
  return instance;
}

void Log::Write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (keep_) lines_.push_back(line);
  if (file_) {
    // Cleared so that a stale code is not reported; if it is still 0 after a failure, the message
    // says "write error".
    errno = 0;
    // Flushing per line makes a full disk show up at the line that hit it.
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0) {
      const int err = errno;
      std::fclose(file_);
      // Null makes later writes skip the file and keeps the destructor from closing it twice.
      file_ = nullptr;
      file_failed_ = true;
      std::fprintf(stderr, "%s: cannot write the log file %s: %s; the rest of the run is not logged there\n",
                   product().name.c_str(), file_path_.c_str(), err ? std::strerror(err) : "write error");
    }
  }
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
}

void ReportError(const std::string& line) {
  log().Write(line);
  if (!log().echoes()) std::fprintf(stderr, "%s: %s\n", product().name.c_str(), line.c_str());
}

bool Log::Contains(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

bool Log::OpenFile(const std::string& path, std::string& error) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  file_path_ = path;
  file_failed_ = false;
  if (path.empty()) return true;
  // O_NONBLOCK: a named pipe with no reader fails at once (ENXIO) instead of holding the
  // start until one comes; writes then wait as they do on any pipe.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno == ENXIO ? "it is a pipe that nothing reads" : std::strerror(errno);
    return false;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file_ = ::fdopen(fd, "w");
  if (!file_) {
    // Read before close(), which may overwrite errno.
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  return true;
}

Log::~Log() {
  if (file_) std::fclose(file_);
}

}  // namespace engine
