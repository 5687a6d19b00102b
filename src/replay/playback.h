#pragma once
// Plays a replay back with no window and says whether the game ended as it was recorded:
// each segment's scene is built from its start state in an engine of its own, fed the
// recorded frames, and its check values compared with the recorded ones. Nothing is
// saved and no progress is touched (no data folder: the save and the game services'
// store are not written). One replay at a time: the game's state is the process's own.
#include <cstdint>
#include <span>
#include <string>

#include "engine/replay_file.h"

namespace replay_play {

struct Limits {
  size_t most_bytes = engine::replay::kMostFileBytes;
  int64_t most_frames = 4'000'000;  // over nine hours at 120 frames a second
};

struct Verdict {
  bool ok = false;                           // read, played to its end, every check value and the summary agreeing
  int64_t score = 0, lives = 0, points = 0;  // where the playback ended (points earned)
  int64_t diverged_second = -1;              // the first second of play whose check differs
  std::string reason;                        // why not ok
};

// `assets_dir`: the game's assets (scenes, prefabs); `cache_dir`: a folder the engine may
// use for its cache.
Verdict VerifyReplay(std::span<const uint8_t> bytes, const Limits& limits, const std::string& assets_dir,
                     const std::string& cache_dir);

}  // namespace replay_play
