#pragma once
// The phone's game-services SDK as the game sees it: client configuration, sign-in of the
// local player, achievement progress, score reports, and the service's own achievements
// and leaderboard screens. Every answer comes back later through a callback with a success
// flag, on the main thread at the platform's point of the frame (see engine.h). A build
// for a phone puts the real SDK behind this; the desktop build our local stand-in
// (local_game_services.h).
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct ClientConfiguration {
  bool request_email = false;
};

using Done = std::function<void(bool success)>;

class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual void Initialize(const ClientConfiguration& configuration) = 0;
  // Becomes the platform behind the engine's social calls.
  virtual void Activate() = 0;
  virtual void Authenticate(Done done) = 0;
  virtual bool authenticated() const = 0;
  // Progress of an achievement in percent; 100 unlocks it.
  virtual void ReportProgress(const std::string& achievement_id, double percent, Done done) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboard_id, Done done) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
};

// The game services of the running application; null when none are installed.
GameServices* game_services();
void SetGameServices(GameServices* services);

}  // namespace platform
