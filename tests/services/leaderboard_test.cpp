// The leaderboard keeps the best scores with their dates; the store survives runs, and a
// damaged one is kept aside.
#include <fstream>

#include "services/services_fixture.h"

namespace services_test {
namespace {

// Takes the scores in the order the service lists them and drops their dates, which differ from
// run to run.
std::vector<int64_t> Scores(platform::LocalGameServices& gs) {
  std::vector<int64_t> out;
  for (auto& s : gs.scores(LeaderboardId())) out.push_back(s.score);
  return out;
}

// At most ten scores are kept, the highest first: of 1 to 12, the scores 1 and 2 drop out. An
// equal score is not listed twice, and 0 counts as a score.
TEST_F(ServicesTest, TheLeaderboardKeepsTheBestScores) {
  struct Case {
    std::vector<long long> posted;
    std::vector<int64_t> kept;
  };
  const Case cases[] = {
      {{120}, {120}},
      {{120, 120, 120}, {120}},  // the best score posted again at every press
      {{50, 300, 120}, {300, 120, 50}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3}},
      {{0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.posted));
    game_test::ResetSharedState();
    engine::log().Clear();
    // Without this the scores of the case before would be read back from the store.
    std::filesystem::remove(StorePath());
    Start();
    for (long long score : c.posted) {
      Exchange::max_score = score;
      Main::Leaderboard();
      Step(3);
    }
    EXPECT_EQ(Scores(gs()), c.kept);
    // Every post is answered with success, even one that adds no entry: 120 posted three times
    // gives three lines and one score.
    EXPECT_EQ(LogLines("score posted: True").size(), c.posted.size());
  }
}

TEST_F(ServicesTest, TheBestScoreAndItsDateSurviveTheNextRun) {
  Start();
  Exchange::max_score = 777;
  // Taken before the post, so that the stored date has to lie between this moment and the one read
  // after it.
  int64_t before = engine().clock().Now().UnixMs();
  Main::Leaderboard();
  Step(3);
  auto first = gs().scores(LeaderboardId());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_GE(first[0].unix_ms, before);
  EXPECT_LE(first[0].unix_ms, engine().clock().Now().UnixMs());
  // The store is left in place here, so the new run has to read the score and its first date from
  // it.
  game_test::ResetSharedState();
  Start();
  auto again = gs().scores(LeaderboardId());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].score, 777);
  EXPECT_EQ(again[0].unix_ms, first[0].unix_ms);
}

TEST_F(ServicesTest, ADamagedStoreIsKeptAsideAndTheServicesGoOn) {
  // Damage to the whole; a bad entry in a sound file goes alone (store_test.cpp).
  const char* damaged[] = {"{not json", "{\"achievements\": 3}", "[1, 2]", "{\"achievements\": {}}"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    game_test::ResetSharedState();
    engine::log().Clear();
    std::filesystem::create_directories(scratch_ / "data");
    // Empties the folder, since a file kept aside by the case before would be counted again below,
    // where exactly one is expected.
    for (auto& f : std::filesystem::directory_iterator(scratch_ / "data")) std::filesystem::remove(f.path());
    std::ofstream(StorePath()) << text;
    Start();
    EXPECT_EQ(LogLines("game services: the damaged file is kept as ").size(), 1u);
    int aside = 0;
    for (auto& f : std::filesystem::directory_iterator(scratch_ / "data"))
      if (f.path().filename().string().rfind("gameServices.json.damaged-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
    // The damaged file was moved, not copied, so there is no store until something is unlocked.
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
    Exchange::total_points = 50;
    Main::Achievements();
    Step(3);
    EXPECT_TRUE(gs().unlocked(Exchange::achievements_id[0]));
    EXPECT_TRUE(std::filesystem::exists(StorePath()));  // written anew
  }
}

TEST_F(ServicesTest, AnUnknownAchievementOrLeaderboardIsRefused) {
  Start();
  // Both start as true, so the false expected below can only come from the answers.
  bool achievement = true, board = true;
  // Signs in first, so that the refusals are due to the identifiers and scores and not to a player
  // who is signed out.
  gs().Authenticate([](bool) {});
  gs().ReportProgress("NOT-AN-ACHIEVEMENT", 100, [&](bool ok) { achievement = ok; });
  gs().ReportScore(5, "NOT-A-LEADERBOARD1", [&](bool ok) { board = ok; });
  // Nor is a score the game cannot reach.
  std::vector<bool> out_of_range;
  // One score below zero and one just above 10 to the 18th, both sent to the real leaderboard.
  for (int64_t score : {int64_t{-5}, int64_t{1'000'000'000'000'000'001}})
    gs().ReportScore(score, LeaderboardId(), [&](bool ok) { out_of_range.push_back(ok); });
  Step();
  EXPECT_FALSE(achievement);
  EXPECT_FALSE(board);
  EXPECT_EQ(out_of_range, (std::vector<bool>{false, false}));
  EXPECT_TRUE(gs().scores(LeaderboardId()).empty());
}

}  // namespace
}  // namespace services_test
