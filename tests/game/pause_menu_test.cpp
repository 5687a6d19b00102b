// The pause and game-over menu in real games: both layouts in both languages, a ball in
// flight during the pause, resume, restart, the new game, the sound button. Set
// SLINGHOOPS_KEEP_SHOTS to a folder to keep the pictures of the menus.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/png.h"
#include "engine/renderer.h"
#include "lives_fixture.h"

namespace {

using game_test::kCleanTwo;
using game_test::kShort;

// Plays the pause and game-over menus by clicking named buttons in a running game, then reads both
// the scene objects and the static Exchange fields. In those fields GameMode 0 is a game being
// played, 1 a paused one and 2 a finished one. Tests get to 1 through the pause button, and to 2
// by writing the field and stepping a frame so the scene reacts. Exchange outlives an engine, so a
// test that starts a second game resets it first.
class PauseMenuTest : public game_test::LivesTest {
 protected:
  // Without the variable nothing is written. A variable set to an empty string still counts as
  // set, and the picture then goes to the working directory.
  void KeepShot(const std::string& name) {
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(engine().renderer()->Capture(), (std::filesystem::path(keep) / name).string());
  }
  // A failed ASSERT leaves only this helper, so the calling test records the failure and carries
  // on.
  void Pause() {
    Click("pause_button_game");
    ASSERT_EQ(Exchange::GameMode, 1);
  }
  engine::Vec3 Scale(const std::string& name) { return Find(name)->localScale(); }
  engine::Vec3 At(const std::string& name) { return Find(name)->localPosition(); }
};

TEST_F(PauseMenuTest, BothLayoutsInBothLanguages) {
  struct Case {
    bool italian;
    bool game_over;
    const char* title;
    const char* first;
    const char* shot;
  };
  const Case cases[] = {{false, false, "PAUSE", "RESUME", "pause_menu_en.png"},
                        {true, false, "PAUSA", "RIPRENDI", "pause_menu_it.png"},
                        {false, true, "GAME OVER", "NEW GAME", "game_over_en.png"},
                        {true, true, "GAME OVER", "NUOVA PARTITA", "game_over_it.png"}};
  // Half the width and half the height of the view: h is 5 * 1280 / 720 = 8.889. The sound button
  // is therefore expected at (1.5 - 8.889, 1 - 5) = (-7.389, -4), near the lower left corner, and
  // the share button at x = 7.389, its mirror image.
  const float h = 5 * 1280 / 720.0f, v = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    game_test::ResetSharedState();
    // Chosen after the reset and before the start, so the scene comes up with its labels in this
    // language.
    Exchange::language = c.italian ? &Exchange::language_it : &Exchange::language_en;
    Start("Game", 1280, 720, true);
    Step(2);
    if (c.game_over) {
      Exchange::GameMode = 2;  // as the last life leaves it
      Step();
    } else {
      Pause();
    }
    Step();
    KeepShot(c.shot);
    EXPECT_EQ(Scale("pause_menu"), (engine::Vec3{1, 1, 1}));
    EXPECT_TRUE(Exchange::stopBonusAnimation);
    EXPECT_EQ(Text("title_pause_text"), c.title);
    EXPECT_EQ(Text("resume_buttonp_text"), c.first);
    // A button that a layout does not use stays in the scene at scale 0, so the checks compare
    // scales and do not look for missing objects.
    const float second = c.game_over ? 0 : 0.9f;
    EXPECT_EQ(Scale("reset_buttonp"), (engine::Vec3{second, second, second}));
    const float achievements = c.game_over ? 0.9f : 0;
    EXPECT_EQ(Scale("achievements_buttonp"), (engine::Vec3{achievements, achievements, achievements}));
    const float share = c.game_over ? 1 : 0;
    EXPECT_EQ(Scale("share_buttonp"), (engine::Vec3{share, share, share}));
    // Reset and achievements share one slot, 1.36 below the centre, and the layout decides which
    // of them is visible there; home sits at twice that distance.
    EXPECT_EQ(At(c.game_over ? "achievements_buttonp" : "reset_buttonp"), (engine::Vec3{0, -1.36f, 0}));
    EXPECT_EQ(At("home_buttonp"), (engine::Vec3{0, -2.72f, 0}));
    EXPECT_NEAR(At("audio_buttonp").x, 1.5f - h, 1e-4);
    EXPECT_NEAR(At("audio_buttonp").y, 1 - v, 1e-4);
    if (c.game_over) {
      EXPECT_NEAR(At("share_buttonp").x, h - 1.5f, 1e-4);
      EXPECT_EQ(Text("achievement_buttonp_text"), (*Exchange::language)[7]);
    }
    // Full alpha is the look of the button with the sound on; switched off, it drops to 130.
    EXPECT_EQ(Find("audio_image")->sprite()->Color32Value(), (engine::Color32{189, 42, 42, 255}));
    // The game under the menu takes no press: the pause button is behind the dim.
    Click("pause_button_game");
    EXPECT_EQ(Exchange::GameMode, c.game_over ? 2 : 1);
  }
}

