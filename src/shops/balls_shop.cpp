/*
 * Builds the ball shop: one page per kind of ball, side by side in a container that is moved to
 * show one of them. The constructor hands the Shop base its settings. BuildItems creates the pages
 * from the category table through CreateBallScreen, and LayOutItems scales the container to the
 * view and shifts it to the page in `showed`. The two share `space`, the distance between
 * neighbouring pages, which changes with the scale.
 */
#include "shops/balls_shop.h"

#include <algorithm>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "shops/scene_text.h"
#include "state/exchange.h"

ENGINE_BEHAVIOUR(Balls_Shop);

namespace {

struct Category {
  const char* page;
  int title_text;          // entry of the text table, or -1 for a title of its own
  const char* title;       // the same in both languages
  std::vector<int> balls;  // top row left to right, then the bottom row
};

// The order here is the order of the pages. The first half of each list, rounded up, fills the top
// row: of the 11 footballs, 26 to 31 stand above and the other five below. A number may appear
// only once in the whole table, since the objects are named after it.
const std::vector<Category>& Categories() {
  static const std::vector<Category> c = {
      {"fruit_balls", 10, "", {1, 2, 80, 81, 82}},
      {"volleyball_balls", 11, "", {7, 8, 9, 10, 3, 4, 5, 6}},
      {"tennis_balls", -1, "TENNIS", {13, 16, 17, 18, 19, 20, 11, 12, 15, 14}},
      {"football_balls", 12, "", {26, 27, 28, 29, 30, 31, 21, 25, 24, 23, 22}},
      {"baseball_balls", -1, "BASEBALL", {38, 39, 40, 41, 37, 32, 35, 33, 34, 36}},
      {"golf_balls", -1, "GOLF", {48, 49, 50, 51, 52, 53, 46, 47, 44, 45, 43, 42}},
      {"basket_balls", 13, "", {55, 56, 59, 58, 57, 54, 61, 60, 62}},
      {"biliardo_balls", 14, "", {63, 64, 65, 69, 66, 67, 68}},
      {"rugby_balls", -1, "RUGBY", {79, 75, 76, 77, 78, 71, 70, 72, 74, 73}},
  };
  return c;
}

// The pages' room: the widest page (six balls a row) with its cards, and the arrows.
constexpr float kPagesWidth = 18.0f;
constexpr engine::Color32 kTitleColour{255, 246, 230, 255};
constexpr engine::Color32 kTitleShadow{60, 20, 0, 150};

}  // namespace

// `pages` has to equal the number of categories, and `container` must be the object
// CreateBallScreen puts the pages in.
Balls_Shop::Balls_Shop()
    : Shop(ShopStyle{
          .log_prefix = "button ball shop: ",
          .offer = BallsShopOffer(),
          .back_button = "back_button_balls_shop",
          .grid = &Exchange::balls_state,
          .default_grid = &Exchange::DefaultBallsState,
          .in_use = &Exchange::current_ball,
          .caption = "text_button",
          .name_digits = 2,
          .count_step = 50,
          .pages = 9,
          .container = "balls_container",
          .points_z = 0,
          .arrows_y = -0.95f,
          .arrows_z = -2,
          .target_z = 0,
          .zero_step_check = true,
      }) {}

// Two rows, each centred on x = 0 with 2.5 between neighbours; an odd count puts the extra ball on
// top. For 5 balls the top row is at -2.5, 0 and 2.5 and the bottom row at -1.25 and 1.25.
std::vector<engine::Vec2> Balls_Shop::BallPositions(int n) {
  std::vector<engine::Vec2> out;
  const int top = (n + 1) / 2;
  for (int row = 0; row < 2; ++row) {
    const int count = row == 0 ? top : n - top;
    for (int i = 0; i < count; ++i) out.push_back({2.5f * (i - (count - 1) / 2.0f), row == 0 ? 0.94f : -2.53f});
  }
  return out;
}

void Balls_Shop::BuildItems() {
  for (const Category& c : Categories()) {
    const std::string title = c.title_text >= 0 ? shop_scene::Tr(c.title_text) : c.title;
    CreateBallScreen(BallPositions(static_cast<int>(c.balls.size())), c.balls, c.page, title);
  }
  // The second page's x serves as the step from page to page.
  if (engine::Object* page = scene().Find("volleyball_balls")) space = page->position().x;
}

