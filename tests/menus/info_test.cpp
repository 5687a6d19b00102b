// The info screen on the real scene: the 17 texts of the active language in the
// scrolling panel, the balance and the backboard, the way back, and the panel's ends.
#include "engine/ui.h"
#include "main_menu_fixture.h"
#include "menus/info_script.h"

namespace {

using testing_menus::MainMenuTest;

// Each language goes through the menu and its info button, so the table under test is the one the
// menu chose. The loop compares every label with that table, and the literal titles then catch a
// table that is itself wrong or in the other language.
TEST_F(MainMenuTest, TheInfoScreenShowsTheSeventeenTextsOfTheActiveLanguage) {
  struct Case {
    const char* lang;
    const Exchange::Texts* table;
    const char* first_title;
    const char* last_title;
  } cases[] = {{"en", &Exchange::language_en, "1. General", "5. Backborders"},
               {"it", &Exchange::language_it, "1. Generale", "5. Canestri"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    NewRun();
    Open(c.lang);  // the menu chooses the table
    // Set after the menu has opened and before the tap, so 321 is the value the info screen finds.
    Exchange::pt = 321;
    Tap("info_button");
    // 60 frames of 1/60 s give the scene change time to finish. The assert ends the test if it did
    // not, before objects of the info screen are looked up.
    StepSeconds(1);
    ASSERT_EQ(SceneName(), "Info");
    InfoScript* info = Find("info_controller")->GetBehaviour<InfoScript>();
    ASSERT_NE(info, nullptr);
    // Label k takes table entry 31 + k, so 17 labels use entries 31 to 47. The loop would also
    // pass on a shorter list; the panel test below checks the count.
    for (size_t k = 0; k < info->options.size(); ++k)
      EXPECT_EQ(Text(info->options[k]), (*c.table)[31 + k]) << info->options[k];
    EXPECT_EQ(Text("descr_text_title1"), c.first_title);
    EXPECT_EQ(Text("descr_text_title5"), c.last_title);
    EXPECT_EQ(Text("text_pts"), "321 pt");
    EXPECT_EQ(Find("Viewport")->ui_rect()->sizeDelta, (engine::Vec2{1, 1}));
  }
}

TEST_F(MainMenuTest, TheInfoScreenLaysItselfOutAndShowsTheBackboardInUse) {
  struct Case {
    int w, h;
  } cases[] = {{1280, 720}, {960, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Exchange::current_border = 3;
    Exchange::current_playfield = 4;
    // Cleared before opening, so the count at the end of the case covers this opening alone.
    engine::log().Clear();
    Open("en", c.w, c.h, "Info");
    // The view is 10 units high and as wide as the screen's shape makes it: 17.78 at 1280 x 720,
    // 13.33 at 960 x 720. No frame is stepped after Open, so the layout has to be done by the time
    // the scene has started.
    const float hor = 10.0f * c.w / c.h, top = 5 - 0.575f - 0.14375f;
    EXPECT_EQ(Find("current_points")->position(), (engine::Vec3{2.4f - hor * 0.5f, top, -2}));
    EXPECT_EQ(Find("back_button_info")->position(), (engine::Vec3{hor * 0.5f - 1.8f, top, -3}));
    EXPECT_EQ(Find("background")->sprite()->path, "texture/playfield4");
    EXPECT_EQ(Find("border")->sprite()->path, "texture/border3");
    EXPECT_EQ(Find("ring")->sprite()->path, "texture/canestro3");
    // Unlike the menu, the ring stays where the scene has it for backboard 3.
    EXPECT_EQ(Find("ring")->localPosition(), (engine::Vec3{0.509f, 0.237f, -0.21f}));
    EXPECT_EQ(LogLines("vert: ").size(), 1u);
  }
}

TEST_F(MainMenuTest, TheBackKeyAndTheBackButtonReturnToTheMenuWithoutLoggingClicks) {
  for (bool key : {true, false}) {
    SCOPED_TRACE(key ? "back key" : "back button");
    Exchange::loading = 1;
    Open("en", 1280, 720, "Info");
    // From here on, a line starting with "button" could only come from this press or from the menu
    // it leads to.
    engine::log().Clear();
    if (key) Key();
    else Tap("back_button_info");
    EXPECT_EQ(Exchange::button_clicked, "");
    StepSeconds(1);
    EXPECT_EQ(SceneName(), "Main_Menu");
    EXPECT_TRUE(LogLines("button").empty());
  }
  // Another name is left for someone else.
  Open("en", 1280, 720, "Info");
  // Written straight into the shared field, without a tap: the screen may clear only the names it
  // acts on.
  Exchange::button_clicked = "somewhere";
  Step(2);
  EXPECT_EQ(Exchange::button_clicked, "somewhere");
}

TEST_F(MainMenuTest, ThePanelScrollsFromItsFirstTitleToItsLastText) {
  struct Case {
    const char* lang;
    int w, h;
  } cases[] = {{"en", 1280, 720}, {"it", 1280, 720}, {"en", 960, 720}, {"it", 960, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.w));
    Exchange::loading = 1;
    // The info scene is opened directly here, so no menu runs to choose the table.
    Exchange::language = std::string(c.lang) == "it" ? &Exchange::language_it : &Exchange::language_en;
    Open(c.lang, c.w, c.h, "Info", /*render=*/true);
    Step();
    engine::ScrollRect& panel = *Find("info_panel")->GetBehaviour<engine::ScrollRect>();
    engine::Object* viewport = Find("Viewport");
    const float view_top = viewport->position().y;
    // Sizes in the rect are hundredths of a world unit and the position is the upper edge: a
    // height of 300 at y 2 ends at y -1.
    const float view_bottom = view_top - viewport->ui_rect()->size.y * 0.01f;
    auto top_of = [&](const char* name) { return Find(name)->position().y; };
    auto bottom_of = [&](const char* name) {
      engine::Object* o = Find(name);
      return o->position().y - o->ui_rect()->size.y * 0.01f;
    };
    // At the top the first title shows whole; the last text is far below.
    EXPECT_EQ(panel.offset(), 0);
    EXPECT_LE(top_of("descr_text_title1"), view_top);
    EXPECT_GT(bottom_of("descr_text_title1"), view_bottom);
    EXPECT_LT(bottom_of("descr_text6"), view_bottom);
    // The wheel, turned far towards the player, stops with the last text whole in view.
    engine::Vec3 centre = viewport->TransformPoint({viewport->ui_rect()->size.x * 0.5f, -100, 0});
    engine::Vec3 at = scene().camera().WorldToScreenPoint(centre);
    // The pointer moves over the panel one frame before the wheel turns, so the wheel finds it
    // there. The three steps run both events and one frame more.
    Script(std::to_string(engine_->clock().FrameCount() + 1) + " move " + std::to_string(at.x) + " " +
           std::to_string(at.y) + "\n" + std::to_string(engine_->clock().FrameCount() + 2) + " wheel -200");
    Step(3);
    EXPECT_FLOAT_EQ(panel.offset(), panel.max_offset());
    EXPECT_GE(bottom_of("descr_text6"), view_bottom - 1e-3);
    EXPECT_LT(bottom_of("descr_text6"), view_bottom + 0.6f) << "room under the last text, no more";
    EXPECT_GT(top_of("descr_text_title1"), view_top);
    // Paragraphs do not overlap: each starts below the one before.
    InfoScript* info = Find("info_controller")->GetBehaviour<InfoScript>();
    // Starts above anything on the screen, so the first title passes.
    float last_bottom = 1e9;
    for (const char* name :
         {"descr_text_title1", "descr_text1", "descr_text_title2", "descr_text2", "bonus1_description2",
          "bonus5_description2", "descr_text1_2", "descr_text_title3", "descr_text3", "descr_text_title4",
          "descr_text4", "descr_text_title5", "descr_text5", "descr_text6"}) {
      EXPECT_LE(top_of(name), last_bottom + 1e-4) << name;
      last_bottom = bottom_of(name);
    }
    EXPECT_EQ(info->options.size(), 17u);
  }
}

}  // namespace
