// The 21 achievements: each condition reached from a state of its own, the groups that miss
// one member, what a check reports, and what stays unlocked across runs.
#include <functional>
#include <vector>

#include "services/services_fixture.h"

namespace services_test {
namespace {

// Ball numbers count from 1 and the grid's rows from 0, so ball 82 is marked in row 81. Marks add
// up: a call sets its own balls and clears no other.
void OwnBalls(std::vector<int> numbers) {
  for (int n : numbers) Exchange::balls_state.at(n - 1, 0) = 1;
}
// Both ends are included: 54 to 62 marks nine balls, rows 53 to 61. Moving one end in by one gives
// the cases that miss a single member.
void OwnBallRange(int first, int last) {
  for (int n = first; n <= last; ++n) Exchange::balls_state.at(n - 1, 0) = 1;
}
void OwnAllFields() {
  for (int r = 0; r < 11; ++r) Exchange::playfields_state.at(r, 0) = 1;
}
// Marks the five columns of one upgrade's row, which is level 5. The rows do not follow the
// achievements' order: row 3 leads to achievement 17 and row 2 to 18.
void MaxUpgrade(int row) {
  for (int c = 0; c < 5; ++c) Exchange::upgrades_state.at(row, c) = 1;
}

// One row of the table below. `state` runs once the game has started, and `unlocked` has to be in
// ascending order, because it is compared as a whole with a list gathered by index.
struct ConditionCase {
  const char* name;
  std::function<void()> state;
  std::vector<int> unlocked;
};

// Each case compares the complete list of achievements, so it shows both that the expected ones
// are reached and that no other comes with them. The points cases stand on both sides of a
// threshold where it matters: 49 gives nothing, 50 gives achievement 0.
TEST_F(ServicesTest, EachConditionIsReachedFromItsOwnState) {
  const ConditionCase cases[] = {
      {"a new player", [] {}, {}},
      {"49 points", [] { Exchange::total_points = 49; }, {}},
      {"50 points", [] { Exchange::total_points = 50; }, {0}},
      {"100 points", [] { Exchange::total_points = 100; }, {0, 1}},
      {"500 points", [] { Exchange::total_points = 500; }, {0, 1, 2}},
      {"1000 points", [] { Exchange::total_points = 1000; }, {0, 1, 2, 3}},
      {"9999 points", [] { Exchange::total_points = 9999; }, {0, 1, 2, 3}},
      {"10000 points", [] { Exchange::total_points = 10000; }, {0, 1, 2, 3, 4}},
      {"50000 points", [] { Exchange::total_points = 50000; }, {0, 1, 2, 3, 4, 5}},
      {"spending does not count: 40 pt left of 60 earned",
       [] {
         // The two figures lie on either side of the threshold of 50, so achievement 0 can only
         // come from the 60 earned, not from the 40 left.
         Exchange::total_points = 60;
         Exchange::pt = 40;
       },
       {0}},
      {"every field", OwnAllFields, {6}},
      {"every field but the last",
       [] {
         // The last field is cleared after all are set; the other way round it would be set again
         // and the case would own every field.
         OwnAllFields();
         Exchange::playfields_state.at(10, 0) = 0;
       },
       {}},
      {"a grid of an older save, short of fields",
       [] {
         // All ten rows of this grid are owned and the eleventh does not exist. A missing row has
         // to count as a field not owned, without the check failing on it.
         Exchange::playfields_state = Grid(10, 2);
         for (int r = 0; r < 10; ++r) Exchange::playfields_state.at(r, 0) = 1;
       },
       {}},
      {"basketballs 54 to 62", [] { OwnBallRange(54, 62); }, {7}},
      {"basketballs but 62", [] { OwnBallRange(54, 61); }, {}},
      {"footballs 21 to 31", [] { OwnBallRange(21, 31); }, {8}},
      {"volleyballs 3 to 10", [] { OwnBallRange(3, 10); }, {9}},
      {"volleyballs but 3", [] { OwnBallRange(4, 10); }, {}},
      {"baseballs 32 to 41", [] { OwnBallRange(32, 41); }, {10}},
      {"tennis balls 11 to 20", [] { OwnBallRange(11, 20); }, {11}},
      {"golf balls 42 to 53", [] { OwnBallRange(42, 53); }, {12}},
      {"billiard balls 63 to 69", [] { OwnBallRange(63, 69); }, {13}},
      {"fruits 1, 2, 80, 81, 82",
       [] {
         OwnBalls({1, 2, 80, 81, 82});
       },
       {14}},
      {"fruits but the peach",
       [] {
         OwnBalls({1, 2, 80, 81});
       },
       {}},
      {"the rugby balls belong to nothing", [] { OwnBallRange(70, 79); }, {}},
      {"double points at level 5", [] { MaxUpgrade(0); }, {15}},
      {"triple points at level 5", [] { MaxUpgrade(1); }, {16}},
      {"the wall at level 5", [] { MaxUpgrade(3); }, {17}},
      {"the extra life at level 5", [] { MaxUpgrade(2); }, {18}},
      {"the ghost at level 5", [] { MaxUpgrade(4); }, {19}},
      {"the ghost at level 4",
       [] {
         // The row is filled first and its last column cleared after, which leaves columns 0 to 3,
         // level 4.
         MaxUpgrade(4);
         Exchange::upgrades_state.at(4, 4) = 0;
       },
       {}},
      {"nine shares", [] { Exchange::share = 9; }, {}},
      {"ten shares", [] { Exchange::share = 10; }, {20}},
      {"everything",
       [] {
         Exchange::total_points = 50000;
         OwnAllFields();
         // Balls 70 to 79 are in this range too and add no achievement to the list.
         for (int n = 1; n <= 82; ++n) Exchange::balls_state.at(n - 1, 0) = 1;
         for (int r = 0; r < 5; ++r) MaxUpgrade(r);
         Exchange::share = 10;
       },
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The game's state is shared and outlives a case, so it is reset before the next start. The
    // log is cleared as well, since the lines counted below have to be this case's alone.
    game_test::ResetSharedState();
    engine::log().Clear();
    std::filesystem::remove(StorePath());  // each case a player of its own
    Start();
    c.state();
    std::vector<int> reached;
    // The conditions are read directly before anything is reported, so a wrong condition shows
    // here and a wrong report in the checks after CheckAchievements().
    for (int i = 0; i < 21; ++i)
      if (AchievementReached(i)) reached.push_back(i);
    EXPECT_EQ(reached, c.unlocked);
    CheckAchievements();
    EXPECT_EQ(Unlocked(), c.unlocked);
    // One sign-in and one report for each, each logged with its answer.
    EXPECT_EQ(LogLines("logged in: True").size(), c.unlocked.size());
    // The expected lines are built in index order, so the comparison covers the order of the
    // reports as well as their number. For 100 points they are two lines, for achievements 0 and
    // 1. The wording has to match the game's log letter for letter.
    std::vector<std::string> reports;
    for (int i : c.unlocked) reports.push_back("achievemt " + Exchange::achievements_id[i] + ": True");
    EXPECT_EQ(LogLines("achievemt "), reports);
  }
}

// Start() is not called here: the identifiers have to be in place before a game runs.
TEST_F(ServicesTest, TheIdentifiersAreTheBuildsSettingsFromTheStart) {
  for (const std::string& id : Exchange::achievements_id) EXPECT_EQ(id.size(), 18u) << id;
  EXPECT_EQ(std::string(LeaderboardId()).size(), 18u);
  std::vector<std::string> ids(Exchange::achievements_id.begin(), Exchange::achievements_id.end());
  // std::unique finds only equal neighbours, so the identifiers are sorted first, and it returns
  // the end when no two are equal. The sorting is done on a copy, because the position in the
  // game's own list says which achievement an identifier belongs to.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// With 120 points achievements 0 and 1 hold, and two checks log two reports for each. The service
// still lists each one once.
TEST_F(ServicesTest, EveryCheckReportsAgainWhatHolds) {
  Start();
  Exchange::total_points = 120;
  CheckAchievements();
  CheckAchievements();  // the achievements button pressed twice
  EXPECT_EQ(LogLines("achievemt " + Exchange::achievements_id[0]).size(), 2u);
  EXPECT_EQ(LogLines("achievemt " + Exchange::achievements_id[1]).size(), 2u);
  EXPECT_EQ(Unlocked(), (std::vector<int>{0, 1}));
}

TEST_F(ServicesTest, AnUnlockedAchievementStaysUnlockedInTheNextRun) {
  Start();
  Exchange::share = 10;
  CheckAchievements();
  ASSERT_EQ(Unlocked(), (std::vector<int>{20}));
  // The next run: a new engine and stand-in over the same data folder, and a player whose
  // state no longer meets the condition (the service keeps the unlock, not the game).
  game_test::ResetSharedState();
  Start();
  // Read before any check of this run, so the unlock can only come from the store. The check that
  // follows must not take it back either.
  EXPECT_EQ(Unlocked(), (std::vector<int>{20}));
  CheckAchievements();
  EXPECT_EQ(Unlocked(), (std::vector<int>{20}));
}

TEST_F(ServicesTest, SignedOutNothingIsReportedAndTheGameGoesOn) {
  // Set before Start(), so that the services refuse the sign-in from the beginning of the run.
  sign_in = false;
  Start();
  Exchange::total_points = 1000;
  Exchange::max_score = 420;
  GameServicesSignIn();
  CheckAchievements();
  Main::Leaderboard();
  Step(3);
  EXPECT_TRUE(Unlocked().empty());
  // Each unlock tries a sign-in of its own: 1000 points reach achievements 0 to 3, which makes
  // four, and the leaderboard adds the fifth.
  EXPECT_EQ(LogLines("logged in: False").size(), 5u);  // four unlocks and the leaderboard
  EXPECT_TRUE(LogLines("achievemt ").empty());
  // The score goes out anyway, and fails.
  EXPECT_EQ(LogLines("score posted: "), (std::vector<std::string>{"score posted: False"}));
  EXPECT_TRUE(gs().scores(LeaderboardId()).empty());
  // The buttons' screens do not open; the scene runs on.
  OpenAchievementsScreen();
  OpenLeaderboardScreen();
  EXPECT_EQ(gs().screen(), platform::LocalGameServices::Screen::kNone);
  EXPECT_FALSE(engine().SceneCovered());
  // A screen that covered the scene would hold it, so the physics steps have to go on growing.
  long steps = engine().physics_steps();
  Step(10);
  EXPECT_GT(engine().physics_steps(), steps);
  EXPECT_TRUE(Logged("game services: not signed in; no achievements screen"));
  EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

TEST_F(ServicesTest, AGameOverReportsWhatWasReachedAndTheMenuOpensTheScreen) {
  Start();
  GameServicesSignIn();
  Exchange::total_points = 150;
  Exchange::GameMode = 2;  // the last life lost
  Step(3);
  EXPECT_EQ(Unlocked(), (std::vector<int>{0, 1}));
  EXPECT_EQ(gs().screen(), platform::LocalGameServices::Screen::kNone) << "nothing shown at the game over";
  // Ten shares are reached only after the game over was reported, so achievement 20 shows that the
  // button makes a check of its own.
  Exchange::share = 10;
  Click("achievements_buttonp");
  Step(3);
  EXPECT_EQ(gs().screen(), platform::LocalGameServices::Screen::kAchievements);
  EXPECT_EQ(Unlocked(), (std::vector<int>{0, 1, 20}));
  // The name of the button pressed is emptied once the press is handled.
  EXPECT_EQ(Exchange::button_clicked, "");
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

// Each button is pressed on a freshly started menu. The screen is checked straight after the click
// and the reports only some frames later, and this order is what shows that opening does not wait
// for them.
TEST_F(ServicesTest, TheMainMenuSignsInAndItsButtonsReportAndOpenTheScreens) {
  struct Case {
    const char* button;
    platform::LocalGameServices::Screen screen;
    const char* report;
  };
  const Case cases[] = {
      {"achievements_button", platform::LocalGameServices::Screen::kAchievements, "achievemt "},
      {"leaderboard_button", platform::LocalGameServices::Screen::kLeaderboard, "score posted: True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    game_test::ResetSharedState();
    engine::log().Clear();
    Start("Main_Menu");
    EXPECT_TRUE(gs().authenticated()) << "signed in when the menu starts";
    // 60 points reach achievement 0, so the achievements button has something to report.
    Exchange::total_points = 60;
    Exchange::max_score = 88;
    Step(2);
    Click(c.button);
    EXPECT_EQ(gs().screen(), c.screen) << "opened at once, without waiting for the reports";
    Step(3);
    EXPECT_FALSE(LogLines(c.report).empty());
    EXPECT_EQ(Exchange::button_clicked, "");
    gs().CloseScreen();
  }
}

}  // namespace
}  // namespace services_test