TEST_F(PauseMenuTest, ABallInFlightFinishesDuringThePauseAndResumeKeepsTheGame) {
  Start();
  Step(2);
  ThrowShot(kShort);
  ASSERT_EQ(Exchange::life, 6);
  // Set only now because starting the scene clears the bonuses.
  Exchange::combox2 = true;  // a double-points bonus running
  engine::Object* ball = Ball();
  // The drag of kCleanTwo scores only from its own starting point, so the ball is moved there
  // first.
  ball->SetPosition({kCleanTwo.at.x, kCleanTwo.at.y, 0});
  Throw(kCleanTwo.at, kCleanTwo.at + kCleanTwo.drag);
  Pause();
  ASSERT_TRUE(RunUntil([] { return Exchange::current_score > 0; }, 3));
  // A clean two is worth 5, and the running bonus makes it 5 * 2 = 10.
  EXPECT_EQ(Exchange::current_score, 10) << "double points, scored during the pause";
  EXPECT_EQ(Exchange::GameMode, 1);
  // Lets the next ball arrive before its pointer and position are kept for the comparison after
  // the resume.
  RunUntil([&] { return Exchange::counter == 2; }, 3);
  engine::Object* waiting = Ball();
  ASSERT_NE(waiting, nullptr);
  const engine::Vec3 at = waiting->position();
  Click("resume_buttonp");
  EXPECT_EQ(Exchange::GameMode, 0);
  EXPECT_EQ(Scale("pause_menu"), (engine::Vec3{0, 0, 0}));
  EXPECT_FALSE(Exchange::stopBonusAnimation);
  // Comparing pointers shows that the resume keeps the very same object; a ball created anew at
  // the same place would fail here.
  EXPECT_EQ(Ball(), waiting);
  EXPECT_EQ(waiting->position(), at);
  EXPECT_EQ(Exchange::life, 6);
  EXPECT_TRUE(Exchange::combox2);
  EXPECT_EQ(Text("life_text"), "6");
  ThrowShot(kShort);
  EXPECT_EQ(Exchange::life, 5) << "and the game goes on";
}

