// The bonus draw: when it happens, how the shots weigh, what it logs and which bonus it
// grants.
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "bonus_draw_digest.h"
#include "game/bonus_bar.h"
#include "game/bonus_draw.h"
#include "scoring_scene.h"

namespace {

using scoring_test::HoopTest;

TEST(BonusDraw, ShotsWeighByKindAndMissesMakeTheMargin) {
  struct Case {
    std::array<int, 5> freq;
    int tot, margin, new_tot;
  };
  const Case cases[] = {
      {{0, 0, 2, 0, 0}, 10, 1, 11},  // two clean twos: 15 percent on top, truncated
      {{3, 1, 1, 2, 0}, 28, 4, 32},  // 6 + 3 + 5 + 14
      {{0, 0, 0, 5, 0}, 35, 5, 40},  // 5.25 truncated
      {{1, 0, 0, 0, 2}, 10, 8, 10},  // with misses: their weight is the margin
      {{0, 0, 3, 0, 1}, 19, 4, 19}, {{0, 0, 0, 0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.freq));
    bonus_draw::Weights w = bonus_draw::Weigh(c.freq);
    EXPECT_EQ(w.tot, c.tot);
    EXPECT_EQ(w.margin, c.margin);
    EXPECT_EQ(w.new_tot, c.new_tot);
  }
}

TEST(BonusDraw, ThresholdIs33UpToTwoIndicatorsThen70) {
  const int expected[] = {33, 33, 33, 70, 70, 70, 107};
  for (int n = 0; n < 7; ++n) EXPECT_EQ(bonus_draw::Threshold(n), expected[n]) << n << " indicators";
}

// All five bonuses come at every life level; the four timed ones share equally and the
// extra life grows with each upgrade.
TEST(BonusDraw, EveryCodeIsReachableAndTheLifeGrowsWithItsUpgrade) {
  EXPECT_EQ(bonus_draw::CodeOfRoll(0), bonus_draw::kDoublePoints);
  EXPECT_EQ(bonus_draw::CodeOfRoll(199), bonus_draw::kDoublePoints);
  EXPECT_EQ(bonus_draw::CodeOfRoll(200), bonus_draw::kTriplePoints);
  EXPECT_EQ(bonus_draw::CodeOfRoll(399), bonus_draw::kTriplePoints);
  EXPECT_EQ(bonus_draw::CodeOfRoll(400), bonus_draw::kWall);
  EXPECT_EQ(bonus_draw::CodeOfRoll(599), bonus_draw::kWall);
  EXPECT_EQ(bonus_draw::CodeOfRoll(600), bonus_draw::kGhost);
  EXPECT_EQ(bonus_draw::CodeOfRoll(799), bonus_draw::kGhost);
  EXPECT_EQ(bonus_draw::CodeOfRoll(800), bonus_draw::kExtraLife);

  const int slices[] = {7, 15, 37, 75, 112, 150};
  double last_life_share = 0;
  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE("life level " + std::to_string(level));
    const int percent = Exchange::freq_life[level];
    ASSERT_EQ(bonus_draw::LifeSlice(percent), slices[level]);
    std::map<int, int> count;
    const int range = 800 + bonus_draw::LifeSlice(percent);
    for (int r = 0; r < range; ++r) ++count[bonus_draw::CodeOfRoll(r)];
    EXPECT_EQ(count.size(), 5u);
    for (int code : {0, 1, 3, 4}) EXPECT_EQ(count[code], 200);
    double life_share = count[bonus_draw::kExtraLife] / static_cast<double>(range);
    EXPECT_GT(life_share, last_life_share);
    last_life_share = life_share;
  }
}

// The draws are the desktop's standard library's, as the page's build draws them too.
TEST(BonusDraw, DrawsAreTheSameInEveryBuild) {
  EXPECT_EQ(bonus_draw_digest::Digest(), bonus_draw_digest::kBonusDrawDigest);
}

