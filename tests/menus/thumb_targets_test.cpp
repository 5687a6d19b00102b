// Every button of every screen as a phone shows it (915 x 412 CSS pixels at a device pixel
// ratio of 2.625): a thumb that lands up to 24 CSS pixels from its centre, any way, still
// presses it (its press area, or the finger's reach around it), and no two press areas
// overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/ui_button.h"
#include "menus/on_click_button.h"
#include "menus_fixture.h"
#include "state/exchange.h"

namespace {

constexpr int kPhoneW = 2402, kPhoneH = 1082;
constexpr float kPixelRatio = 2.625f;
constexpr float kThumb = 48;  // CSS pixels

struct Area {
  engine::Object* object;
  std::string name;
  float x0, y0, x1, y1;  // CSS pixels
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};

bool Pressable(const engine::Object& o) {
  for (const auto& b : o.behaviours())
    if (dynamic_cast<OnClickButton*>(b.get()) || dynamic_cast<OnTapButton*>(b.get()) ||
        dynamic_cast<engine::Button*>(b.get()))
      return true;
  return false;
}

// Each shown button's press area on the screen (its first collider's bounds).
std::vector<Area> PressAreas(engine::Engine& e) {
  std::vector<Area> out;
  const engine::Camera& cam = e.scene()->camera();
  for (engine::Object* o : e.scene()->objects()) {
    if (o->colliders().empty() || !Pressable(*o)) continue;
    engine::Vec3 s = o->lossyScale();
    if (s.x == 0 || s.y == 0) continue;
    const engine::Collider& c = o->colliders().front();
    float hw, hh;
    if (c.shape == engine::ColliderShape::Circle) {
      hw = hh = c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
    } else {
      hw = c.size.x * std::fabs(s.x) / 2;
      hh = c.size.y * std::fabs(s.y) / 2;
    }
    engine::Vec3 at = o->TransformPoint({c.offset().x, c.offset().y, 0});
    engine::Vec3 lo = cam.WorldToScreenPoint({at.x - hw, at.y - hh, 0});
    engine::Vec3 hi = cam.WorldToScreenPoint({at.x + hw, at.y + hh, 0});
    Area a{o, o->name(), lo.x / kPixelRatio, lo.y / kPixelRatio, hi.x / kPixelRatio, hi.y / kPixelRatio};
    // Only what shows on the screen is pressed (a carousel's far pages are off it).
    if (a.x1 <= 0 || a.y1 <= 0 || a.x0 >= kPhoneW / kPixelRatio || a.y0 >= kPhoneH / kPixelRatio) continue;
    out.push_back(a);
  }
  return out;
}

std::string Describe(const Area& a) {
  std::ostringstream s;
  s << a.name << " " << a.w() << " x " << a.h() << " at " << a.x0 << "," << a.y0;
  return s.str();
}

class ThumbTargetsTest : public testing_menus::MenusTest {
 public:
  engine::Engine& Phone() {
    engine::EngineOptions o = HeadlessOptions(SLINGHOOPS_ASSETS, true);
    o.width = kPhoneW;
    o.height = kPhoneH;
    return MakeEngine(o);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }
  // A point in CSS pixels from the bottom left, in the screen's pixels.
  static engine::Vec2 Screen(float x, float y) { return {x * kPixelRatio, y * kPixelRatio}; }
  void Check(const std::string& screen) {
    std::vector<Area> areas;
    // What a dialog or a menu covers is out of reach: only what a press at its centre
    // reaches is looked at.
    for (const Area& a : PressAreas(*engine_))
      if (engine_->ObjectAt(Screen((a.x0 + a.x1) / 2, (a.y0 + a.y1) / 2)) == a.object) areas.push_back(a);
    EXPECT_FALSE(areas.empty()) << screen;
    for (const Area& a : areas) {
      float cx = (a.x0 + a.x1) / 2, cy = (a.y0 + a.y1) / 2, r = kThumb / 2;
      for (auto [x, y] : {std::pair{cx - r, cy}, {cx + r, cy}, {cx, cy - r}, {cx, cy + r}}) {
        engine::Object* got = engine_->ObjectAt(Screen(x, y), true);
        EXPECT_EQ(got, a.object) << screen << ": a thumb at " << x << "," << y << " presses "
                                 << (got ? got->name() : "nothing") << ", not " << Describe(a);
      }
    }
    for (size_t i = 0; i < areas.size(); ++i)
      for (size_t j = i + 1; j < areas.size(); ++j) {
        const Area &a = areas[i], &b = areas[j];
        bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
        EXPECT_TRUE(apart) << screen << ": " << Describe(a) << " overlaps " << Describe(b);
      }
  }
};

TEST_F(ThumbTargetsTest, EveryScreensButtonsAreThumbSizedAndApart) {
  struct Case {
    const char* scene;
    std::function<void()> open;  // what the player does before looking
    const char* what;
  } cases[] = {
      {"Main_Menu", nullptr, "the main menu"},
      {"Info", nullptr, "the info screen"},
      {"Balls_Shop", nullptr, "the balls shop"},
      {"Playfield_Shop", nullptr, "the fields shop"},
      {"Border_Shop", nullptr, "the backboards shop"},
      {"Upgrades", nullptr, "the upgrades screen"},
      {"Game", nullptr, "the game"},
      {"Game", [] { Exchange::button_clicked = "pause_button_game"; }, "the pause menu"},
      {"Game", [] { Exchange::GameMode = 2; }, "the game-over menu"},
  };
  for (const Case& c : cases) {
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(1700000000000));
    Phone();
    ASSERT_TRUE(engine_->StartWith(c.scene)) << c.scene;
    Steps(30);
    if (c.open) {
      c.open();
      Steps(60);
    }
    Check(c.what);
  }
}

}  // namespace

