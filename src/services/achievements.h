#pragma once
// The game's side of the game services: the 21 achievements and their conditions, the
// leaderboard, the sign-in. The main menu's controller takes game_services::Main as its
// own, so `Main::Achievements()` names the same call above and
// `game_services::Main::Achievements()` below.
#include <array>
#include <string>
#include <vector>

#include "platform/local_game_services.h"
#include "services/achievement_conditions.h"

namespace game_services {

struct Main {
  // Reports every achievement whose condition holds; reports one as complete; posts the
  // best score.
  static void Achievements();
  static void UnlockAchievement(const std::string& achievement_id);
  static void Leaderboard();
};

}  // namespace game_services

// Whether the condition of that index holds for the state in Exchange.
bool AchievementReached(int index);

// The leaderboard's identifier: a setting of the build (SLINGHOOPS_LEADERBOARD_ID).
const char* LeaderboardId();

// Signs in: the client configuration asks for the e-mail address, the SDK is initialised
// with it and becomes the social platform, and the local player is authenticated (the
// answer is not looked at). The main menu does it each time it starts.
void GameServicesSignIn();
// The services' own screens; harmless when signed out.
void OpenAchievementsScreen();
void OpenLeaderboardScreen();

// The settings of the desktop stand-in: the game's achievement catalogue (names,
// descriptions and badges in both languages) and its leaderboard, the store in the data
// folder.
platform::LocalGameServicesSettings GameServicesSettings(bool sign_in_succeeds);
