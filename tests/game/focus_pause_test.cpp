// The window left for another or minimised: the game in play pauses as the pause button
// pauses it, and waits in its pause menu when the window comes back. The window's events
// are made up here and given to the application as SDL would give them.
#include <SDL.h>

#include <filesystem>

#include "engine/app.h"
#include "engine/file_writer.h"
#include "lives_fixture.h"

namespace {

class FocusPauseTest : public game_test::LivesTest {
 protected:
  void Window(SDL_WindowEventID what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    engine::HandleEvent(nullptr, engine(), ev);
  }
  int MenusOpened() { return static_cast<int>(LogLines("Exchange data").size()); }
};

TEST_F(FocusPauseTest, LosingTheFocusOpensThePauseMenuAndSavesAndComingBackWaitsInIt) {
  Start();
  Step(2);
  std::filesystem::remove(save_file::Path());
  Exchange::current_score = 12;
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(Exchange::GameMode, 1);
  EXPECT_TRUE(Shown("pause_menu"));
  EXPECT_EQ(Text("title_pause_text"), "PAUSE");
  EXPECT_TRUE(Exchange::stopBonusAnimation);
  ASSERT_TRUE(std::filesystem::exists(save_file::Path()));
  EXPECT_EQ(Saved().current_score, 12);
  // Minimised as well: the same pause, not a second one.
  Window(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(MenusOpened(), 1);
  Window(SDL_WINDOWEVENT_RESTORED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Step(5);
  EXPECT_EQ(Exchange::GameMode, 1) << "the player resumes";
  EXPECT_TRUE(Shown("pause_menu"));
  Click("resume_buttonp");
  EXPECT_EQ(Exchange::GameMode, 0);
  EXPECT_FALSE(Shown("pause_menu"));
  // Away again: paused again.
  Window(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(Exchange::GameMode, 1);
  EXPECT_EQ(MenusOpened(), 2);
}

TEST_F(FocusPauseTest, AGameThatIsOverOrPausedAlreadyKeepsItsMenu) {
  Start();
  Step(2);
  Exchange::GameMode = 2;  // as the last life leaves it
  Step();
  ASSERT_EQ(Text("title_pause_text"), "GAME OVER");
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(Exchange::GameMode, 2);
  EXPECT_EQ(Text("title_pause_text"), "GAME OVER");
  EXPECT_EQ(Text("resume_buttonp_text"), "NEW GAME");
  EXPECT_EQ(MenusOpened(), 1);

  game_test::ResetSharedState();
  engine::log().Clear();
  Start();
  Step(2);
  Click("pause_button_game");
  ASSERT_EQ(MenusOpened(), 1);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(Exchange::GameMode, 1);
  EXPECT_EQ(MenusOpened(), 1);
}

// The saves go to the file writer's thread as in the application: the save of the pause
// and the quit's are on disk once the hooks return, though no frame waited for a save.
TEST_F(FocusPauseTest, TheBackgroundAndTheQuitReturnWithTheirSavesOnDisk) {
  engine::file_writer().Start();
  Start();
  Step(2);
  std::filesystem::remove(save_file::Path());
  Exchange::current_score = 12;
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(std::filesystem::exists(save_file::Path()));
  EXPECT_EQ(Saved().current_score, 12);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Exchange::current_score = 30;
  engine().Finish();
  EXPECT_EQ(Saved().current_score, 30);
  engine::file_writer().Stop();
}

}  // namespace
