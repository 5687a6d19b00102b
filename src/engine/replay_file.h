#pragma once
// A recorded game: the file format and its frames.
//
// A replay holds one game in segments, one for each time its scene ran (the player left
// for the menu, the application was closed and started again): the state the scene began
// from (the game's own record, opaque here), the clock, the screen and the input as they
// stood, then what came from outside frame by frame: the input applied, the background
// and back, the screen's size, a quit, every reading of the date, and a check value of
// the game's state after every second of play. The frames' lengths are the clock's units
// (ticks of a live clock, one a frame for a fixed one).
//
// The file (all numbers little-endian; "v" an unsigned LEB128 number, "z" a signed one
// zig-zagged into it; "bytes" a v length and as many bytes):
//
//   "SHRP" u8 version(1)
//   bytes settings                      the platform stand-ins' settings, the game's words
//   z score  z lives  z points  u8 outcome  v started_unix_ms
//   v segments, each:
//     bytes start_state
//     u64 fixed_dt  v ticks  v scene_ticks  u64 time  u64 scene_time  v frames
//     v start_unix_ms  v start_tick                (the clock: ClockState, doubles as bits)
//     v width  v height
//     u32 pointer_x  u32 pointer_y  u8 held  u8 keys  u32 stick_x  u32 stick_y
//     u8 ending
//     bytes frames                      the tokens below
//   u32 CRC-32 of everything before it
//
// The frames: events of a frame, then a token that ends it (and maybe more frames):
//   0x00-0x3F  n+1 frames of the current length (the first with the events before it)
//   0x40-0x4F  one frame of the current length + (b - 0x48) units (not 0x48)
//   0x50 v     the current length becomes v; no frame ends
//   0x51 / 0x52 / 0x53 P P   pointer down / up / move; P: v (zz<<1) a whole 16th of a
//              pixel from the last position's, or v (bits<<1 | 1) the float itself
//   0x54 / 0x55 / 0x56 u8    a key pressed / held down / let go (engine::Key)
//   0x57 u32 u32   the stick moved (floats)      0x58 u32   the wheel turned (a float)
//   0x59 / 0x5A    to the background / back      0x5B v v   the screen's new size
//   0x5C z     a reading of the date, ms from what the clock's time predicts
//   0x5D u32   the check value after this frame
//   0x5E       the application is told to end
//   0x5F       the scene has begun: what came before happened as it was built
//   0x80-0xFF  a pointer move of whole pixels dx, dy in -5..5 (b - 0x80 = (dx+5)*11 + dy+5)
//              and the end of one frame of the current length
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"

namespace engine::replay {

inline constexpr uint8_t kVersion = 1;
// Bounds the reader holds a file to.
inline constexpr size_t kMostFileBytes = 16 << 20;
inline constexpr size_t kMostSegments = 4096;
inline constexpr size_t kMostStateBytes = 4096;
inline constexpr size_t kMostSettingsBytes = 256;
inline constexpr int kMostScreenSide = 16384;
inline constexpr int64_t kMostFrameUnits = Clock::kTicksPerSecond;  // a second a frame

enum class Outcome : uint8_t { kPlaying = 0, kGameOver = 1, kAbandoned = 2 };
// How a segment ended.
enum class Ending : uint8_t { kLeftScene = 0, kQuit = 1, kGameOver = 2, kCut = 3 };

// One thing from outside in a frame.
struct Item {
  enum class Kind : uint8_t { kInput, kPause, kResume, kResize, kNow, kCheck, kQuit } kind = Kind::kInput;
  InputEvent event;
  int width = 0, height = 0;
  int64_t value = 0;  // a date's difference in ms; a check value
  friend bool operator==(const Item& a, const Item& b);
};

struct Frame {
  int64_t units = 0;
  std::vector<Item> items;
};

struct Segment {
  std::vector<uint8_t> start_state;
  ClockState clock;
  int width = 0, height = 0;
  InputState input;
  Ending ending = Ending::kCut;
  // What happened while the scene was built (its dates, the check value after it), the
  // frames, and what came after the last frame (a quit and its dates).
  std::vector<Item> start;
  std::vector<Frame> frames;
  std::vector<Item> tail;
};

struct Summary {
  int64_t score = 0, lives = 0, points = 0;
  Outcome outcome = Outcome::kPlaying;
  int64_t started_unix_ms = 0;
};

struct Replay {
  std::string settings;
  Summary summary;
  std::vector<Segment> segments;
};

std::vector<uint8_t> Encode(const Replay& r);
// Reads a replay, checking everything: the magic, the version, every length and range,
// every token and the CRC. False with what is wrong and where ("byte 123: ...").
bool Decode(std::span<const uint8_t> bytes, Replay& out, std::string& error);

// A running digest of a frame's items (its check values left out): a check value folds in
// the digest of everything from outside that came before it, so that an edited event is
// found at the next check even when the state does not show it.
uint32_t Digest(uint32_t seed, const std::vector<Item>& items);

// The frames of a segment as they are recorded, item by item, one frame at a time.
class SegmentWriter {
 public:
  explicit SegmentWriter(Segment& segment) : segment_(segment) {}
  void Add(const Item& item);
  // The scene has been built: the items so far are its start.
  void Started();
  void EndFrame(int64_t units);
  // The segment ends: what came after its last frame is its tail.
  void Finish();
  bool started() const { return started_; }
  // The items of the frame under way.
  const std::vector<Item>& pending() const { return pending_; }

 private:
  Segment& segment_;
  std::vector<Item> pending_;
  bool started_ = false;
};

}  // namespace engine::replay
