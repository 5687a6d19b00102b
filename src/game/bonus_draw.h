#pragma once
// The bonus draw: whether enough has been scored for a draw, how the shots since the last
// draw weigh, and which bonus a draw grants.
#include <array>
#include <cstdint>
#include <optional>

namespace bonus_draw {

// Bonus codes.
inline constexpr int kDoublePoints = 0;
inline constexpr int kTriplePoints = 1;
inline constexpr int kExtraLife = 2;
inline constexpr int kWall = 3;
inline constexpr int kGhost = 4;

// points_tobonus must reach this before a draw: 33 while up to two indicators are shown,
// 70 with three to five, 37 more for each further three.
int Threshold(int indicators);

// The weighted shots since the last draw, from ScoresScript::freq_tobonus.
struct Weights {
  int tot = 0;      // 2, 3, 5 and 7 per basket of each kind, 4 per miss
  int margin = 0;   // the part of the range in which a draw grants nothing
  int new_tot = 0;  // the range of val
};
Weights Weigh(const std::array<int, 5>& freq);

// The extra life's share of the range of the second roll, from its upgrade chance in
// percent (Exchange::freq_life): 150 at 100 percent.
int LifeSlice(int freq_life_percent);

// The bonus code of a second roll r in [0, 800 + LifeSlice).
int CodeOfRoll(int r);

// One whole draw with a generator seeded as given: val, and, when val falls outside the
// margin, the second roll and its bonus code.
struct Result {
  Weights weights;
  int val = 0;
  std::optional<int> roll;
  std::optional<int> code;
};
Result Draw(const std::array<int, 5>& freq, int freq_life_percent, uint32_t seed);

}  // namespace bonus_draw
