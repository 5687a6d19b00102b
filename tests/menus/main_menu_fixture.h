#pragma once
// The real main menu in a headless engine: the game's own content, a data folder of the
// test's own, the shared fields back to their start-of-run values, presses made the way
// a finger makes them (a scripted tap on an object by name) and frames stepped one at a
// time on the fixed clock.
//
//   TEST_F(MainMenuTest, Something) {
//     Open();                       // "Main_Menu" at 1280 x 720, English
//     Tap("morepts_button");        // a press and release in the next frame
//     EXPECT_EQ(Text("alert_description_text"), Exchange::language_en[15]);
//   }
#include <cmath>
#include <string>

#include "ads/ads_script.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "menus/main_menu.h"
#include "menus_fixture.h"
#include "shops/shop_results.h"
#include "state/random_number.h"

namespace testing_menus {

// The class-level fields the screens hand to each other, as at the start of a run.
inline void ResetScreenFields() {
  Main::ads_result = 0;
  Balls_Shop::ads_result = Playfield::ads_result = Borders_Shop::ads_result = Upgrades::ads_result = 0;
  AdsScript::loadAdI = false;
  AdsScript::scene = 0;
  AdsScript::firstCall = false;
  AdsScript::banner_mode = -1;
  AdsScript::loadInterstitial = false;
}

// The whole number from 0 to 14 the random offer draws in a frame at that clock tick.
inline int OfferDraw(int32_t tick) {
  int n = static_cast<int>(RandomNumberFromTick(tick, 0, 15));
  return n > 14 ? 14 : n;
}

class MainMenuTest : public MenusTest {
 public:  // the helpers serve tables of steps too
  static constexpr double kDt = 1.0 / 60;

  void SetUp() override {
    MenusTest::SetUp();
    ResetScreenFields();
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(kScriptedStart));
  }
  void TearDown() override {
    MenusTest::TearDown();
    ResetScreenFields();
  }

  // The clock of a fixed-step run starts on this date (see engine/clock.cpp).
  static constexpr int64_t kScriptedStart = 1798761600000;

  // Back to the start of a run for the next case of a table; `read` says the save was
  // read already in this run (as after the first visit of the menu).
  static void NewRun(bool read = true) {
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(kScriptedStart));
    ResetScreenFields();
    if (read) Exchange::loading = 1;
  }

  // The program that opens addresses in the runs this test opens ("" for none).
  std::string url_opener;

  engine::EngineOptions Options(const std::string& lang = "en", bool render = false) {
    engine::EngineOptions o = HeadlessOptions(std::string(SLINGHOOPS_ASSETS), render, kDt);
    o.language = lang;
    o.url_opener = url_opener;
    return o;
  }
  // Opens `scene` (the main menu unless told), as the application does at start.
  void Open(const std::string& lang = "en", int w = 1280, int h = 720, const std::string& scene = "Main_Menu",
            bool render = false) {
    engine::EngineOptions o = Options(lang, render);
    o.width = w;
    o.height = h;
    MakeEngine(o);
    ASSERT_TRUE(engine_->StartWith(scene));
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Frame();
  }
  void StepSeconds(double s) { Step(static_cast<int>(std::ceil(s / kDt))); }
  // A press and release on the object in the next frame, where a finger would make it.
  void Tap(const std::string& name) {
    Script(std::to_string(engine_->clock().FrameCount() + 1) + " tap " + name);
    Step();
  }
  void Key() {
    Script(std::to_string(engine_->clock().FrameCount() + 1) + " key escape");
    Step();
  }
  void Script(const std::string& text) {
    std::vector<engine::ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(engine::ParseInputScript(text, events, error)) << error;
    engine_->SetInputScript(events);
  }
  // Steps empty frames until the random offer would draw an offer (or none) in the next.
  void UntilNextDraw(bool offer) {
    for (int i = 0; i < 1000; ++i) {
      double next = engine_->clock().Time() + kDt;
      int32_t tick = static_cast<int32_t>((100000 + static_cast<int64_t>(next * 1000.0)) & 0x7fffffff);
      if ((OfferDraw(tick) >= 12) == offer) return;
      Step();
    }
    FAIL() << "no such draw in 1000 frames";
  }

  std::string Text(const std::string& name) {
    engine::Object* o = Find(name);
    return o && o->text() ? o->text()->text : "<" + name + " missing>";
  }
  engine::Vec3 Scale(const std::string& name) {
    engine::Object* o = Find(name);
    return o ? o->localScale() : engine::Vec3{-1, -1, -1};
  }
  bool Shown(const std::string& name) { return Scale(name).x != 0; }
  Main& Menu() { return *Find("main_controller")->GetBehaviour<Main>(); }
  std::string SceneName() { return engine_->scene()->name(); }
  engine::DateTime Now() { return engine_->clock().Now(); }
};

}  // namespace testing_menus
