#pragma once
// The real shop scenes in a headless engine: the game's own content, a data folder of the
// test's own, the shared state back to its start-of-run values, and clicks as a player
// makes them (a press and its release on the object's centre, one frame).
//
//   TEST_F(ShopTest, Something) {
//     Exchange::pt = 400;
//     Start("Playfield_Shop");
//     Click("button_field2");
//     Step(60);
//   }
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/game_fixture.h"
#include "shops/shop_results.h"
#include "state/exchange.h"
#include "support/scratch_engine.h"

namespace shop_test {

// Everything the shops share with other screens, as at the start of a run.
inline void ResetShopState() {
  game_test::ResetSharedState();
  Balls_Shop::ads_result = Playfield::ads_result = Borders_Shop::ads_result = Upgrades::ads_result = 0;
}

// One shop's names, for tables that run over the three.
struct ShopCase {
  const char* scene;
  const char* item_button;  // the button of item N is item_button + N
  const char* caption;      // and its caption caption + N
  const char* yes;
  int step;  // the count-down's pt per frame
  Grid* grid;
  int* in_use;
  const char* log_prefix;
};

inline const ShopCase kBalls{
    "Balls_Shop",        "button", "text_button", "button_yes", 50, &Exchange::balls_state, &Exchange::current_ball,
    "button ball shop: "};
inline const ShopCase kFields{"Playfield_Shop",
                              "button_field",
                              "button_text",
                              "button_yes_playfield",
                              10,
                              &Exchange::playfields_state,
                              &Exchange::current_playfield,
                              "button playfield shop: "};
inline const ShopCase kBoards{"Border_Shop",
                              "button_playfield",
                              "button_text",
                              "button_yes_border",
                              10,
                              &Exchange::borders_state,
                              &Exchange::current_border,
                              "button border shop: "};

class ShopTest : public test_support::ScratchEngineTest {
 protected:
  void SetUp() override {
    ScratchEngineTest::SetUp();
    ResetShopState();
  }
  void TearDown() override {
    ScratchEngineTest::TearDown();
    ResetShopState();
  }

 public:
  // The scene started at that screen size (its objects awake and started).
  engine::Engine& Start(const std::string& scene, int width = 1280, int height = 720, bool render = false) {
    engine::EngineOptions o = HeadlessOptions(SLINGHOOPS_ASSETS, render);
    o.width = width;
    o.height = height;
    MakeEngine(o);
    // The cooldown's end follows this engine's clock, as at the start of a run.
    Exchange::last_epts = engine_->clock().Now().AddDays(-1);
    EXPECT_TRUE(engine_->StartWith(scene));
    return *engine_;
  }
  engine::Engine& engine() { return *engine_; }
  void Step(int frames = 1) { engine_->Run(frames); }

  // A press on the object's centre and its release, in one frame.
  void Click(const std::string& name) {
    engine::Object* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    Pointer(engine::PointerAction::Down, o->position().xy());
    Pointer(engine::PointerAction::Up, o->position().xy());
    Step();
  }
  void Pointer(engine::PointerAction action, engine::Vec2 world) {
    engine::Vec3 s = scene().camera().WorldToScreenPoint({world.x, world.y, 0});
    engine::InputEvent e;
    e.action = action;
    e.screen = {s.x, s.y};
    engine_->QueueInput(e);
  }
  void Key(engine::Key k) {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Key;
    e.key = k;
    engine_->QueueInput(e);
    Step();
  }

  std::string Text(const std::string& name) {
    engine::Object* o = Find(name);
    return o && o->text() ? o->text()->text : "<no label " + name + ">";
  }
  engine::Vec3 Scale(const std::string& name) {
    engine::Object* o = Find(name);
    return o ? o->localScale() : engine::Vec3{-1, -1, -1};
  }
  bool Shown(const std::string& name) { return Scale(name).x > 0; }
  int Alpha(const std::string& name) {
    engine::Object* o = Find(name);
    return o && o->sprite() ? o->sprite()->Color32Value().a : -1;
  }
  const std::string& Tr(int i) { return (*Exchange::language)[i]; }
};

}  // namespace shop_test
