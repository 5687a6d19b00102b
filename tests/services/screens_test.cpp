// The services' own screens: drawn over the scene in either language, the scene still under
// them, closed by their button or the back key. Set SLINGHOOPS_KEEP_SHOTS to a folder to
// keep the pictures.
#include <cstdlib>

#include "engine/png.h"
#include "engine/renderer.h"
#include "services/services_fixture.h"

namespace services_test {
namespace {

using Screen = platform::LocalGameServices::Screen;

class ScreensTest : public ServicesTest {
 protected:
  void Keep(const std::string& name) {
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(engine().renderer()->Capture(), (std::filesystem::path(keep) / name).string());
  }
  std::string LayerText(const std::string& name) {
    engine::Object* o = engine().layer().Find(name);
    return o && o->text() ? o->text()->text : "<no " + name + ">";
  }
  void Press(const std::string& layer_object) {
    engine::Object* o = engine().layer().Find(layer_object);
    ASSERT_NE(o, nullptr) << layer_object;
    engine::Vec3 s = engine().layer().camera().WorldToScreenPoint(o->position());
    for (auto action : {engine::PointerAction::Down, engine::PointerAction::Up}) {
      engine::InputEvent e;
      e.action = action;
      e.screen = {s.x, s.y};
      engine().QueueInput(e);
    }
    Step();
  }
};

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

}  // namespace
}  // namespace services_test
