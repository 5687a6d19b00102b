// The bonus upgrades screen through its real scene: every level of every bonus bought in
// turn, its price, marks and texts, the offer when the balance is too small, and the
// levels reaching the game.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "game/bonus_animation.h"
#include "game/bonus_draw.h"
#include "game/scores_script.h"
#include "services/achievements.h"
#include "shop_fixture.h"
#include "state/player_data.h"
#include "state/save_game.h"
#include "support/run_binary.h"

namespace {

using shop_test::ShopTest;

constexpr int kPrices[5] = {1000, 2500, 5000, 7500, 10000};
constexpr int kAllLevels = 5 * (1000 + 2500 + 5000 + 7500 + 10000);

std::string Row(int r, const std::string& suffix) { return "extra" + std::to_string(r + 1) + suffix; }

engine::Color32 MarkColour(ShopTest& t, int r, int k) {
  return t.Find(Row(r, "_p" + std::to_string(k)))->sprite()->Color32Value();
}

TEST_F(ShopTest, EveryLevelOfEveryBonusIsBoughtInTurn) {
  Exchange::pt = kAllLevels;
  Start("Upgrades");
  const std::string values[5][5] = {{"25", "45", "70", "90", "125"},
                                    {"25", "45", "70", "90", "125"},
                                    {"10", "25", "50", "75", "100"},
                                    {"11", "9", "7", "5", "3"},
                                    {"25", "45", "70", "90", "125"}};
  const std::string before[5] = {Tr(23), Tr(23), Tr(24), Tr(26), Tr(23)};
  const std::string after[5] = {Tr(25), Tr(25), "%.", Tr(27), Tr(25)};
  int pt = kAllLevels;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + ", step " + std::to_string(c));
      EXPECT_EQ(Text(Row(r, "_description")), before[r] + values[r][c] + after[r]);
      EXPECT_EQ(Text(Row(r, "_button_text")), std::to_string(kPrices[c]) + "pt");
      EXPECT_NE(MarkColour(*this, r, c + 1), (engine::Color32{255, 206, 0, 255}));
      Click(Row(r, "_button"));
      pt -= kPrices[c];
      EXPECT_EQ(Exchange::pt, pt);
      EXPECT_EQ(Exchange::upgrades_state.at(r, c), 1);
      EXPECT_EQ(Exchange::UpgradeLevel(r), c + 1);
      EXPECT_EQ(MarkColour(*this, r, c + 1), (engine::Color32{255, 206, 0, 255}));
      EXPECT_TRUE(Logged("a: " + std::to_string(r)));
      // The label counts down by 100 a frame.
      Step(kPrices[c] / 100 + 1);
      EXPECT_EQ(Text("text_pts"), std::to_string(pt) + " pt");
    }
    EXPECT_EQ(Text(Row(r, "_description")), "Upgrade complete.");
    EXPECT_EQ(Scale(Row(r, "_button")), (engine::Vec3{0, 0, 0}));
  }
  EXPECT_EQ(Exchange::pt, 0);
  EXPECT_EQ(Exchange::button_clicked, "");

  // The screen opened again builds the complete rows without buttons.
  Start("Upgrades");
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(Text(Row(r, "_description")), "Upgrade complete.");
    EXPECT_FALSE(Shown(Row(r, "_button")));
    EXPECT_EQ(MarkColour(*this, r, 5), (engine::Color32{255, 206, 0, 255}));
  }
}

