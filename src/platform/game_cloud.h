#pragma once
// What our own game services take beyond the phone's SDK (game_services.h): each finished
// game's replay, from which the server computes the score it ranks, and the save file
// after each save. Null while the local stand-in answers (it has no cloud).
#include <string>

namespace platform {

class GameCloud {
 public:
  virtual ~GameCloud() = default;
  // A finished game's replay, sent when the server answers (kept on disk until then).
  virtual void SubmitGame(std::string replay) = 0;
  // The save file was written: it goes up a moment later. Safe from any thread.
  virtual void SaveWritten() = 0;
};

GameCloud* game_cloud();
void SetGameCloud(GameCloud* cloud);

}  // namespace platform
