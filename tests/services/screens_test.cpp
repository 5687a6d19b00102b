// The services' own screens: drawn over the scene in either language, the scene still under
// them, closed by their button or the back key. Set SLINGHOOPS_KEEP_SHOTS to a folder to
// keep the pictures.
#include <cstdlib>
#include <functional>

#include "engine/png.h"
#include "engine/renderer.h"
#include "game/lives_fixture.h"
#include "services/services_fixture.h"

namespace services_test {
namespace {

using Screen = platform::LocalGameServices::Screen;

using ScreensTest = ServicesTest;

TEST_F(ScreensTest, TheAchievementsScreenInBothLanguages) {
  struct Case {
    const char* lang;
    const char *title, *count, *name0, *description20;
  };
  const Case cases[] = {
      {"en", "ACHIEVEMENTS", "Player  ·  3 of 21 unlocked", "First points", "Share 10 screenshots"},
      {"it", "OBIETTIVI", "Giocatore  ·  3 di 21 sbloccati", "Primi punti", "Condividi 10 screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    game_test::ResetSharedState();
    language = c.lang;
    std::filesystem::remove(StorePath());
    Start("Game", 1280, 720, true);
    Exchange::total_points = 120;
    for (int n = 54; n <= 62; ++n) Exchange::balls_state.at(n - 1, 0) = 1;
    CheckAchievements();
    OpenAchievementsScreen();
    Step(5);
    EXPECT_EQ(gs().screen(), Screen::kAchievements);
    EXPECT_TRUE(engine().SceneCovered());
    EXPECT_EQ(LayerText("services_title"), c.title);
    EXPECT_EQ(LayerText("services_count"), c.count);
    EXPECT_EQ(LayerText("services_name0"), c.name0);
    EXPECT_EQ(LayerText("services_description20"), c.description20);
    // Unlocked ones show their date, locked ones their progress and a padlock.
    EXPECT_NE(engine().layer().Find("services_lock2"), nullptr);
    EXPECT_EQ(engine().layer().Find("services_lock7"), nullptr);
    EXPECT_EQ(LayerText("services_state2"), "0%");
    Keep(std::string("achievements_") + c.lang + ".png");
    Press("services_close");
    EXPECT_EQ(gs().screen(), Screen::kNone);
    EXPECT_FALSE(engine().SceneCovered());
    EXPECT_EQ(engine().layer().Find("services_title"), nullptr);
  }
}

TEST_F(ScreensTest, TheLeaderboardInBothLanguagesClosedByTheBackKey) {
  struct Case {
    const char* lang;
    const char *title, *board, *empty;
  };
  const Case cases[] = {{"en", "LEADERBOARD", "Best score", "No scores yet"},
                        {"it", "CLASSIFICA", "Miglior punteggio", "Ancora nessun punteggio"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    game_test::ResetSharedState();
    language = c.lang;
    std::filesystem::remove(StorePath());
    Start("Game", 1280, 720, true);
    GameServicesSignIn();
    OpenLeaderboardScreen();
    Step();
    EXPECT_EQ(LayerText("services_empty"), c.empty);
    gs().CloseScreen();
    for (long long s : {840, 1260, 395}) {
      Exchange::max_score = s;
      Main::Leaderboard();
      Step(3);
    }
    OpenLeaderboardScreen();
    Step(5);
    EXPECT_EQ(LayerText("services_title"), c.title);
    EXPECT_EQ(LayerText("services_board"), c.board);
    EXPECT_EQ(LayerText("services_score0"), "1260 pt");
    EXPECT_EQ(LayerText("services_score2"), "395 pt");
    EXPECT_EQ(LayerText("services_rank1"), "2");
    Keep(std::string("leaderboard_") + c.lang + ".png");
    engine::InputEvent back;
    back.kind = engine::InputEvent::Kind::Key;
    engine().QueueInput(back);
    Step();
    EXPECT_EQ(gs().screen(), Screen::kNone);
    // The back key went to the screen, not to the game.
    EXPECT_FALSE(engine().input().GetKeyDown(engine::Key::Escape));
  }
}

TEST_F(ScreensTest, PressesUnderAnOpenScreenDoNotReachTheGame) {
  Start();
  GameServicesSignIn();
  OpenAchievementsScreen();
  Step();
  engine::Object* pause = Find("pause_button_game");
  ASSERT_NE(pause, nullptr);
  Click("pause_button_game");
  Step(2);
  EXPECT_EQ(Exchange::button_clicked, "");
  EXPECT_EQ(Exchange::GameMode, 0);
  gs().CloseScreen();
  Click("pause_button_game");
  Step();
  EXPECT_EQ(Exchange::GameMode, 1);
}

// A whole game lost to its end, then a screen opened by its button: the screen follows the
// reports of that same press as they land, instead of showing what the service held
// before it.
class ScreensAfterAGameOverTest : public game_test::LivesTest {
 protected:
  std::string LayerText(const std::string& name) {
    engine::Object* o = engine().layer().Find(name);
    return o && o->text() ? o->text()->text : "<no " + name + ">";
  }
};

TEST_F(ScreensAfterAGameOverTest, AScreenOpenedRightAfterAGameOverShowsWhatItsPressReported) {
  struct Case {
    const char* name;
    std::function<void()> press;  // from the game-over menu
    const char* label;
    const char* text;
    const char* gone;  // a part of the screen built before the reports landed
    const char* shot;
  };
  const Case cases[] = {
      {"the tenth share, then the game-over menu's achievements",
       [this] {
         Click("share_buttonp");
         ASSERT_TRUE(RunUntil([&] { return Find("share_sheet") != nullptr; }, 2));
         Click("share_sheet_cancel");
         ASSERT_TRUE(RunUntil([&] { return Find("share_sheet") == nullptr; }, 2));
         ASSERT_EQ(Exchange::share, 10);
         Click("achievements_buttonp");
       },
       "services_count", "Player  ·  3 of 21 unlocked", "services_lock20", "achievements_after_game_over.png"},
      {"home, then the main menu's leaderboard",
       [this] {
         Click("home_buttonp");
         ASSERT_TRUE(RunUntil([&] { return Find("leaderboard_button") != nullptr; }, 5));
         Step(2);
         Click("leaderboard_button");
       },
       "services_score0", "321 pt", "services_empty", "leaderboard_after_game_over.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_test::ResetSharedState();
    std::filesystem::remove_all(scratch_ / "data");
    // A game saved on its last life, 321 points in, by a player who has shared nine
    // screenshots and earned 150 points in all.
    Exchange::ball_coordinate = {0, 0.5f, 0};
    Exchange::life = 0;
    Exchange::current_score = 321;
    Exchange::total_points = 150;
    Exchange::share = 9;
    ad_fill = platform::HouseAdSettings::Fill::kFail;  // no interstitial over the menu
    Start("Game", 1280, 720, true);
    GameServicesSignIn();
    Step(2);
    ThrowShot(game_test::kShort);
    Click("button_no_game");
    Step();
    ASSERT_EQ(Text("title_pause_text"), "GAME OVER");
    Step(3);  // the game over's own check has landed

    c.press();
    ASSERT_NE(stand_ins.services->screen(), platform::LocalGameServices::Screen::kNone);
    Step(3);
    EXPECT_EQ(LayerText(c.label), c.text);
    EXPECT_EQ(engine().layer().Find(c.gone), nullptr) << c.gone;
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(engine().renderer()->Capture(), (std::filesystem::path(keep) / c.shot).string());
    stand_ins.services->CloseScreen();
  }
}

}  // namespace
}  // namespace services_test
