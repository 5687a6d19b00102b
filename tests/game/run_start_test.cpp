// A run starts with the saved state: a game left in the save file is back in the game
// scene, and the application itself, started twice, resumes its first run's game.
#include "game_fixture.h"
#include "state/start_of_run.h"
#include "support/fixtures.h"
#include "support/run_binary.h"

namespace {

using game_test::GameTest;

TEST_F(GameTest, AGameLeftInTheSaveFileIsBackAfterARestart) {
  MakeEngine(HeadlessOptions(SLINGHOOPS_ASSETS));
  std::filesystem::create_directories(scratch_ / "data");
  std::filesystem::copy_file(test_support::Fixture("save/midgame.dat"), scratch_ / "data" / "playerInfo.dat");
  StartOfRun(game_test::StartOfRun());
  EXPECT_TRUE(Logged("audio: 2"));
  ASSERT_TRUE(engine_->StartWith("Game"));
  engine::Object* ball = Find("ball1");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->position(), (engine::Vec3{3.25f, 1.125f, 0}));
  EXPECT_EQ(ball->sprite()->path, "texture/ball82");
  EXPECT_EQ(Text("scores_text"), "187");
  EXPECT_EQ(Text("life_text"), "4");
  EXPECT_EQ(Find("background")->sprite()->path, "texture/playfield11");
  EXPECT_EQ(Find("border")->sprite()->path, "texture/border3");
  EXPECT_FALSE(Exchange::audio);
  EXPECT_FALSE(Find("music_loop")->audio()->isPlaying());
}

using test_support::RunGame;
const auto Read = test_support::ReadText;

TEST_F(GameTest, TheApplicationResumesItsLastRunsGame) {
  // Each run opens on the main menu and goes into the game through its play button.
  std::ofstream(scratch_ / "play.txt") << "2 tap play_button\n";
  const std::string common = "--headless --frames 40 --fixed-dt 0.0166667 --lang it --input " +
                             (scratch_ / "play.txt").string() + " --data-dir " + (scratch_ / "data").string();
  RunGame(common + " --log " + (scratch_ / "first.log").string());
  RunGame(common + " --log " + (scratch_ / "second.log").string());
  std::string first = Read(scratch_ / "first.log"), second = Read(scratch_ / "second.log");
  EXPECT_NE(first.find("system language: Italian"), std::string::npos);
  // The first start finds no file and saves the defaults; the game it starts is saved
  // when it quits, and the second run restores that game's ball.
  EXPECT_NE(first.find("coord: (-100.0, -100.0, -100.0)"), std::string::npos);
  EXPECT_NE(second.find("audio: 1"), std::string::npos);
  EXPECT_EQ(second.find("coord: (-100.0, -100.0, -100.0)"), std::string::npos) << second;
}

}  // namespace
