#include "state/save_values.h"

#include <charconv>
#include <cmath>

#include "state/exchange.h"

namespace save_values {

namespace {

// The shortest text that reads back as the same float ("nan", "inf", "1.125").
std::string Text(float v) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return std::string(text, end);
}

bool OnTheCourt(const PlayerData& d) {
  auto within = [](float v, float low, float high) { return std::isfinite(v) && v >= low && v <= high; };
  return within(d.x, kCourtLeft, kCourtRight) && within(d.y, kCourtBottom, kCourtTop) &&
         within(d.z, kCourtNear, kCourtFar);
}

template <typename T>
void Clamp(const char* field, T& value, T low, T high, std::vector<std::string>& notes) {
  if (value >= low && value <= high) return;
  T taken = value < low ? low : high;
  notes.push_back(std::string(field) + " " + std::to_string(value) + " is out of range: taken as " +
                  std::to_string(taken));
  value = taken;
}

void Item(const char* field, int32_t& item, const Grid& grid, int count, int first, std::vector<std::string>& notes) {
  int held = std::min(grid.rows, count);
  // A grid too short to hold even the first item leaves that one in use.
  if ((item >= 1 && item <= held) || item == first) return;
  notes.push_back(std::string(field) + " " + std::to_string(item) + " is not an item of its grid: taken as " +
                  std::to_string(first));
  item = first;
}

// Column 1 of an item grid is the price.
void Prices(const char* field, Grid& grid, std::vector<std::string>& notes) {
  if (grid.cols < 2) return;
  for (int r = 0; r < grid.rows; ++r) {
    int32_t& price = grid.at(r, 1);
    std::string name = std::string(field) + " price of item " + std::to_string(r + 1);
    Clamp(name.c_str(), price, 0, kMostPoints, notes);
  }
}

// Column 0 of an item grid is the owned flag: any value but 0 is owned, as every shop and
// achievement reads it, and is taken as 1.
void OwnedFlags(const char* field, Grid& grid, std::vector<std::string>& notes) {
  if (grid.cols < 1) return;
  for (int r = 0; r < grid.rows; ++r) {
    int32_t& flag = grid.at(r, 0);
    if (flag == 0 || flag == 1) continue;
    notes.push_back(std::string(field) + " owned flag of item " + std::to_string(r + 1) + " is " +
                    std::to_string(flag) + ": taken as 1");
    flag = 1;
  }
}

// A row of the upgrades is its bonus's steps, bought in order: any value but 0 is bought
// (taken as 1), and a step marked after one not bought cannot have been paid for, so it is
// taken as not bought. The level the game plays and the step the screen sells then agree.
void UpgradeSteps(Grid& grid, std::vector<std::string>& notes) {
  for (int r = 0; r < grid.rows; ++r) {
    bool gap = false;
    for (int c = 0; c < grid.cols; ++c) {
      int32_t& step = grid.at(r, c);
      std::string name = "upgrades_state row " + std::to_string(r + 1) + " step " + std::to_string(c + 1);
      if (step == 0) {
        gap = true;
      } else if (gap) {
        notes.push_back(name + " is " + std::to_string(step) + " after a step not bought: taken as 0");
        step = 0;
      } else if (step != 1) {
        notes.push_back(name + " is " + std::to_string(step) + ": taken as 1");
        step = 1;
      }
    }
  }
}

}  // namespace

std::vector<std::string> Settle(PlayerData& d) {
  std::vector<std::string> notes;
  // z = -100 is the file's own word for "no game in progress".
  if (d.z != -100 && !OnTheCourt(d)) {
    notes.push_back("ball (" + Text(d.x) + ", " + Text(d.y) + ", " + Text(d.z) +
                    ") is off the court: taken as no game in progress");
    d.x = d.y = d.z = -100;
  }
  Clamp("max_score", d.max_score, int64_t{0}, int64_t{kMostTotal}, notes);
  // -1 is saved after the last life is lost.
  Clamp("lifes", d.lifes, -1, kMostPoints, notes);
  Clamp("current_score", d.current_score, 0, kMostPoints, notes);
  Item("current_ball", d.current_ball, d.balls_state, Exchange::kBallCount, Exchange::kFirstBall, notes);
  Item("current_playfield", d.current_playfield, d.playfields_state, Exchange::kPlayfieldCount,
       Exchange::kFirstPlayfield, notes);
  Item("current_border", d.current_border, d.borders_state, Exchange::kBorderCount, Exchange::kFirstBorder, notes);
  Prices("balls_state", d.balls_state, notes);
  Prices("borders_state", d.borders_state, notes);
  Prices("playfields_state", d.playfields_state, notes);
  OwnedFlags("balls_state", d.balls_state, notes);
  OwnedFlags("borders_state", d.borders_state, notes);
  OwnedFlags("playfields_state", d.playfields_state, notes);
  UpgradeSteps(d.upgrades_state, notes);
  Clamp("pt", d.pt, 0, kMostPoints, notes);
  Clamp("total_point", d.total_point, int64_t{0}, int64_t{kMostTotal}, notes);
  Clamp("share", d.share, 0, kMostPoints, notes);
  return notes;
}

}  // namespace save_values
