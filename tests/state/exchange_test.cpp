// The shared game state starts as a new installation expects.
#include <gtest/gtest.h>

#include "state/exchange.h"

namespace {

TEST(Exchange, DefaultsAreThoseOfANewInstallation) {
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
  ASSERT_EQ(Exchange::balls_state.cols, 2);
  int owned = 0;
  for (int r = 0; r < 82; ++r) owned += Exchange::balls_state.at(r, 0);
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(Exchange::balls_state.at(54, 0), 1);
  struct Price {
    int ball, price;
  } prices[] = {{1, 3000}, {7, 350}, {14, 1000}, {36, 1800}, {55, 350}, {60, 2200}, {82, 3000}};
  for (auto p : prices) EXPECT_EQ(Exchange::balls_state.at(p.ball - 1, 1), p.price) << "ball " << p.ball;
  EXPECT_EQ(Exchange::borders_state, Grid(4, 2, {1, 350, 0, 550, 0, 1000, 0, 1000}));
  EXPECT_EQ(Exchange::playfields_state.at(10, 1), 1500);
  EXPECT_EQ(Exchange::playfields_state.at(0, 0), 1);
  EXPECT_EQ(Exchange::upgrades_state, Grid(5, 5));
}

TEST(Exchange, UpgradeLevelCountsLeadingBoughtSteps) {
  Exchange::ResetToDefaults(engine::DateTime());
  struct Case {
    std::vector<int> row;
    int level;
  } cases[] = {{{0, 0, 0, 0, 0}, 0}, {{1, 0, 0, 0, 0}, 1}, {{1, 1, 1, 0, 0}, 3}, {{1, 1, 1, 1, 1}, 5}, {{0, 1, 1, 1, 1}, 0}};
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) Exchange::upgrades_state.at(3, i) = c.row[i];
    EXPECT_EQ(Exchange::UpgradeLevel(3), c.level);
  }
  // The last level selects the sixth entry of each table.
  for (int i = 0; i < 5; ++i) Exchange::upgrades_state.at(3, i) = 1;
  EXPECT_EQ(Exchange::wall_state[Exchange::UpgradeLevel(3)], 3);
  EXPECT_EQ(Exchange::xg_state[5], 125);
  EXPECT_EQ(Exchange::freq_life[5], 100);
}

}  // namespace
