#pragma once
// The one record of game state that lives for the whole run. Every behaviour of every
// scene reads and writes these fields directly, on the main thread.
#include <array>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/math.h"
#include "state/grid.h"

struct Exchange {
  using Texts = std::vector<std::string>;

  // The item state grids of a new installation: owned flag and price per item.
  static Grid DefaultBallsState();
  static Grid DefaultBordersState();
  static Grid DefaultPlayfieldsState();

  static inline int loading = 0;
  static inline Grid balls_state = DefaultBallsState();
  static inline Grid borders_state = DefaultBordersState();
  static inline Grid playfields_state = DefaultPlayfieldsState();
  static inline Grid upgrades_state = Grid(5, 5);
  static inline long long max_score = 0;
  static inline engine::Vec3 ball_coordinate{-100, -100, -100};
  static inline int life = 0;
  static inline int current_score = 0;
  static inline std::string button_clicked;
  static inline int counter = 0;
  static inline int GameMode = 0;
  static inline int current_ball = 55;
  static inline int current_playfield = 1;
  static inline int current_border = 1;
  static inline int pt = 0;
  static inline long long total_points = 0;
  static inline bool stopBonusAnimation = false;
  static inline bool combox2 = false;
  static inline bool combox3 = false;
  static inline bool ghost = false;
  static inline bool wall = false;
  static inline std::array<int, 6> wall_state{13, 11, 9, 7, 5, 3};
  static inline std::array<int, 6> xg_state{15, 25, 45, 70, 90, 125};
  static inline std::array<int, 6> freq_life{5, 10, 25, 50, 75, 100};
  static inline int share = 0;
  static inline std::array<std::string, 21> achievements_id;
  static Texts language_it;  // the 49 Italian texts (texts.cpp)
  static Texts language_en;  // the 49 English texts (texts.cpp)
  // The active text table: one of the two tables above, never a copy.
  static inline const Texts* language = &language_en;
  static inline engine::DateTime last_elife;
  static inline engine::DateTime last_epts;
  static inline bool stopAdsAnimation = false;
  static inline bool adsAnimation = false;
  static inline int ads_sec = 45;
  static inline bool adsLoading = false;
  static inline bool AreAdsAvailable = true;
  static inline bool audio = true;

  // Puts every field back to its value at the start of a run; the two cooldown ends
  // become `now` minus one day. The application calls it once at start-up.
  static void ResetToDefaults(engine::DateTime now);

  // The upgrade level of a bonus: the number of leading bought steps in its row (0 to 5).
  static int UpgradeLevel(int bonus);
};
