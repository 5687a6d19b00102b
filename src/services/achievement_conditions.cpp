/*
 * Holds the table of the 21 achievement conditions and tests one of them against given progress.
 * AchievementHolds picks the table's entry by index and reads just the fields its kind uses. It
 * changes nothing and reads progress only from its argument, so the game and the server get the
 * same answer for the same progress.
 */
#include "services/achievement_conditions.h"

#include <algorithm>

namespace {

using Kind = AchievementCondition::Kind;

// Both ends are included: Range(3, 10) gives eight numbers.
std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int n = first; n <= last; ++n) v.push_back(n);
  return v;
}

// A row the grid lacks counts as not owned, so a short grid is never read past its end.
bool Owned(const Grid& grid, int row) { return grid.Has(row, 0) && grid.at(row, 0) != 0; }

}  // namespace

const std::array<AchievementCondition, 21>& AchievementConditions() {
  // The position is the achievement's index, which other tables share; moving an entry changes
  // what an index means.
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

bool AchievementHolds(int index, const AchievementProgress& p) {
  if (index < 0 || index >= 21) return false;
  const AchievementCondition& c = AchievementConditions()[index];
  switch (c.kind) {
    case Kind::kTotalPoints: return p.total_points >= c.at_least;
    case Kind::kShares: return p.share >= c.at_least;
    // With 9 rows the loop still reaches row 9 and fails there; with 13 rows all 13 must be owned.
    case Kind::kAllFields:
      // Every one of the 11 fields; rows an older, shorter grid lacks are not owned.
      for (int row = 0; row < std::max(11, p.playfields.rows); ++row)
        if (!Owned(p.playfields, row)) return false;
      return true;
    case Kind::kBalls:
      // Ball numbers start at 1 and rows at 0: ball 54 is row 53.
      for (int n : c.balls)
        if (!Owned(p.balls, n - 1)) return false;
      return true;
    case Kind::kUpgrade:
      // All five steps, columns 0 to 4, must be set.
      for (int level = 0; level < 5; ++level)
        if (!p.upgrades.Has(c.bonus, level) || p.upgrades.at(c.bonus, level) == 0) return false;
      return true;
  }
  return false;
}
