/*
 * Keeps the run's time and the scene's time, moved on by BeginFrame and read by everything else. A
 * fixed clock adds fixed_dt_ to its seconds; a live one counts whole ticks and derives its seconds
 * from them. Configure comes first, as it sets the mode that Fixed() reports and the bases that
 * TickCount and Now add to. State and Restore carry those and the counts over to a played-back
 * game.
 */
#include "engine/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// Pads on the left, 5 to "05" for two digits; a value with more digits is kept whole.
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
  ticks_ = scene_ticks_ = last_units_ = 0;
  real_ticks_ = 0;
  fed_ = -1;
  // Fixed() reads fixed_dt_, so that has to be set before these two lines.
  start_unix_ms_ = Fixed() ? kScriptedStartUnixMs : SystemUnixMs();
  start_tick_ = Fixed() ? 100000 : SteadyMs();
}

void Clock::BeginFrame(double real_dt, bool scene_runs) {
  ++frames_;
  if (Fixed()) {
    // A fed length is dropped here: a fixed clock's frame is one unit whatever was fed.
    fed_ = -1;
    last_units_ = 1;
    time_ += fixed_dt_;
    scene_dt_ = scene_runs ? fixed_dt_ : 0;
    scene_time_ += scene_dt_;
    return;
  }
  int64_t units = fed_;
  fed_ = -1;
  if (units < 0) {
    // Held at the last frame's length while that keeps within two ticks of the real time.
    real_ticks_ += real_dt * kTicksPerSecond;
    units = frames_ == 1 ? std::llround(real_dt * kTicksPerSecond) : last_units_;
    // At 60 Hz, 12 ticks a frame, a stall of 100 ms is 72 real ticks: holding 12 falls 60 short,
    // so this frame takes all 72. The next would run 60 ahead if it held 72, and goes back to 12.
    if (std::fabs(static_cast<double>(ticks_ + units) - real_ticks_) > 2)
      units = std::max<int64_t>(0, std::llround(real_ticks_ - static_cast<double>(ticks_)));
  }
  last_units_ = units;
  ticks_ += units;
  if (scene_runs) scene_ticks_ += units;
  // Divided from the whole count, not summed frame by frame, so rounding does not build up.
  time_ = static_cast<double>(ticks_) / kTicksPerSecond;
  scene_time_ = static_cast<double>(scene_ticks_) / kTicksPerSecond;
  scene_dt_ = scene_runs ? static_cast<double>(units) / kTicksPerSecond : 0;
}

int32_t Clock::TickCount() const {
  int64_t ms = start_tick_ + (Fixed() ? static_cast<int64_t>(time_ * 1000.0) : ticks_ * 1000 / kTicksPerSecond);
  // Keeps the low 31 bits: the count is never negative and starts again from 0 after 2^31 ms,
  // about 24.9 days.
  return static_cast<int32_t>(ms & 0x7fffffff);
}

DateTime Clock::Now() const {
  const int64_t predicted =
      start_unix_ms_ + (Fixed() ? static_cast<int64_t>(time_ * 1000.0) : ticks_ * 1000 / kTicksPerSecond);
  const int64_t reading = Fixed() ? predicted : SystemUnixMs();
  return DateTime::FromUnixMs(now_tape_ ? now_tape_->Take(reading, predicted) : reading);
}

DateTime Clock::PlatformNow() const {
  if (Fixed()) return DateTime::FromUnixMs(start_unix_ms_ + static_cast<int64_t>(time_ * 1000.0));
  return DateTime::FromUnixMs(SystemUnixMs());
}

ClockState Clock::State() const {
  // Filled by position, so this order must stay that of ClockState's fields.
  return {fixed_dt_, ticks_, scene_ticks_, time_, scene_time_, frames_, start_unix_ms_, start_tick_};
}

void Clock::Restore(const ClockState& s) {
  fixed_dt_ = s.fixed_dt;
  ticks_ = s.ticks;
  scene_ticks_ = s.scene_ticks;
  frames_ = s.frames;
  start_unix_ms_ = s.start_unix_ms;
  start_tick_ = s.start_tick;
  if (Fixed()) {
    time_ = s.time;
    scene_time_ = s.scene_time;
  } else {
    time_ = static_cast<double>(ticks_) / kTicksPerSecond;
    scene_time_ = static_cast<double>(scene_ticks_) / kTicksPerSecond;
  }
  // Level with ticks_, or the next measured frame would try to make up the difference.
  real_ticks_ = static_cast<double>(ticks_);
  scene_dt_ = 0;
  last_units_ = 0;
  fed_ = -1;
}

}  // namespace engine
