// The shared game state starts as a new installation expects.
#include <gtest/gtest.h>

#include <functional>

#include "ads/ads_script.h"
#include "game/ball_script.h"
#include "game/bonus_animation.h"
#include "game/scores_script.h"
#include "menus/main_menu.h"
#include "shops/shop_results.h"
#include "state/exchange.h"

namespace {

// The reset has to overwrite whatever the static fields hold, so two of them are given other
// values first: a pt of 99 and the Italian table must come back as 0 and the English one.
TEST(Exchange, DefaultsAreThoseOfANewInstallation) {
  // A fixed moment, handed to the reset, lets the cooldown checks compare exactly: 86400 seconds
  // is one day before it.
  engine::DateTime now = engine::DateTime::FromUnixMs(1'800'000'000'000);
  Exchange::pt = 99;
  Exchange::language = &Exchange::language_it;
  Exchange::ResetToDefaults(now);
  EXPECT_EQ(Exchange::pt, 0);
  EXPECT_EQ(Exchange::life, 0);
  EXPECT_TRUE(Exchange::audio);
  EXPECT_EQ(Exchange::ball_coordinate, (engine::Vec3{-100, -100, -100}));
  EXPECT_EQ(Exchange::current_ball, 55);
  EXPECT_EQ(Exchange::current_playfield, 1);
  EXPECT_EQ(Exchange::current_border, 1);
  EXPECT_EQ(Exchange::language, &Exchange::language_en);
  EXPECT_EQ(Exchange::ads_sec, 45);
  EXPECT_TRUE(Exchange::AreAdsAvailable);
  // Free points and the extra life are available right after a start.
  EXPECT_DOUBLE_EQ(now.SecondsSince(Exchange::last_epts), 86400);
  EXPECT_DOUBLE_EQ(now.SecondsSince(Exchange::last_elife), 86400);

  // Only ball 55, field 1 and backboard 1 are owned; prices as sold.
  ASSERT_EQ(Exchange::balls_state.rows, 82);
  // Asserted rather than expected, because the loop below reads 82 rows and the price check reads
  // column 1.
  ASSERT_EQ(Exchange::balls_state.cols, 2);
  // Column 0 holds 1 for an owned ball and 0 otherwise, so a sum of 1 together with the 1 at row
  // 54 leaves no other ball owned.
  int owned = 0;
  for (int r = 0; r < 82; ++r) owned += Exchange::balls_state.at(r, 0);
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(Exchange::balls_state.at(54, 0), 1);
  // Balls are numbered from 1 and rows from 0: ball 82 is read at row 81, the last one.
  struct Price {
    int ball, price;
  } prices[] = {{1, 3000}, {7, 350}, {14, 1000}, {36, 1800}, {55, 350}, {60, 2200}, {82, 3000}};
  for (auto p : prices) EXPECT_EQ(Exchange::balls_state.at(p.ball - 1, 1), p.price) << "ball " << p.ball;
  // Each pair is one backboard, owned flag then price: 1, 350 is backboard 1, and 0, 550 is
  // backboard 2, still to be bought.
  EXPECT_EQ(Exchange::borders_state, Grid(4, 2, {1, 350, 0, 550, 0, 1000, 0, 1000}));
  EXPECT_EQ(Exchange::playfields_state.at(10, 1), 1500);
  EXPECT_EQ(Exchange::playfields_state.at(0, 0), 1);
  EXPECT_EQ(Exchange::upgrades_state, Grid(5, 5));
}

// The fields' initialisers are the one list of start values: a reset brings back what the
// program started with, for Exchange and the other classes' shared fields alike.
TEST(Exchange, AResetBringsBackEveryFieldsStartValue) {
  // The change must leave a value that at_start rejects, or the row proves nothing.
  struct Case {
    const char* field;
    std::function<void()> change;
    std::function<bool()> at_start;
  };
  const Case cases[] = {
      {"Exchange::current_ball", [] { Exchange::current_ball = 3; }, [] { return Exchange::current_ball == 55; }},
      {"Exchange::balls_state", [] { Exchange::balls_state.at(54, 0) = 0; },
       [] { return Exchange::balls_state == Exchange::DefaultBallsState(); }},
      {"Exchange::wall_state", [] { Exchange::wall_state[0] = 1; }, [] { return Exchange::wall_state[0] == 13; }},
      {"Exchange::button_clicked", [] { Exchange::button_clicked = "x"; },
       [] { return Exchange::button_clicked.empty(); }},
      {"AdsScript::banner_mode", [] { AdsScript::banner_mode = 2; }, [] { return AdsScript::banner_mode == -1; }},
      {"Main::reset", [] { Main::reset = "ball4"; }, [] { return Main::reset.empty(); }},
      {"ScoresScript::bonus_list", [] { ScoresScript::bonus_list[3] = "muro"; },
       [] { return ScoresScript::bonus_list == std::array<std::string, 5>{}; }},
      {"BallScript::first_sensor", [] { BallScript::first_sensor = true; }, [] { return !BallScript::first_sensor; }},
      {"WallBonusAnimation::times", [] { WallBonusAnimation::times = 2; },
       [] { return WallBonusAnimation::times == 12; }},
      {"Upgrades::ads_result", [] { Upgrades::ads_result = 1; }, [] { return Upgrades::ads_result == 0; }},
  };
  Exchange::ResetToDefaults(engine::DateTime());
  // Every change is made before the single reset, which must undo them all together.
  for (const Case& c : cases) c.change();
  // Guards the last loop: a change that happened to write the start value would pass there without
  // any reset.
  for (const Case& c : cases) EXPECT_FALSE(c.at_start()) << c.field;
  Exchange::ResetToDefaults(engine::DateTime());
  for (const Case& c : cases) EXPECT_TRUE(c.at_start()) << c.field << " is not reset";
}

// Counting stops at the first 0, so {1, 1, 1, 0, 0} is level 3 while {0, 1, 1, 1, 1} is level 0
// despite its four later steps.
TEST(Exchange, UpgradeLevelCountsLeadingBoughtSteps) {
  Exchange::ResetToDefaults(engine::DateTime());
  struct Case {
    std::vector<int> row;
    int level;
  } cases[] = {
      {{0, 0, 0, 0, 0}, 0}, {{1, 0, 0, 0, 0}, 1}, {{1, 1, 1, 0, 0}, 3}, {{1, 1, 1, 1, 1}, 5}, {{0, 1, 1, 1, 1}, 0}};
  for (const Case& c : cases) {
    // All five cells are rewritten, so no step carries over from the case before.
    for (int i = 0; i < 5; ++i) Exchange::upgrades_state.at(3, i) = c.row[i];
    EXPECT_EQ(Exchange::UpgradeLevel(3), c.level);
  }
  // The last level selects the sixth entry of each table.
  for (int i = 0; i < 5; ++i) Exchange::upgrades_state.at(3, i) = 1;
  // The wall's table falls as the level rises, from 13 at level 0 to 3 at level 5.
  EXPECT_EQ(Exchange::wall_state[Exchange::UpgradeLevel(3)], 3);
  // Indexed by 5 directly, since only row 3 was filled and the other rows are still at level 0.
  EXPECT_EQ(Exchange::xg_state[5], 125);
  EXPECT_EQ(Exchange::freq_life[5], 100);
}

}  // namespace
