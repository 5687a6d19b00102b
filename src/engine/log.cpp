#include "engine/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

Log& log() {
  static Log instance;
  return instance;
}

void Log::Write(const std::string& line) {
  if (keep_) lines_.push_back(line);
  if (file_) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
}

void ReportError(const std::string& line) {
  log().Write(line);
  if (!log().echoes()) std::fprintf(stderr, "slinghoops: %s\n", line.c_str());
}

bool Log::Contains(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

bool Log::OpenFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (path.empty()) return true;
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

Log::~Log() {
  if (file_) std::fclose(file_);
}

}  // namespace engine