TEST_F(PauseMenuTest, RestartAndNewGameStartAFreshGame) {
  struct Case {
    const char* what;
    bool game_over;
    const char* button;
  };
  const Case cases[] = {{"restart from the pause menu", false, "reset_buttonp"},
                        {"new game from the game-over menu", true, "resume_buttonp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game_test::ResetSharedState();
    Start();
    Step(2);
    // The miss takes a life (7 to 6) and the basket adds 5 points, so the fresh values 7 and 0
    // expected below cannot be leftovers.
    ThrowShot(kShort);
    ThrowShot(kCleanTwo);
    ASSERT_EQ(Exchange::current_score, 5);
    if (c.game_over) {
      Exchange::GameMode = 2;
      // These coordinates mean that there is no ball to resume; the restart button is expected to
      // save the same -100 by itself.
      Exchange::ball_coordinate = {-100, -100, -100};
      Step();
    } else {
      Pause();
    }
    // The game-over layout reuses resume_buttonp under the title NEW GAME, so here the same object
    // starts a game over.
    Click(c.button);
    if (!c.game_over) {
      EXPECT_EQ(Saved().z, -100) << "the restart saves at once";
    }
    EXPECT_TRUE(Shown("loading_bar"));
    // The scene loads over several frames; the limit of 120 turns a load that never ends into a
    // failure.
    for (int i = 0; i < 120 && Find("ball") == nullptr; ++i) Step();
    ASSERT_NE(Find("ball"), nullptr) << "a new game's first ball";
    EXPECT_EQ(Exchange::current_score, 0);
    EXPECT_EQ(Exchange::life, 7);
    EXPECT_EQ(Exchange::GameMode, 0);
    EXPECT_EQ(Text("life_text"), "7");
    EXPECT_FALSE(Shown("pause_menu"));
  }
}

TEST_F(PauseMenuTest, HomeThenResumeOnTheMainMenuContinuesThePausedGame) {
  Start();
  Step(2);
  ThrowShot(kShort);
  ThrowShot(kCleanTwo);
  const engine::Vec3 at = Ball()->position();
  Pause();
  Click("home_buttonp");
  ASSERT_TRUE(RunUntil([&] { return scene().name() == "Main_Menu"; }, 3));
  Step(2);
  EXPECT_EQ(Text("play_button_text"), "RESUME");
  Click("play_button");
  ASSERT_TRUE(RunUntil([&] { return scene().name() == "Game"; }, 3));
  Step(2);
  EXPECT_EQ(Exchange::GameMode, 0);
  EXPECT_EQ(Exchange::current_score, 5);
  EXPECT_EQ(Exchange::life, 6);
  EXPECT_EQ(Text("life_text"), "6");
  // A resumed game names its ball "ball1", while a new game begins with "ball", so the name alone
  // tells the two apart.
  ASSERT_NE(Find("ball1"), nullptr);
  EXPECT_EQ(Find("ball1")->position(), at);
}

TEST_F(PauseMenuTest, APausedGameIsSavedAndComesBackAfterARestart) {
  Start();
  Step(2);
  ThrowShot(kShort);
  ThrowShot(kCleanTwo);
  const engine::Vec3 at = Ball()->position();
  Pause();
  Click("home_buttonp");
  EXPECT_TRUE(Logged("button gamescript: home_buttonp"));
  // The binary started again, on the saved game.
  game_test::ResetSharedState();
  // The reset has wiped the values in memory, so the score and lives checked below must come from
  // the file. Loading has to precede the start, when the scene takes up the saved game.
  LoadData();
  Start();
  Step();
  EXPECT_EQ(Exchange::current_score, 5);
  EXPECT_EQ(Exchange::life, 6);
  EXPECT_EQ(Text("scores_text"), "5");
  ASSERT_NE(Find("ball1"), nullptr);
  EXPECT_EQ(Find("ball1")->position(), at);
}

TEST_F(PauseMenuTest, TheSoundButtonSwitchesTheMusicAndSavesAtOnce) {
  Start();
  Step(2);
  Pause();
  // The trailing underscore keeps this type from hiding the fixture's Step().
  struct Step_ {
    bool audio_after;
    int saved;
    uint8_t alpha;
  };
  // The order matters, since each click toggles the state left by the one before: on to off, then
  // back on. The save file holds 2 for off and 1 for on.
  for (const Step_ s : {Step_{false, 2, 130}, Step_{true, 1, 255}}) {
    SCOPED_TRACE(s.audio_after ? "on" : "off");
    Click("audio_buttonp");
    EXPECT_EQ(Exchange::audio, s.audio_after);
    EXPECT_EQ(Saved().audio, s.saved);
    EXPECT_EQ(Find("audio_image")->sprite()->Color32Value().a, s.alpha);
    EXPECT_EQ(Playing("music_loop"), s.audio_after);
    EXPECT_EQ(Exchange::GameMode, 1) << "the sound changes no state";
  }
}

}  // namespace
