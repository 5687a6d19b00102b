#pragma once
// The 21 achievements' conditions, on the saved progress alone: the game checks them on
// its state in Exchange, the game services' server on a save it holds.
#include <array>
#include <vector>

#include "state/grid.h"

// What an achievement asks for. Groups (fields, balls, upgrades) need every member.
struct AchievementCondition {
  enum class Kind { kTotalPoints, kAllFields, kBalls, kUpgrade, kShares };
  Kind kind;
  long long at_least = 0;  // kTotalPoints, kShares
  std::vector<int> balls;  // kBalls: ball numbers, from 1
  int bonus = 0;           // kUpgrade: the row of Exchange.upgrades_state
};

// By achievement index, 0 to 20.
const std::array<AchievementCondition, 21>& AchievementConditions();

// The progress the conditions read.
struct AchievementProgress {
  long long total_points = 0;
  long long share = 0;
  const Grid& balls;
  const Grid& playfields;
  const Grid& upgrades;
};

// Whether the condition of that index holds for `progress`.
bool AchievementHolds(int index, const AchievementProgress& progress);
