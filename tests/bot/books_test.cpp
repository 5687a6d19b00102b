// The bot's books: a frame's moves of pt and total_points against what it scored, granted
// and spent, and a save read back against the state in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "bot/books.h"
#include "engine/files.h"
#include "menus/main_menu.h"
#include "state/exchange.h"
#include "state/save_game.h"
#include "support/scratch_engine.h"

namespace {

class BooksTest : public test_support::ScratchEngineTest {
 protected:
  void SetUp() override {
    ScratchEngineTest::SetUp();
    MakeEngine(HeadlessOptions(SLINGHOOPS_ASSETS));
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(0));
    Exchange::pt = 100;
    Exchange::total_points = 1000;
    Exchange::current_score = 10;
  }
  void TearDown() override {
    save_file::OnSaved({});
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(0));
    ScratchEngineTest::TearDown();
  }
  // The problems of one frame in which `change` happened.
  std::vector<std::string> FrameWith(const std::function<void()>& change) {
    bot::Books books;
    books.Open();
    change();
    std::vector<std::string> problems;
    books.Frame(problems);
    return problems;
  }
};

TEST_F(BooksTest, AFrameAddsUpOnlyWhenEveryPointIsAccountedFor) {
  // An item of the balls shop that a new installation does not own, and its price.
  const int row = 0;
  ASSERT_EQ(Exchange::balls_state.at(row, 0), 0);
  const int price = Exchange::balls_state.at(row, 1);
  auto buy = [row] { Exchange::balls_state.at(row, 0) = 1; };
  // The second step of the triple points, the first one bought already.
  auto upgrade = [] {
    Exchange::upgrades_state.at(1, 0) = 1;
    Exchange::upgrades_state.at(1, 1) = 1;
  };
  const int step_price = 2500;
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string problem;  // the one line expected, "" for none
  };
  const Case cases[] = {
      {"a basket",
       [] {
         Exchange::current_score += 7;
         Exchange::pt += 7;
         Exchange::total_points += 7;
       },
       ""},
      {"a new game", [] { Exchange::current_score = 0; }, ""},
      {"a video's reward arriving", [] { Main::ads_result = 1; }, ""},
      {"a purchase",
       [&] {
         buy();
         Exchange::pt -= price;
       },
       ""},
      {"pt from nowhere", [] { Exchange::pt += 5; },
       "pt went from 10000 to 10005 (the frame scored 0, granted 0 and spent 0)"},
      {"a basket the balance missed",
       [] {
         Exchange::current_score += 2;
         Exchange::total_points += 2;
       },
       "pt went from 10000 to 10000 (the frame scored 2, granted 0 and spent 0)"},
      {"a basket the total missed",
       [] {
         Exchange::current_score += 2;
         Exchange::pt += 2;
       },
       "total_points went from 1000 to 1000 (the frame scored 2, granted 0 and spent 0)"},
      {"a purchase charged twice",
       [&] {
         buy();
         Exchange::pt -= 2 * price;
       },
       "pt went from 10000 to " + std::to_string(10000 - 2 * price) + " (the frame scored 0, granted 0 and spent " +
           std::to_string(price) + ")"},
      {"an item given away", [&] { buy(); },
       "pt went from 10000 to 10000 (the frame scored 0, granted 0 and spent " + std::to_string(price) + ")"},
      {"an upgrade step bought",
       [&] {
         upgrade();
         Exchange::pt -= step_price;
       },
       ""},
      {"an upgrade step given away", [&] { upgrade(); },
       "pt went from 10000 to 10000 (the frame scored 0, granted 0 and spent 2500)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exchange::pt = 10000;
    Exchange::total_points = 1000;
    Exchange::current_score = 10;
    Exchange::balls_state = Exchange::DefaultBallsState();
    Exchange::upgrades_state = Grid(5, 5);
    Exchange::upgrades_state.at(1, 0) = 1;
    Main::ads_result = 0;
    std::vector<std::string> problems = FrameWith(c.change);
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << problems[0];
    } else {
      EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
  }
}

TEST_F(BooksTest, FreePointsCollectedAreAGrantOfFifteen) {
  Main::ads_result = 1;
  bot::Books books;
  books.Open();
  // The screen collects them in its next frame.
  Main::ads_result = 0;
  Exchange::pt += 15;
  Exchange::total_points += 15;
  std::vector<std::string> problems;
  books.Frame(problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(books.granted(), 15);
  EXPECT_EQ(books.grants(), 1);
  // Collected without the points: both sums are short.
  Main::ads_result = 1;
  books.Frame(problems);
  Main::ads_result = 0;
  books.Frame(problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("granted 15"), std::string::npos) << problems[0];
}

TEST_F(BooksTest, EverySaveIsReadBackAgainstTheStateInMemory) {
  std::vector<std::string> saved, problems;
  save_file::OnSaved([&](const std::string& path, const PlayerData& state) {
    saved.push_back(path);
    bot::Books::CheckSave(path, state, problems);
  });
  SaveData();
  ASSERT_EQ(saved, std::vector<std::string>{save_file::Path()});
  EXPECT_TRUE(problems.empty()) << problems[0];

  // A file that says otherwise than memory names the fields that differ.
  Exchange::life = 3;
  Exchange::pt = 42;
  bot::Books::CheckSave(save_file::Path(), save_file::InMemory(), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "the save read back differs from the game's state in lifes, pt");

  // No file, or one that is no save: said so.
  std::string error;
  const std::vector<uint8_t> junk{1, 2, 3};
  ASSERT_TRUE(engine::WriteAllBytes(save_file::Path(), junk, error)) << error;
  bot::Books::CheckSave(save_file::Path(), save_file::InMemory(), problems);
  std::filesystem::remove(save_file::Path());
  bot::Books::CheckSave(save_file::Path(), save_file::InMemory(), problems);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[1].rfind("the save just written does not read: ", 0), 0u) << problems[1];
  EXPECT_EQ(problems[2].rfind("the save just written cannot be read back: ", 0), 0u) << problems[2];
}

}  // namespace
