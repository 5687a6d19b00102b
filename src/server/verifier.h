#pragma once
// A submitted game played back: the one call the server makes of the game's playback.
// What it computes (the score, the lives, the points, the time played) is what the
// server enters; what the replay started from is checked against what the account owns.
#include <cstdint>
#include <span>
#include <string>

#include "state/grid.h"

namespace server {

// The state a replay's game started from.
struct ReplayStart {
  int ball = 0, playfield = 0, border = 0;  // the items in use, numbered from 1
  Grid upgrades;                            // the upgrade steps it played with (as the save's grid)
  int lives = 0;
  int64_t score = 0;
};

struct Playback {
  enum class Outcome {
    kEnded,       // played to its game over, as recorded
    kDiverged,    // a check value differs from the game's
    kEndedEarly,  // the recording stops before its game over
    kUnreadable,  // not a replay, or one damaged
    kOverLimit,   // ran past its limits of frames, time or memory
  };
  Outcome outcome = Outcome::kUnreadable;
  std::string reason;  // what the playback said, for a refusal
  ReplayStart start;
  int64_t score = 0, points = 0, frames = 0;
  int lives = 0;
  int64_t played_ms = 0;  // the game's own time from its first frame to its last
};

struct VerifyLimits {
  int64_t max_frames = 60 * 60 * 60;  // an hour at 60 frames a second
  int cpu_seconds = 20;
  int64_t memory_mb = 1024;  // 0: no limit (a sanitised build maps more than it uses)
};

class Verifier {
 public:
  virtual ~Verifier() = default;
  // Plays `replay` back headless within `limits`. Called from several threads at once.
  virtual Playback Verify(std::span<const uint8_t> replay, const VerifyLimits& limits) = 0;
};

}  // namespace server