// The levels bought reach the game: the indicators of double points, triple points and the
// ghost run longer, the wall lasts fewer shots, the extra life is drawn more often.
TEST_F(ShopTest, EachLevelBoughtReachesTheGame) {
  const int seconds[6] = {15, 25, 45, 70, 90, 125};
  const int shots[6] = {13, 11, 9, 7, 5, 3};
  int lives_before = -1;
  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    shop_test::ResetShopState();
    Exchange::pt = kAllLevels;
    Start("Upgrades");
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < level; ++c) Click(Row(r, "_button"));
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Exchange::UpgradeLevel(r), level);

    ASSERT_TRUE(engine().StartWith("Game"));
    Step();
    auto* scorer = Find("scores_collider1")->GetBehaviour<ScoresScript>();
    for (int code : {bonus_draw::kDoublePoints, bonus_draw::kTriplePoints, bonus_draw::kGhost, bonus_draw::kWall}) {
      scorer->StartRoutine(scorer->BonusAnimation_(code));
      for (int i = 0; i < 600 && Exchange::stopBonusAnimation; ++i) Step();
    }
    EXPECT_FLOAT_EQ(BonusAnimation0::seconds, seconds[level] / 255.0f);
    EXPECT_FLOAT_EQ(BonusAnimation1::seconds, seconds[level] / 255.0f);
    EXPECT_FLOAT_EQ(BonusAnimation2::seconds, seconds[level] / 255.0f);
    EXPECT_EQ(WallBonusAnimation::times, shots[level] + 1);

    // The draw the scoring makes, with the extra life's chance at this level.
    int lives = 0;
    for (uint32_t seed = 0; seed < 4000; ++seed) {
      bonus_draw::Result d = bonus_draw::Draw({3, 3, 3, 3, 3}, Exchange::freq_life[Exchange::UpgradeLevel(2)], seed);
      if (d.code == bonus_draw::kExtraLife) ++lives;
    }
    EXPECT_GT(lives, lives_before);
    lives_before = lives;
  }
}

TEST_F(ShopTest, TooFewPointsForALevelMakeTheOfferOrShowTheWait) {
  for (bool waiting : {false, true}) {
    SCOPED_TRACE(waiting ? "waiting" : "the wait is over");
    shop_test::ResetShopState();
    Exchange::pt = 900;
    Start("Upgrades");
    if (waiting) Exchange::last_epts = engine().clock().Now().AddMinutes(3);
    engine::log().Clear();
    Click("extra2_button");
    EXPECT_EQ(Exchange::pt, 900);
    EXPECT_EQ(Exchange::upgrades_state.at(1, 0), 0);
    EXPECT_TRUE(Shown("alert"));
    EXPECT_EQ(Shown("button_yes_upgrades"), !waiting);
    EXPECT_EQ(Logged("you need more pts"), !waiting);
    EXPECT_EQ(Text("alert_description_text").find("02:59") != std::string::npos, waiting);
    Click("button_no_upgrades");
    EXPECT_FALSE(Shown("alert"));
  }
  // Without ads the 15 pt come in the next frame.
  shop_test::ResetShopState();
  Exchange::AreAdsAvailable = false;
  Exchange::pt = 900;
  Start("Upgrades");
  Click("extra1_button");
  Step();
  EXPECT_EQ(Exchange::pt, 915);
  EXPECT_EQ(Text("alert_description_text"), Tr(29));
}

TEST_F(ShopTest, TheDearestLevelCountsDownOverAHundredFrames) {
  Exchange::pt = 10000;
  for (int c = 0; c < 4; ++c) Exchange::upgrades_state.at(4, c) = 1;
  Start("Upgrades");
  Click("extra5_button");
  EXPECT_EQ(Exchange::pt, 0);
  int frames = 0;
  while (Text("text_pts") != "0 pt" && frames < 200) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(Text("extra5_description"), "Upgrade complete.");
  // The complete row's listener stays bound and does nothing.
  Find("extra5_button")->GetBehaviour<engine::Button>()->Click();
  EXPECT_EQ(Exchange::pt, 0);
  EXPECT_EQ(Exchange::upgrades_state.at(4, 4), 1);
}

