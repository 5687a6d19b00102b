// The shops' carousels: the arrows at both ends, clicks during a scroll, the arrow keys
// and a swipe, a swipe that starts on a button, and the pages of the balls shop as it
// builds them.
#include <gtest/gtest.h>

#include <cmath>

#include "shop_fixture.h"

namespace {

using shop_test::ShopTest;

struct Carousel {
  const char* scene;
  const char* container;
  int pages;
};
const Carousel kCarousels[] = {
    {"Balls_Shop", "balls_container", 9}, {"Playfield_Shop", "playfield", 11}, {"Border_Shop", "borders", 4}};

Shop* Controller(ShopTest& t) { return t.Find("controller")->GetBehaviour<Shop>(); }

// Frames until the scroll that runs has ended.
void FinishScroll(ShopTest& t) {
  for (int i = 0; i < 200 && Controller(t)->isPlaying; ++i) t.Step();
  ASSERT_FALSE(Controller(t)->isPlaying);
}

TEST_F(ShopTest, TheArrowsDoNothingPastEitherEnd) {
  for (const Carousel& c : kCarousels) {
    SCOPED_TRACE(c.scene);
    shop_test::ResetShopState();
    Start(c.scene);
    const float step = c.pages == 4 ? 18 : Controller(*this)->space;
    EXPECT_EQ(Alpha("arrow_left"), 125);
    EXPECT_EQ(Alpha("arrow_right"), 255);
    Click("arrow_left");
    FinishScroll(*this);
    EXPECT_EQ(Controller(*this)->showed, 0);
    EXPECT_EQ(Find(c.container)->position().x, 0);
    EXPECT_EQ(Alpha("arrow_left"), 125);
    EXPECT_EQ(Alpha("arrow_right"), 255);
    for (int page = 1; page < c.pages; ++page) {
      Click("arrow_right");
      EXPECT_EQ(Alpha("arrow_left"), 255);
      FinishScroll(*this);
      EXPECT_EQ(Controller(*this)->showed, page);
      EXPECT_NEAR(Find(c.container)->position().x, -page * step, 1e-3);
      EXPECT_EQ(Find(c.container)->position().y, 0);
    }
    EXPECT_EQ(Alpha("arrow_right"), 125);
    const float last_x = Find(c.container)->position().x;
    Click("arrow_right");
    FinishScroll(*this);
    EXPECT_EQ(Controller(*this)->showed, c.pages - 1);
    EXPECT_EQ(Find(c.container)->position().x, last_x);
    EXPECT_EQ(Alpha("arrow_right"), 125);
    EXPECT_EQ(Exchange::button_clicked, "");
  }
}

// Three clicks of the right arrow during one scroll are one pending name: one further
// scroll, which starts in the first frame after the first one ends.
TEST_F(ShopTest, ThreeClicksDuringAScrollMakeOneMoreScrollRightAfterIt) {
  Start("Balls_Shop");
  Shop* shop = Controller(*this);
  Click("arrow_right");
  Step(5);
  for (int i = 0; i < 3; ++i) {
    Click("arrow_right");
    Step(3);
  }
  EXPECT_EQ(Exchange::button_clicked, "arrow_right");
  int frames = 0;
  while (shop->isPlaying && frames < 200) {
    Step();
    ++frames;
  }
  // The frame in which the first scroll ended saw the arrow still pending; the next one
  // acts on it.
  EXPECT_FALSE(shop->isPlaying);
  Step();
  EXPECT_TRUE(shop->isPlaying);
  EXPECT_EQ(shop->showed, 2);
  EXPECT_EQ(Exchange::button_clicked, "");
  FinishScroll(*this);
  Step(30);
  EXPECT_EQ(shop->showed, 2);
  EXPECT_NEAR(Find("balls_container")->position().x, -2 * shop->space, 1e-3);
}

// The slide moves toward its page every frame and lands on it within 1.3 seconds.
TEST_F(ShopTest, AScrollEasesOutAndLandsOnThePage) {
  Start("Playfield_Shop");
  Shop* shop = Controller(*this);
  Click("arrow_right");
  std::vector<float> xs{Find("playfield")->position().x};
  while (shop->isPlaying && xs.size() < 200) {
    Step();
    xs.push_back(Find("playfield")->position().x);
  }
  EXPECT_LE(xs.size(), 80u);  // 1.3 s at 60 frames a second, and the frame that ends it
  EXPECT_EQ(xs.back(), -shop->space);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_LE(xs[i], xs[i - 1]);
  EXPECT_EQ(Find("playfield")->position().z, -2);
}

// The arrow keys and a swipe scroll as the arrows do; one of them during a scroll waits
// for its end, as a click does.
TEST_F(ShopTest, ArrowKeysAndSwipesScrollThePages) {
  Start("Border_Shop");
  Shop* shop = Controller(*this);
  Key(engine::Key::Right);
  EXPECT_TRUE(shop->isPlaying);
  Key(engine::Key::Right);  // during the scroll: waits
  FinishScroll(*this);
  Step();
  EXPECT_EQ(shop->showed, 2);
  FinishScroll(*this);
  Key(engine::Key::Left);
  FinishScroll(*this);
  EXPECT_EQ(shop->showed, 1);

  // A swipe to the left shows the next page, to the right the previous one; a short or
  // mostly upward move is no swipe.
  struct Swipe {
    float dx, dy;
    int showed;
  };
  for (Swipe s : {Swipe{-5, 0, 2}, Swipe{5, 0.5f, 1}, Swipe{-0.5f, 0, 1}, Swipe{-3, 4, 1}}) {
    SCOPED_TRACE(s.dx);
    const engine::Vec2 from{0, 1.5f};
    Pointer(engine::PointerAction::Down, from);
    Step();
    Pointer(engine::PointerAction::Move, {from.x + s.dx / 2, from.y + s.dy / 2});
    Step();
    Pointer(engine::PointerAction::Up, {from.x + s.dx, from.y + s.dy});
    Step();
    FinishScroll(*this);
    EXPECT_EQ(shop->showed, s.showed);
  }

  // While the alert shows, neither keys nor swipes move the pages beneath it.
  Find("alert")->SetLocalScale({1, 1, 1});
  Key(engine::Key::Right);
  EXPECT_FALSE(shop->isPlaying);
  EXPECT_EQ(shop->showed, 1);
}

// A press on an item button or an arrow that travels beyond a finger's width is a swipe
// and never a click: it turns one page and buys nothing. Within that width the release
// clicks. Each shop starts with its second page in view, where the item is not owned.
TEST_F(ShopTest, APressThatSlidesIsASwipeAndNeverAClick) {
  struct Shop3 {
    shop_test::ShopCase names;
    const char* container;
    int item;  // an item on the second page
  };
  const Shop3 shops[] = {{shop_test::kBalls, "balls_container", 5},
                         {shop_test::kFields, "playfield", 2},
                         {shop_test::kBoards, "borders", 2}};
  struct Press {
    const char* what;
    bool on_item;           // else on the right arrow
    engine::Vec2 mid, end;  // where the finger goes while held and where it lets go (world units)
    bool bought;
    int showed;
  };
  const Press presses[] = {
      {"item, slid left", true, {-1.5f, 0}, {-3, 0}, false, 2},
      {"item, slid right", true, {1.5f, 0}, {3, 0}, false, 0},
      {"item, slid away and back", true, {-3, 0}, {0, 0}, false, 1},
      {"item, slid past a finger's width, short of a swipe", true, {-0.5f, 0}, {-1, 0}, false, 1},
      {"item, a tremble", true, {0.1f, 0.1f}, {0.2f, -0.1f}, true, 1},
      {"arrow, slid left", false, {-1.5f, 0}, {-3, 0}, false, 2},
      {"arrow, a tremble", false, {-0.1f, 0}, {-0.2f, 0.1f}, false, 2},
  };
  for (const Shop3& shop : shops)
    for (const Press& p : presses) {
      SCOPED_TRACE(std::string(shop.names.scene) + ": " + p.what);
      shop_test::ResetShopState();
      Exchange::pt = 5000;
      Start(shop.names.scene);
      Click("arrow_right");
      FinishScroll(*this);
      const int price = shop.names.grid->at(shop.item - 1, 1);
      const std::string name = p.on_item ? shop.names.item_button + std::to_string(shop.item) : "arrow_right";
      const engine::Vec2 at = Find(name)->position().xy();
      Pointer(engine::PointerAction::Down, at);
      Step();
      Pointer(engine::PointerAction::Move, {at.x + p.mid.x, at.y + p.mid.y});
      Step();
      Pointer(engine::PointerAction::Up, {at.x + p.end.x, at.y + p.end.y});
      Step();
      FinishScroll(*this);
      Step();
      FinishScroll(*this);
      EXPECT_EQ(Exchange::pt, p.bought ? 5000 - price : 5000);
      EXPECT_EQ(shop.names.grid->at(shop.item - 1, 0), p.bought ? 1 : 0);
      EXPECT_EQ(Controller(*this)->showed, p.showed);
      const float step = shop.names.grid == &Exchange::borders_state ? 18 : Controller(*this)->space;
      EXPECT_NEAR(Find(shop.container)->position().x, -p.showed * step, 1e-3);
      EXPECT_EQ(Exchange::button_clicked, "");
    }
}

TEST_F(ShopTest, TheBallsShopBuildsItsNinePagesWithEveryBallOnce) {
  // The places of a page of n balls, as the shop's tables have them.
  struct Layout {
    int n;
    std::vector<float> top, bottom;
  };
  const Layout layouts[] = {
      {5, {-2.5f, 0, 2.5f}, {-1.25f, 1.25f}},
      {7, {-3.75f, -1.25f, 1.25f, 3.75f}, {-2.5f, 0, 2.5f}},
      {8, {-3.75f, -1.25f, 1.25f, 3.75f}, {-3.75f, -1.25f, 1.25f, 3.75f}},
      {9, {-5, -2.5f, 0, 2.5f, 5}, {-3.75f, -1.25f, 1.25f, 3.75f}},
      {10, {-5, -2.5f, 0, 2.5f, 5}, {-5, -2.5f, 0, 2.5f, 5}},
      {11, {-6.25f, -3.75f, -1.25f, 1.25f, 3.75f, 6.25f}, {-5, -2.5f, 0, 2.5f, 5}},
      {12, {-6.25f, -3.75f, -1.25f, 1.25f, 3.75f, 6.25f}, {-6.25f, -3.75f, -1.25f, 1.25f, 3.75f, 6.25f}},
  };
  for (const Layout& l : layouts) {
    std::vector<engine::Vec2> want;
    for (float x : l.top) want.push_back({x, 0.94f});
    for (float x : l.bottom) want.push_back({x, -2.53f});
    EXPECT_EQ(Balls_Shop::BallPositions(l.n), want) << l.n;
  }

  Start("Balls_Shop");
  const char* pages[] = {"fruit_balls", "volleyball_balls", "tennis_balls",   "football_balls", "baseball_balls",
                         "golf_balls",  "basket_balls",     "biliardo_balls", "rugby_balls"};
  for (int p = 0; p < 9; ++p) {
    engine::Object* page = Find(pages[p]);
    ASSERT_NE(page, nullptr) << pages[p];
    EXPECT_EQ(page->parent(), Find("balls_container"));
    EXPECT_EQ(page->localPosition(), (engine::Vec3{20.0f * p, -0.56f, 0}));
  }
  EXPECT_EQ(Controller(*this)->space, Find("volleyball_balls")->position().x);
  for (int n = 1; n <= 82; ++n) {
    SCOPED_TRACE(n);
    const std::string num = std::to_string(n);
    engine::Object* ball = Find("Ball" + num);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->FindChild("ball_image")->sprite()->path, "texture/ball" + num);
    ASSERT_NE(ball->FindChild("button" + num), nullptr);
    const bool peach = n == 82;
    EXPECT_EQ(ball->FindChild("ball_image")->localPosition().y == 1.44f, peach);
    if (n == 55) {
      EXPECT_EQ(Text("text_ball55"), "BOUGHT");
      EXPECT_EQ(Text("text_button55"), "IN USE");
    } else {
      EXPECT_EQ(Text("text_ball" + num), std::to_string(Exchange::balls_state.at(n - 1, 1)) + "pt");
      EXPECT_EQ(Text("text_button" + num), "BUY IT");
    }
  }
  EXPECT_EQ(Find("Ball82")->FindChild("ball_image")->localPosition(), (engine::Vec3{0, 1.44f, -2.01f}));
  EXPECT_EQ(Find("basket_balls")->children().size() - 3, 9u);  // the plate, the title and its shadow
  EXPECT_EQ(Find("Ball55")->parent(), Find("basket_balls"));
  EXPECT_EQ(Find("Ball55")->localPosition(), (engine::Vec3{-5, 0.94f, 0}));
}

// Ball 7 bought, in use while 55 was: the captions change on two different pages, and
// the state label keeps its price until the next visit.
TEST_F(ShopTest, UsingABallOnAnotherPageMovesTheCaptionsAcrossPages) {
  Exchange::pt = 350;
  Start("Balls_Shop");
  Click("button7");
  EXPECT_EQ(Text("text_button7"), "USE IT");
  Step(10);
  Click("button7");
  EXPECT_EQ(Exchange::current_ball, 7);
  EXPECT_EQ(Text("text_button7"), "IN USE");
  EXPECT_EQ(Text("text_button55"), "USE IT");
  EXPECT_EQ(Text("text_ball7"), "350pt");
  Start("Balls_Shop");
  EXPECT_EQ(Text("text_ball7"), "BOUGHT");
  EXPECT_EQ(Text("text_button7"), "IN USE");
}

}  // namespace
