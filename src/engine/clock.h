#pragma once
// One clock for everything time-dependent: the frame's duration, the scene time that
// routine waits read, the run's time, the millisecond tick count and the local date and
// time. Scripted runs drive it with a fixed frame time so that they repeat exactly.
//
// The scene's time stands still while the scene does (a full-screen view over it): a
// bonus, a fade or a wait has as much left after the view as before it. The run's time,
// the tick count and the date go on, as a phone's clock does behind an ad.
#include <cstdint>
#include <string>

namespace engine {

// A local date and time with millisecond resolution.
class DateTime {
 public:
  DateTime() = default;
  static DateTime FromUnixMs(int64_t ms) { return DateTime(ms); }
  int64_t UnixMs() const { return ms_; }

  DateTime AddDays(double d) const { return DateTime(ms_ + static_cast<int64_t>(d * 86400000.0)); }
  DateTime AddMinutes(double m) const { return DateTime(ms_ + static_cast<int64_t>(m * 60000.0)); }
  DateTime AddSeconds(double s) const { return DateTime(ms_ + static_cast<int64_t>(s * 1000.0)); }
  // (this - other) in seconds, with the fraction.
  double SecondsSince(DateTime other) const { return (ms_ - other.ms_) / 1000.0; }
  // Custom format in local time: yyyy MM dd HH mm ss are replaced, everything else is kept.
  std::string Format(const std::string& pattern) const;

  friend bool operator==(DateTime, DateTime) = default;
  friend auto operator<=>(DateTime, DateTime) = default;

 private:
  explicit DateTime(int64_t ms) : ms_(ms) {}
  int64_t ms_ = 0;
};

class Clock {
 public:
  // fixed_dt > 0: every frame lasts exactly that long and the date starts at a fixed moment.
  void Configure(double fixed_dt);
  // Advances to the next frame; real_dt is the measured duration when not fixed. A frame
  // in which the scene stands still (scene_runs false) adds nothing to the scene's time.
  void BeginFrame(double real_dt, bool scene_runs = true);

  // The frame's duration for the scene: 0 in a frame in which it stands still.
  double DeltaTime() const { return scene_dt_; }
  // The scene's time at this frame: what routine waits and the game's animations read.
  double SceneTime() const { return scene_time_; }
  // The run's time at this frame, scene-independent: the platform's parts (an ad's
  // countdown, a network's answer) read it, and it goes on under a full-screen view.
  double Time() const { return time_; }
  int64_t FrameCount() const { return frames_; }
  bool Fixed() const { return fixed_dt_ > 0; }
  double FixedDt() const { return fixed_dt_; }
  // Milliseconds since the clock started, plus a base, as a 32-bit tick count.
  int32_t TickCount() const;
  DateTime Now() const;

 private:
  double fixed_dt_ = 0;
  double scene_dt_ = 0;
  double time_ = 0;
  double scene_time_ = 0;
  int64_t frames_ = 0;
  int64_t start_unix_ms_ = 0;
  int64_t start_tick_ = 0;
};

}  // namespace engine