// A saved row the game could not have written (a step of 2, a negative one, a step bought
// after one that is not): the game plays it at one level, and the screen shows and sells
// that same level; one more step bought is one level more. --print-save names each cell
// the game takes otherwise.
TEST_F(ShopTest, ASavedRowIsTheSameLevelOnTheScreenAsInTheGame) {
  struct Case {
    const char* name;
    int row;
    std::array<int32_t, 5> cells;
    int level;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"a step of 2", 0, {2, 0, 0, 0, 0}, 1, {"upgrades_state row 1 step 1 is 2: taken as 1"}},
      {"every step other than 0",
       3,
       {1, -1, 7, 1, 1},
       5,
       {"upgrades_state row 4 step 2 is -1: taken as 1", "upgrades_state row 4 step 3 is 7: taken as 1"}},
      {"steps after a gap",
       2,
       {1, 0, 1, 3, 0},
       1,
       {"upgrades_state row 3 step 3 is 1 after a step not bought: taken as 0",
        "upgrades_state row 3 step 4 is 3 after a step not bought: taken as 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shop_test::ResetShopState();
    std::filesystem::remove_all(scratch_ / "data");
    std::filesystem::create_directories(scratch_ / "data");
    Grid upgrades(5, 5);
    for (int k = 0; k < 5; ++k) upgrades.at(c.row, k) = c.cells[k];
    Exchange::upgrades_state = upgrades;
    Exchange::pt = kAllLevels;
    const std::string save = (scratch_ / "data" / "playerInfo.dat").string();
    const std::vector<uint8_t> bytes = EncodePlayerData(save_file::InMemory());
    std::ofstream(save, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    test_support::Ran printed = test_support::RunBinary({"--print-save", save}, scratch_);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    for (const std::string& note : c.notes)
      EXPECT_NE(printed.err.find("the game would not take: " + note + "\n"), std::string::npos) << printed.err;

    // The main menu reads the save, as at the start of a run; then the upgrades screen.
    shop_test::ResetShopState();
    Start("Main_Menu");
    for (const std::string& note : c.notes) EXPECT_TRUE(Logged("save file: not taken: " + note)) << note;
    ASSERT_TRUE(engine().StartWith("Upgrades"));
    EXPECT_EQ(Exchange::UpgradeLevel(c.row), c.level);
    EXPECT_EQ(AchievementReached(15 + std::array{0, 1, 3, 2, 4}[c.row]), c.level == 5);
    for (int k = 1; k <= 5; ++k)
      EXPECT_EQ(MarkColour(*this, c.row, k) == (engine::Color32{255, 206, 0, 255}), k <= c.level) << "mark " << k;
    if (c.level == 5) {
      EXPECT_EQ(Text(Row(c.row, "_description")), "Upgrade complete.");
      EXPECT_FALSE(Shown(Row(c.row, "_button")));
      continue;
    }
    EXPECT_EQ(Text(Row(c.row, "_button_text")), std::to_string(kPrices[c.level]) + "pt");
    EXPECT_EQ(Text(Row(c.row, "_description")), (c.row == 2 ? Tr(24) : Tr(23)) +
                                                    std::to_string(Upgrades::RowValues(c.row)[c.level + 1]) +
                                                    (c.row == 2 ? "%." : Tr(25)));
    Click(Row(c.row, "_button"));
    EXPECT_EQ(Exchange::UpgradeLevel(c.row), c.level + 1);
    EXPECT_EQ(Exchange::pt, kAllLevels - kPrices[c.level]);
    EXPECT_EQ(MarkColour(*this, c.row, c.level + 1), (engine::Color32{255, 206, 0, 255}));
    EXPECT_NE(MarkColour(*this, c.row, c.level + 2), (engine::Color32{255, 206, 0, 255}));
  }
}

TEST_F(ShopTest, TheExtraLifeRowEndsInAPercentInBothLanguages) {
  for (auto* table : {&Exchange::language_en, &Exchange::language_it}) {
    shop_test::ResetShopState();
    Exchange::language = table;
    Start("Upgrades");
    EXPECT_EQ(Text("extra3_description"), (*table)[24] + "10%.");
  }
}

}  // namespace
