// Screenshots of the menu screens as a player sees them, at 16:9 and 4:3 in both
// languages: the menu, the quit confirmation, the offer, the countdown, the overlay and
// the info screen at both ends of its panel. Each is checked where it must differ (a
// dialog darkens the menu around it, the play button is green, the panel's text is lit)
// and kept for looking at when SLINGHOOPS_KEEP_SHOTS names a folder.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/renderer.h"
#include "engine/ui.h"
#include "main_menu_fixture.h"

namespace {

using testing_menus::MainMenuTest;

struct Rgb {
  int r, g, b;
};

Rgb At(const engine::ImageRGB& img, int x, int y_from_top) {
  const uint8_t* p = &img.pixels[(static_cast<size_t>(y_from_top) * img.width + x) * 3];
  return {p[0], p[1], p[2]};
}

class MenuShotsTest : public MainMenuTest {
 public:
  engine::ImageRGB Shoot(const std::string& name) {
    const std::filesystem::path shot = scratch_ / (name + ".png");
    engine_->AddScreenshot(engine_->clock().FrameCount() + 1, shot.string());
    Step();
    EXPECT_TRUE(std::filesystem::exists(shot)) << name;
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    return engine_->renderer()->Capture();
  }
  // The screen point of an object, in pixels from the upper left.
  std::pair<int, int> PixelOf(const std::string& name) {
    engine::Vec3 p = scene().camera().WorldToScreenPoint(Find(name)->position());
    return {static_cast<int>(p.x), engine_->screen_height() - 1 - static_cast<int>(p.y)};
  }
};

TEST_F(MenuShotsTest, TheMenuAndItsDialogsInBothLanguagesAtBothShapes) {
  struct Case {
    const char* name;
    const char* lang;
    int w, h;
    std::function<void(MenuShotsTest&)> steps;
    bool dialog;
  } cases[] = {
      {"menu_en_16x9", "en", 1280, 720, nullptr, false},
      {"menu_it_16x9", "it", 1280, 720, nullptr, false},
      {"menu_en_4x3", "en", 960, 720, nullptr, false},
      {"menu_it_4x3", "it", 960, 720, nullptr, false},
      {"quit_en_16x9", "en", 1280, 720, [](MenuShotsTest& t) { t.Key(); }, true},
      {"quit_it_4x3", "it", 960, 720, [](MenuShotsTest& t) { t.Key(); }, true},
      {"offer_it_16x9", "it", 1280, 720, [](MenuShotsTest& t) { t.Tap("morepts_button"); }, true},
      {"countdown_en_4x3", "en", 960, 720,
       [](MenuShotsTest& t) {
         Exchange::last_epts = t.Now().AddSeconds(599.5);
         t.Tap("morepts_button");
         t.StepSeconds(2);
       },
       true},
      {"overlay_en_16x9", "en", 1280, 720,
       [](MenuShotsTest& t) {
         t.Tap("morepts_button");
         t.Tap("button_yes_main");
         t.StepSeconds(1.2);
       },
       true},
      {"reward_it_16x9", "it", 1280, 720,
       [](MenuShotsTest& t) {
         Main::ads_result = 1;
         t.Step();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    Open(c.lang, c.w, c.h, "Main_Menu", /*render=*/true);
    Step(4);  // art settles at its exact size
    if (c.steps) c.steps(*this);
    engine::ImageRGB img = Shoot(c.name);
    auto [px, py] = PixelOf("play_button");
    Rgb play = At(img, px - 60, py);
    if (!c.dialog) {
      EXPECT_GT(play.g, play.r + 40) << "the play button is green";
      continue;
    }
    // Under a dialog or the overlay the menu is dimmed.
    EXPECT_LT(play.g, 150) << "the play button shows through the dim";
  }
}

TEST_F(MenuShotsTest, TheInfoScreenAtTheTopAndTheEndOfItsPanel) {
  struct Case {
    const char* lang;
    int w, h;
  } cases[] = {{"en", 1280, 720}, {"it", 1280, 720}, {"en", 960, 720}, {"it", 960, 720}};
  for (const Case& c : cases) {
    const std::string shape = c.w * 9 == c.h * 16 ? "16x9" : "4x3";
    SCOPED_TRACE(std::string(c.lang) + " " + shape);
    Exchange::loading = 1;
    Exchange::language = std::string(c.lang) == "it" ? &Exchange::language_it : &Exchange::language_en;
    Open(c.lang, c.w, c.h, "Info", /*render=*/true);
    Step(4);
    engine::ScrollRect& panel = *Find("info_panel")->GetBehaviour<engine::ScrollRect>();
    // Lit text inside the panel, at both ends.
    for (bool end : {false, true}) {
      if (end) panel.ScrollTo(panel.max_offset());
      engine::ImageRGB img = Shoot(std::string("info_") + (end ? "end_" : "top_") + c.lang + "_" + shape);
      engine::Object* viewport = Find("Viewport");
      engine::Vec3 corner = scene().camera().WorldToScreenPoint(viewport->position());
      int lit = 0;
      const int x0 = static_cast<int>(corner.x) + 20, y0 = c.h - static_cast<int>(corner.y) + 20;
      for (int y = y0; y < y0 + 200; ++y)
        for (int x = x0; x < x0 + 300; ++x) {
          Rgb p = At(img, x, y);
          lit += p.r + p.g + p.b > 600;
        }
      EXPECT_GT(lit, 500) << (end ? "end" : "top");
    }
  }
}

}  // namespace
