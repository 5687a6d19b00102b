#pragma once
// The game's books as the bot keeps them: every frame the balance (pt) and total_points
// must have moved by exactly what the frame scored, granted and spent (on items and on
// upgrade steps); every save must
// read back, through the game's own reader, as the state in memory.
#include <array>
#include <string>
#include <vector>

#include "state/grid.h"
#include "state/player_data.h"

namespace bot {

class Books {
 public:
  // Takes the state as it stands as the starting balance.
  void Open();
  // Once a frame: what moved since the last one. A frame whose books do not add up is a
  // problem line, and the books start again from what the game holds.
  void Frame(std::vector<std::string>& problems);
  // After a save wrote `path`: the file read back against the state it saved.
  static void CheckSave(const std::string& path, const PlayerData& saved, std::vector<std::string>& problems);

  long long earned() const { return earned_; }    // points scored
  long long granted() const { return granted_; }  // free points collected
  long long spent() const { return spent_; }      // pt paid in the shops
  int grants() const { return grants_; }

 private:
  // The screens' reward slots (1: 15 pt due) and the item grids a purchase changes.
  static std::array<int, 5> RewardSlots();

  int pt_ = 0;
  long long total_ = 0;
  int score_ = 0;
  std::array<int, 5> slots_{};
  std::array<Grid, 3> grids_;
  Grid upgrades_;
  long long earned_ = 0, granted_ = 0, spent_ = 0;
  int grants_ = 0;
};

}  // namespace bot