void Balls_Shop::LayOutItems() {
  // A narrow screen (4:3) shows the pages a little smaller, so that the widest row stays
  // clear of the arrows.
  engine::Object* container = scene().Find("balls_container");
  engine::Object* first = scene().Find("fruit_balls");
  engine::Object* second = scene().Find("volleyball_balls");
  if (!container || !first || !second) return;
  // Never enlarges: a view 16 wide gives 16 / 18, about 0.89, and one of 18 or more gives 1.
  const float k = std::min(1.0f, ViewWidth() / kPagesWidth);
  container->SetLocalScale({k, k, 1});
  container->SetPosition({0, 0, 0});
  // Measured after the scaling, as world positions shrink with the container: pages 20 apart are
  // about 17.8 apart at 0.89. Page 2 then needs a shift of about -35.6, and the old distance would
  // leave it off centre.
  space = second->position().x - first->position().x;
  container->SetPosition({-showed * space, 0, 0});
}

void Balls_Shop::CreateBallScreen(const std::vector<engine::Vec2>& coord, const std::vector<int>& counters,
                                  const std::string& screen_name, const std::string& title) {
  engine::Scene& s = scene();
  engine::Object* page = s.CreateEmpty(screen_name, s.Find("balls_container"));
  // `counter` is the number of the page being built, so each page lands 20 units to the right of
  // the one before.
  page->SetLocalPosition({20.0f * counter, -0.56f, 0});

  engine::Object* plate = s.CreateEmpty("", page);
  plate->SetLocalPosition({0, 3.84f, -2});
  plate->AddSprite("texture/title_plate");
  plate->SetLocalScale({0.6f, 0.6f, 0.6f});

  // The title: cream on the orange plate, over a dark shadow of itself, so it reads; the
  // plate is the orange pill made wide enough for the longest title.
  auto label = [&](engine::Vec3 at, engine::Color32 colour) {
    engine::Object* o = s.CreateEmpty("", page);
    o->SetLocalPosition(at);
    engine::TextLabel& t = o->AddText();
    t.text = title;
    t.font_size = 42;
    t.font = "font/font";
    t.character_size = 0.17f;
    t.anchor = engine::Anchor::MiddleCenter;
    t.color = engine::Color(colour);
    return o;
  };
  // The depths put the shadow between the plate at -2 and the title at -2.01; the small offset to
  // the side and down makes it show.
  label({0.03f, 3.8f, -2.005f}, kTitleShadow);
  label({0, 3.84f, -2.01f}, kTitleColour);

  // Stops at the shorter list, so a ball without a position is left out.
  for (size_t i = 0; i < coord.size() && i < counters.size(); ++i) {
    const int n = counters[i];
    const std::string num = std::to_string(n);
    engine::Object* ball = s.Instantiate("prefabs/ball", page);
    if (!ball) continue;
    ball->SetLocalPosition({coord[i].x, coord[i].y, 0});
    ball->SetName("Ball" + num);
    shop_scene::SetSprite(ball->FindChild("ball_image"), "texture/ball" + num);
    // The prefab's children have the same names in every copy. The number makes them unique, and
    // it must be added before the SetText calls below, which look the labels up by name in the
    // whole scene.
    if (engine::Object* o = ball->FindChild("text_ball")) o->SetName("text_ball" + num);
    if (engine::Object* o = ball->FindChild("button")) o->SetName("button" + num);
    if (engine::Object* o = ball->FindChild("text_button")) o->SetName("text_button" + num);
    if (Owned(n)) {
      engine::SetText(s, "text_ball" + num, shop_scene::Tr(21));
      // Three states: the ball in use, one owned but not in use, and, in the other branch, one for
      // sale with its price.
      engine::SetText(s, "text_button" + num, n == Exchange::current_ball ? shop_scene::Tr(19) : shop_scene::Tr(18));
    } else {
      engine::SetText(s, "text_ball" + num, std::to_string(Price(n)) + "pt");
      engine::SetText(s, "text_button" + num, shop_scene::Tr(20));
    }
  }
  // True for names that begin with "fruit"; on that page ball 82's image gets a position of its
  // own.
  if (screen_name.rfind("fruit", 0) == 0)
    if (engine::Object* peach = s.Find("Ball82"))
      if (engine::Object* image = peach->FindChild("ball_image")) image->SetLocalPosition({0, 1.44f, -2.01f});
  // Advanced last, because the page's position above uses the old value.
  counter += 1;
}