namespace {

// The bounds of a shown sprite on the screen, in CSS pixels, as the Area of a button.
Area SpriteArea(engine::Engine& e, const std::string& name) {
  engine::Object* o = e.scene()->Find(name);
  EXPECT_TRUE(o && o->sprite()) << name;
  if (!o || !o->sprite()) return {nullptr, name, 0, 0, 0, 0};
  engine::Vec2 size = e.renderer()->SpriteSize(o->sprite()->path);
  engine::Vec3 s = o->lossyScale(), at = o->position();
  const engine::Camera& cam = e.scene()->camera();
  engine::Vec3 lo = cam.WorldToScreenPoint({at.x - size.x * s.x / 2, at.y - size.y * s.y / 2, 0});
  engine::Vec3 hi = cam.WorldToScreenPoint({at.x + size.x * s.x / 2, at.y + size.y * s.y / 2, 0});
  return {o, name, lo.x / kPixelRatio, lo.y / kPixelRatio, hi.x / kPixelRatio, hi.y / kPixelRatio};
}

// The pause button sits in its corner clear of the lives and the score on every shape of
// screen the game is played on, from a tablet's 4:3 to a tall phone's 20:9.
TEST_F(ThumbTargetsTest, ThePauseButtonStandsApartFromThePills) {
  for (auto [w, h] : {std::pair{kPhoneW, kPhoneH}, {1280, 720}, {1024, 768}, {2400, 1080}}) {
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(1700000000000));
    engine::EngineOptions o = HeadlessOptions(SLINGHOOPS_ASSETS, true);
    o.width = w;
    o.height = h;
    MakeEngine(o);
    ASSERT_TRUE(engine_->StartWith("Game"));
    Steps(5);
    Area pause{};
    for (const Area& a : PressAreas(*engine_))
      if (a.name == "pause_button_game") pause = a;
    ASSERT_EQ(pause.name, "pause_button_game") << w << "x" << h;
    for (const char* pill : {"life", "current_points"}) {
      Area p = SpriteArea(*engine_, pill);
      bool apart = pause.x1 <= p.x0 || p.x1 <= pause.x0 || pause.y1 <= p.y0 || p.y1 <= pause.y0;
      EXPECT_TRUE(apart) << w << "x" << h << ": " << Describe(pause) << " overlaps " << Describe(p);
    }
  }
}

// The info screen's text reads on the phone: no line under 14 CSS pixels high.
TEST_F(ThumbTargetsTest, TheInfoScreensTextReadsOnAPhone) {
  Phone();
  ASSERT_TRUE(engine_->StartWith("Info"));
  Steps(5);
  int labels = 0;
  for (engine::Object* o : engine_->scene()->objects()) {
    if (!o->text() || o->name().rfind("descr_text", 0) != 0) continue;
    ++labels;
    float line = o->text()->font_size * o->text()->character_size * 0.1f * o->lossyScale().y *
                 engine_->scene()->camera().PixelsPerUnit() / kPixelRatio;
    EXPECT_GE(line, 14) << o->name();
  }
  EXPECT_GT(labels, 5);
}

}  // namespace
