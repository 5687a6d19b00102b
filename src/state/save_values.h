#pragma once
// The values the game takes from a save file. The format has no checksum, and a bit flip
// mostly still reads as a valid file: what LoadData copies into Exchange is checked first,
// so that no value of a file can crash the game or send its counts past what they can hold.
#include <string>
#include <vector>

#include "state/player_data.h"

namespace save_values {

// The court a waiting ball stands on: between the floor's top and the top of the view,
// and no further out sideways than a ball placed on a screen five times as wide as high.
inline constexpr float kCourtLeft = -16, kCourtRight = 16, kCourtBottom = -4.2f, kCourtTop = 5;
// Deeper than the field's backdrop or as near as the menus, a ball would not be seen.
inline constexpr float kCourtNear = -5, kCourtFar = 10;
// Scores, balances, prices, lives and shares stay at or below this, so that a game played
// on from any file never overflows them; the two all-time sums have their 64 bits.
inline constexpr int kMostPoints = 1'000'000'000;
inline constexpr long long kMostTotal = 1'000'000'000'000'000'000;

// Brings `data` within what the game can reach: a ball off the court or not finite means
// no game in progress; an item in use that its grid does not hold (or the game does not
// have) is the shop's first item, which stays in use with a grid too short for it; scores,
// lives, counts and prices out of range are brought to the nearest value in range; owned
// flags and upgrade steps are 0 or 1 (any other value is 1), and an upgrade step after
// one not bought is 0, so that every reader of the grids sees the same. Returns one line
// per value changed, saying what the file held and what the game takes instead.
std::vector<std::string> Settle(PlayerData& data);

}  // namespace save_values
