#include "engine/clock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
// A scripted run starts on this local date, so its file names and countdowns repeat.
constexpr int64_t kScriptedStartUnixMs = 1798761600000;  // 2027-01-01 00:00:00 UTC

int64_t SystemUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Put(std::string& out, int value, int digits) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
  out += s;
}
}  // namespace

std::string DateTime::Format(const std::string& pattern) const {
  std::time_t secs = static_cast<std::time_t>(ms_ / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    auto starts = [&](const char* token) {
      return pattern.compare(i, std::char_traits<char>::length(token), token) == 0;
    };
    if (starts("yyyy")) {
      Put(out, tm.tm_year + 1900, 4);
      i += 4;
    } else if (starts("MM")) {
      Put(out, tm.tm_mon + 1, 2);
      i += 2;
    } else if (starts("dd")) {
      Put(out, tm.tm_mday, 2);
      i += 2;
    } else if (starts("HH")) {
      Put(out, tm.tm_hour, 2);
      i += 2;
    } else if (starts("mm")) {
      Put(out, tm.tm_min, 2);
      i += 2;
    } else if (starts("ss")) {
      Put(out, tm.tm_sec, 2);
      i += 2;
    } else {
      out += pattern[i];
      ++i;
    }
  }
  return out;
}

void Clock::Configure(double fixed_dt) {
  fixed_dt_ = fixed_dt;
  scene_dt_ = 0;
  time_ = 0;
  scene_time_ = 0;
  frames_ = 0;
  start_unix_ms_ = Fixed() ? kScriptedStartUnixMs : SystemUnixMs();
  start_tick_ = Fixed() ? 100000 : SteadyMs();
}

void Clock::BeginFrame(double real_dt, bool scene_runs) {
  const double dt = Fixed() ? fixed_dt_ : real_dt;
  time_ += dt;
  scene_dt_ = scene_runs ? dt : 0;
  scene_time_ += scene_dt_;
  ++frames_;
}

int32_t Clock::TickCount() const {
  int64_t ms = Fixed() ? start_tick_ + static_cast<int64_t>(time_ * 1000.0) : SteadyMs();
  return static_cast<int32_t>(ms & 0x7fffffff);
}

DateTime Clock::Now() const {
  if (Fixed()) return DateTime::FromUnixMs(start_unix_ms_ + static_cast<int64_t>(time_ * 1000.0));
  return DateTime::FromUnixMs(SystemUnixMs());
}

}  // namespace engine
