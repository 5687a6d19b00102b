#include "services/achievements.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/services.h"
#include "platform/game_services.h"
#include "state/exchange.h"

#ifndef SLINGHOOPS_LEADERBOARD_ID
#error "the leaderboard identifier is a setting of the build"
#endif

namespace {

using Kind = AchievementCondition::Kind;

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int n = first; n <= last; ++n) v.push_back(n);
  return v;
}

const char* Flag(bool b) { return b ? "True" : "False"; }

bool Owned(const Grid& grid, int row) { return grid.Has(row, 0) && grid.at(row, 0) != 0; }

}  // namespace

const std::array<AchievementCondition, 21>& AchievementConditions() {
  static const std::array<AchievementCondition, 21> table = {{
      {Kind::kTotalPoints, 50},
      {Kind::kTotalPoints, 100},
      {Kind::kTotalPoints, 500},
      {Kind::kTotalPoints, 1000},
      {Kind::kTotalPoints, 10000},
      {Kind::kTotalPoints, 50000},
      {Kind::kAllFields},
      {Kind::kBalls, 0, Range(54, 62)},       // basketball
      {Kind::kBalls, 0, Range(21, 31)},       // football
      {Kind::kBalls, 0, Range(3, 10)},        // volleyball
      {Kind::kBalls, 0, Range(32, 41)},       // baseball
      {Kind::kBalls, 0, Range(11, 20)},       // tennis
      {Kind::kBalls, 0, Range(42, 53)},       // golf
      {Kind::kBalls, 0, Range(63, 69)},       // billiard
      {Kind::kBalls, 0, {1, 2, 80, 81, 82}},  // fruit
      {Kind::kUpgrade, 0, {}, 0},             // double points
      {Kind::kUpgrade, 0, {}, 1},             // triple points
      {Kind::kUpgrade, 0, {}, 3},             // wall
      {Kind::kUpgrade, 0, {}, 2},             // extra life
      {Kind::kUpgrade, 0, {}, 4},             // ghost
      {Kind::kShares, 10},
  }};
  return table;
}

bool AchievementReached(int index) {
  if (index < 0 || index >= 21) return false;
  const AchievementCondition& c = AchievementConditions()[index];
  switch (c.kind) {
    case Kind::kTotalPoints: return Exchange::total_points >= c.at_least;
    case Kind::kShares: return Exchange::share >= c.at_least;
    case Kind::kAllFields:
      // Every one of the 11 fields; rows an older, shorter grid lacks are not owned.
      for (int row = 0; row < std::max(11, Exchange::playfields_state.rows); ++row)
        if (!Owned(Exchange::playfields_state, row)) return false;
      return true;
    case Kind::kBalls:
      for (int n : c.balls)
        if (!Owned(Exchange::balls_state, n - 1)) return false;
      return true;
    case Kind::kUpgrade:
      for (int level = 0; level < 5; ++level)
        if (!Exchange::upgrades_state.Has(c.bonus, level) || Exchange::upgrades_state.at(c.bonus, level) == 0)
          return false;
      return true;
  }
  return false;
}

const char* LeaderboardId() { return SLINGHOOPS_LEADERBOARD_ID; }

void GameServicesSignIn() {
  platform::GameServices* gs = platform::game_services();
  if (!gs) return;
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
  for (int i = 0; i < 21; ++i)
    if (AchievementReached(i)) UnlockAchievement(Exchange::achievements_id[i]);
}

void game_services::Main::UnlockAchievement(const std::string& achievement_id) {
  platform::GameServices* gs = platform::game_services();
  if (!gs) return;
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
