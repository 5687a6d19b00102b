/*
 * Connects the game's progress in Exchange to the platform's game services. Main::Achievements
 * tests each condition and passes the ones that hold to UnlockAchievement, which authenticates and
 * then reports; Leaderboard does the same for the best score. Every entry point asks for the
 * services anew and does nothing when there are none.
 */
#include "services/achievements.h"

#include "engine/log.h"
#include "engine/services.h"
#include "platform/game_services.h"
#include "state/exchange.h"

#ifndef SLINGHOOPS_LEADERBOARD_ID
#error "the leaderboard identifier is a setting of the build"
#endif

namespace {

const char* Flag(bool b) { return b ? "True" : "False"; }

}  // namespace

// Passes Exchange's grids by reference, so the answer is that of the moment of the call.
bool AchievementReached(int index) {
  return AchievementHolds(index, {Exchange::total_points, Exchange::share, Exchange::balls_state,
                                  Exchange::playfields_state, Exchange::upgrades_state});
}

const char* LeaderboardId() { return SLINGHOOPS_LEADERBOARD_ID; }

void GameServicesSignIn() {
  platform::GameServices* gs = platform::game_services();
  if (!gs) return;
  // The configuration has to be complete before Initialize receives it.
  platform::ClientConfiguration config;
  config.request_email = true;
  gs->Initialize(config);
  gs->Activate();
  gs->Authenticate([](bool) {});
}

void OpenAchievementsScreen() {
  if (platform::GameServices* gs = platform::game_services()) gs->ShowAchievementsUI();
}

void OpenLeaderboardScreen() {
  if (platform::GameServices* gs = platform::game_services()) gs->ShowLeaderboardUI();
}

void game_services::Main::Achievements() {
  // Nothing is remembered between calls: an achievement that holds is reported again each time,
  // with an authentication of its own.
  for (int i = 0; i < 21; ++i)
    if (AchievementReached(i)) UnlockAchievement(Exchange::achievements_id[i]);
}

void game_services::Main::UnlockAchievement(const std::string& achievement_id) {
  platform::GameServices* gs = platform::game_services();
  if (!gs) return;
  // The id is captured by value because the answer may come after this function has returned and
  // its argument is gone.
  gs->Authenticate([achievement_id](bool success) {
    engine::Debug(std::string("logged in: ") + Flag(success));
    if (!success) return;
    // The services may have gone by the time the answer comes.
    if (platform::GameServices* now = platform::game_services())
      now->ReportProgress(achievement_id, 100.0, [achievement_id](bool ok) {
        engine::Debug("achievemt " + achievement_id + ": " + Flag(ok));
      });
  });
}

void game_services::Main::Leaderboard() {
  platform::GameServices* gs = platform::game_services();
  if (!gs) return;
  gs->Authenticate([](bool success) {
    engine::Debug(std::string("logged in: ") + Flag(success));
    // The score goes out whether or not the sign-in succeeded.
    if (platform::GameServices* now = platform::game_services())
      now->ReportScore(Exchange::max_score, LeaderboardId(),
                       [](bool ok) { engine::Debug(std::string("score posted: ") + Flag(ok)); });
  });
}
