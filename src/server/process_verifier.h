#pragma once
// The playback as its own process: the game's binary (`--headless --replay FILE`) in a
// scratch folder, under a CPU-time limit (the kernel stops it), a wall-clock limit, a
// memory limit and a cap on what it prints. The game keeps its state in one process's
// statics, so each playback gets a process of its own; a crash or a hang of the game
// costs one submission, never the server.
#include <string>

#include "server/verifier.h"

namespace server {

class ProcessVerifier : public Verifier {
 public:
  // `program`: the game's binary; `scratch`: a folder for the playbacks' files.
  ProcessVerifier(std::string program, std::string scratch);
  Playback Verify(std::span<const uint8_t> replay, const VerifyLimits& limits) override;

 private:
  std::string program_, scratch_;
};

// What the playback printed, read: lines "name value" (score, lives, points, frames,
// played_ms, start_ball, start_playfield, start_border, start_lives, start_score,
// start_upgrades as rows of digits joined by ','; result: ended, diverged, ended_early,
// unreadable; reason) and its exit status.
Playback ReadPlaybackReport(const std::string& printed, int exit_code);

}  // namespace server
