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

// What the game's playback printed, read (`slinghoops --headless --replay FILE`):
//   replay: started with ball 55, field 1, border 1, lives 7, score 0, new game 1, upgrades 00000,00000,...
//   replay: played 3600 frames, 60000 ms, game over 1
//   replay: score 62, lives -1, points earned 62
//   replay: the game ended as recorded                        (exit 0)
//   replay: differs from the recording at second 12: WHY      (exit 1)
//   replay: refused: WHY                                      (exit 1)
Playback ReadPlaybackReport(const std::string& printed, int exit_code);

}  // namespace server