// Whole draws over many seeds: the roll stays in its range, a val in the margin grants
// nothing, and every bonus turns up even at the lowest life level.
TEST(BonusDraw, DrawsOverManySeeds) {
  const std::array<int, 5> freq{2, 1, 3, 1, 1};  // tot 4 + 3 + 15 + 7 + 4 = 33, margin 4
  std::set<int> codes;
  int nothing = 0;
  const int draws = 20000;
  for (uint32_t seed = 1; seed <= draws; ++seed) {
    bonus_draw::Result r = bonus_draw::Draw(freq, Exchange::freq_life[0], seed);
    ASSERT_EQ(r.weights.new_tot, 33);
    ASSERT_GE(r.val, 0);
    ASSERT_LT(r.val, 33);
    if (r.val >= 33 - 4) {
      EXPECT_FALSE(r.roll.has_value());
      ++nothing;
      continue;
    }
    ASSERT_TRUE(r.roll.has_value());
    ASSERT_GE(*r.roll, 0);
    ASSERT_LT(*r.roll, 807);
    EXPECT_EQ(*r.code, bonus_draw::CodeOfRoll(*r.roll));
    codes.insert(*r.code);
  }
  EXPECT_EQ(codes, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_NEAR(nothing / static_cast<double>(draws), 4.0 / 33, 0.02);
}

// Indicators shown in the bar, as the scoring counts them.
void ShowIndicators(engine::Scene& scene, int n) {
  for (int k = 0; k < n; ++k) scene.CreateEmpty(bonus_bar::IndicatorName(k), scene.Find("bonus_bar"));
}

TEST_F(HoopTest, ABasketDrawsOnceTheProgressReachesTheThreshold) {
  struct Case {
    int indicators;
    int before;  // points_tobonus before a rim two-pointer (+2)
    bool draws;
  };
  const Case cases[] = {
      {0, 30, false}, {0, 31, true}, {2, 31, true}, {2, 30, false}, {3, 31, false},
      {3, 67, false}, {3, 68, true}, {5, 68, true}, {5, 67, false}, {0, -10, false},  // misses took it below zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.indicators) + " indicators, " + std::to_string(c.before) + " + 2");
    StartHoop();
    engine::log().Clear();
    ShowIndicators(scene(), c.indicators);
    ScoresScript::points_tobonus = c.before;
    ScoresScript::freq_tobonus = {1, 0, 2, 0, 0};
    Basket("ball1", true, false);
    EXPECT_EQ(!LogLines("tot: ").empty(), c.draws);
    if (c.draws) {
      EXPECT_EQ(ScoresScript::points_tobonus, 0);
      EXPECT_EQ(ScoresScript::freq_tobonus, (std::array<int, 5>{}));
    } else {
      EXPECT_EQ(ScoresScript::points_tobonus, c.before + 2);
      EXPECT_EQ(ScoresScript::freq_tobonus, (std::array<int, 5>{2, 0, 2, 0, 0}));
    }
    ScoresScript::name_ = ScoresScript::score_string = "";
  }
}

// The draw's log lines, and the pop-up of the bonus they name, against the same draw
// computed from the frame's tick count.
TEST_F(HoopTest, TheDrawLogsItsNumbersAndStartsTheBonusItNames) {
  StartHoop();
  int granted = 0, empty = 0;
  for (int attempt = 0; attempt < 40 && (granted == 0 || empty == 0); ++attempt) {
    Frames(1 + attempt % 7);  // another tick count, another draw
    while (Exchange::stopBonusAnimation) Frames(1);
    engine::log().Clear();
    ScoresScript::freq_tobonus = {0, 0, 4, 1, 0};  // 20 + 7 = 27, and this basket: 34
    ScoresScript::points_tobonus = 100;            // past the threshold, however many bonuses came
    auto seed = static_cast<uint32_t>(engine_->clock().TickCount());
    Basket("ball" + std::to_string(attempt + 1), false, false);
    bonus_draw::Result expected = bonus_draw::Draw({0, 0, 5, 1, 0}, Exchange::freq_life[0], seed);
    ASSERT_EQ(expected.weights.tot, 32);
    std::vector<std::string> lines = engine::log().Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "tot: 32");
    EXPECT_EQ(lines[1], "new tot: 36");  // 32 + 4
    EXPECT_EQ(lines[2], "val: " + std::to_string(expected.val));
    if (expected.code) {
      ++granted;
      ASSERT_GE(lines.size(), 4u);
      EXPECT_EQ(lines[3], std::to_string(*expected.roll));
      // The pop-up started at once: the timers stand still and the list is logged.
      EXPECT_TRUE(Exchange::stopBonusAnimation);
      EXPECT_EQ(lines[4], "bonus 0: " + ScoresScript::bonus_list[0]);
    } else {
      ++empty;
      EXPECT_EQ(lines.size(), 3u);
      EXPECT_FALSE(Exchange::stopBonusAnimation);
    }
  }
  EXPECT_GT(granted, 0);
  EXPECT_GT(empty, 0);
}

}  // namespace
