#pragma once
// What our own game services take beyond the phone's SDK (game_services.h): each finished
// game's replay, from which the server computes the score it ranks, and the beginning of
// each new game, which asks for the token that dates the game. (The save file goes up on
// its own: the services see it change.) Null while the local stand-in answers.
#include <string>

namespace platform {

class GameCloud {
 public:
  virtual ~GameCloud() = default;
  // A finished game's replay, sent when the server answers (kept on disk until then).
  virtual void SubmitGame(std::string replay) = 0;
  // A new game is under way: its first frame is about to be recorded.
  virtual void GameBegun() = 0;
};

GameCloud* game_cloud();
void SetGameCloud(GameCloud* cloud);

}  // namespace platform
