/*
 * Builds the values a run starts from and reads upgrade levels back out of the shared state. The
 * three grid builders feed the initialisers in exchange.h, and ResetToDefaults restores the start
 * values. Items count from 1 but grid rows from 0, so item n sits in row n - 1.
 */
#include "state/exchange.h"

#ifndef SLINGHOOPS_ACHIEVEMENT_IDS
#error "the achievement identifiers are settings of the build"
#endif

std::array<std::string, 21> Exchange::DefaultAchievementIds() {
  // A comma-separated list of exactly 21 (the build checks it).
  std::array<std::string, 21> ids;
  std::string all = SLINGHOOPS_ACHIEVEMENT_IDS;
  size_t at = 0;
  for (std::string& id : ids) {
    // With no comma left, the id takes the rest and at becomes all.size(), where substr still
    // returns an empty string instead of throwing.
    size_t comma = all.find(',', at);
    id = all.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma == std::string::npos ? all.size() : comma + 1;
  }
  return ids;
}

Grid Exchange::DefaultBallsState() {
  static const int prices[kBallCount] = {3000, 3000, 600,  600,  750,  750,  350,  350,  350, 350,   // 1 to 10
                                         600,  750,  400,  1000, 750,  450,  450,  450,  450, 450,   // 11 to 20
                                         600,  1500, 1500, 1200, 700,  350,  350,  350,  350, 350,   // 21 to 30
                                         350,  800,  1500, 1500, 1300, 1800, 600,  350,  350, 350,   // 31 to 40
                                         350,  2000, 1000, 600,  650,  400,  400,  350,  350, 350,   // 41 to 50
                                         350,  350,  350,  1400, 350,  400,  1000, 900,  800, 2200,  // 51 to 60
                                         2000, 2200, 350,  350,  350,  800,  1000, 1100, 700, 800,   // 61 to 70
                                         750,  1200, 1300, 1200, 400,  400,  400,  400,  350, 3000,  // 71 to 80
                                         3000, 3000};                                                // 81 to 82
  Grid g(kBallCount, 2);
  for (int i = 0; i < kBallCount; ++i) g.at(i, 1) = prices[i];
  g.at(kFirstBall - 1, 0) = 1;
  return g;
}

// Cells run row by row as owned flag, price: border 1 is owned at 350, border 2 unowned at 550.
Grid Exchange::DefaultBordersState() { return Grid(kBorderCount, 2, {1, 350, 0, 550, 0, 1000, 0, 1000}); }

Grid Exchange::DefaultPlayfieldsState() {
  return Grid(kPlayfieldCount, 2,
              {1, 350, 0, 400, 0, 400, 0, 500, 0, 500, 0, 400, 0, 750, 0, 1200, 0, 1200, 0, 1350, 0, 1500});
}

void Exchange::ResetToDefaults(engine::DateTime now) {
  ResetStartValues();
  // These two are not initialised through StartValue, so they are set by hand.
  last_elife = now.AddDays(-1);
  last_epts = now.AddDays(-1);
}

int Exchange::UpgradeLevel(int bonus) {
  // Stops at the first unbought step: a row 1, 1, 0, 1, 0 gives 2, and a bonus outside the grid
  // gives 0.
  int level = 0;
  while (level < 5 && upgrades_state.Has(bonus, level) && upgrades_state.at(bonus, level) != 0) ++level;
  return level;
}
