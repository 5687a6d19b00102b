// The panels of the dialogs and menus are solid: nothing of the screen under a dialog, a
// menu or the info screen's reading panel shows through them (the text of the rows under
// an offer, the ball under the pause menu).
#include <SDL.h>

#include "engine/raster.h"
#include "engine/resources.h"
#include "main_menu_fixture.h"

namespace {

using testing_menus::MainMenuTest;

TEST_F(MainMenuTest, DialogAndMenuPanelsAreSolid) {
  struct Case {
    const char* scene;
    const char* panel;
  } cases[] = {
      {"Main_Menu", "alert"}, {"Upgrades", "alert"},   {"Balls_Shop", "alert"},
      {"Game", "alert"},      {"Game", "pause_panel"}, {"Info", "info_frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.panel);
    NewRun();
    Open("en", 1280, 720, c.scene);
    engine::Object* panel = Find(c.panel);
    ASSERT_TRUE(panel && panel->sprite());
    const std::vector<unsigned char>* art = engine_->resources().Bytes(panel->sprite()->path);
    ASSERT_NE(art, nullptr) << panel->sprite()->path;
    const engine::SvgInfo info = engine::ReadSvgInfo(*art);
    ASSERT_TRUE(info.ok);
    const int w = static_cast<int>(info.width), h = static_cast<int>(info.height);
    SDL_Surface* pixels = engine::RasteriseSvg(*art, info, w, h, {0, 0, w, h}, 1);
    ASSERT_NE(pixels, nullptr) << SDL_GetError();
    // Everywhere inside the border (the rounded corners and the shadow around it aside).
    int see_through = 0, least = 255;
    for (int y = h / 10; y < h - h / 10; ++y)
      for (int x = w / 10; x < w - w / 10; ++x) {
        const uint32_t argb = static_cast<const uint32_t*>(pixels->pixels)[y * pixels->pitch / 4 + x];
        const int alpha = static_cast<int>(argb >> 24);
        see_through += alpha < 255;
        least = std::min(least, alpha);
      }
    SDL_FreeSurface(pixels);
    EXPECT_EQ(see_through, 0) << "the least opaque pixel has alpha " << least;
  }
}

}  // namespace
