#pragma once
// One clock for everything time-dependent: the frame's duration, the scene time that
// routine waits read, the run's time, the millisecond tick count and the local date and
// time. Scripted runs drive it with a fixed frame time so that they repeat exactly.
//
// The scene's time stands still while the scene does (a full-screen view over it): a
// bonus, a fade or a wait has as much left after the view as before it. The run's time,
// the tick count and the date go on, as a phone's clock does behind an ad.
//
// A live run's frames last whole ticks of 1/720 s (kTicksPerSecond, which 60, 90, 120,
// 144 and 240 Hz divide): the measured time, held at the last frame's length while it
// stays within two ticks of the real time and moved a tick at a time towards it beyond
// that (at once after a stall), so a steady screen gives the same length frame after
// frame and a recording of the frames' times stays small. Its tick count follows the ticks too; only the date is
// read from the system, and a recording keeps each reading (NowTape).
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

// Where the date's readings go while a game is recorded, and come from while it is played
// back: given the reading and the one the clock's own time predicts, it returns the one
// the game gets.
class NowTape {
 public:
  virtual ~NowTape() = default;
  virtual int64_t Take(int64_t reading_ms, int64_t predicted_ms) = 0;
};

// Everything the clock holds, to start a played-back game where the recorded one stood.
struct ClockState {
  double fixed_dt = 0;
  int64_t ticks = 0, scene_ticks = 0;  // live clocks
  double time = 0, scene_time = 0;     // fixed clocks
  int64_t frames = 0;
  int64_t start_unix_ms = 0, start_tick = 0;
  // The date the clock's own time gives (what a fixed clock's Now reads).
  int64_t PredictedUnixMs() const {
    return start_unix_ms + (fixed_dt > 0 ? static_cast<int64_t>(time * 1000.0) : ticks * 1000 / 720);
  }
  friend bool operator==(const ClockState&, const ClockState&) = default;
};

class Clock {
 public:
  static constexpr int64_t kTicksPerSecond = 720;

  // fixed_dt > 0: every frame lasts exactly that long and the date starts at a fixed moment.
  void Configure(double fixed_dt);
  // Advances to the next frame; real_dt is the measured duration when not fixed. A frame
  // in which the scene stands still (scene_runs false) adds nothing to the scene's time.
  void BeginFrame(double real_dt, bool scene_runs = true);
  // The next frame lasts `units` (ticks of a live clock; a fixed clock's frames are one
  // unit each) whatever the measured time: a played-back frame.
  void Feed(int64_t units) { fed_ = units; }
  // The last frame's length in units.
  int64_t LastUnits() const { return last_units_; }
  ClockState State() const;
  void Restore(const ClockState& s);
  void UseNowTape(NowTape* tape) { now_tape_ = tape; }
  NowTape* now_tape() const { return now_tape_; }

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
  // The date for the platform's own records (an achievement's, a damaged file's name),
  // which the game's logic never reads: a recording does not keep it.
  DateTime PlatformNow() const;

 private:
  double fixed_dt_ = 0;
  double scene_dt_ = 0;
  double time_ = 0;
  double scene_time_ = 0;
  int64_t frames_ = 0;
  int64_t start_unix_ms_ = 0;
  int64_t start_tick_ = 0;
  int64_t ticks_ = 0, scene_ticks_ = 0;
  double real_ticks_ = 0;  // the measured time in ticks, for the live clock's frames
  int64_t last_units_ = 0;
  int64_t fed_ = -1;
  NowTape* now_tape_ = nullptr;
};

}  // namespace engine
