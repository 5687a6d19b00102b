// Buying and using items in the three shops, through their real scenes: the price paid
// and counted down on the balance label, the offer when the balance is too small, putting
// an item in use and its preview.
#include <gtest/gtest.h>

#include <vector>

#include "engine/services.h"
#include "shop_fixture.h"

namespace {

using shop_test::ShopCase;
using shop_test::ShopTest;

struct Item {
  const ShopCase* shop;
  int n;
  int price;
};
// An item of each shop that a fresh game does not own.
const Item kItems[] = {{&shop_test::kBalls, 80, 3000}, {&shop_test::kFields, 2, 400}, {&shop_test::kBoards, 2, 550}};

// Frames until the balance label shows `until` (at most `limit`), collecting what it showed.
std::vector<std::string> LabelUntil(ShopTest& t, const std::string& until, int limit) {
  std::vector<std::string> shown;
  for (int i = 0; i < limit && t.Text("text_pts") != until; ++i) {
    t.Step();
    shown.push_back(t.Text("text_pts"));
  }
  return shown;
}

TEST_F(ShopTest, ABalanceOfExactlyThePriceBuysAndCountsDownToZero) {
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.shop->scene);
    shop_test::ResetShopState();
    Exchange::pt = item.price;
    Start(item.shop->scene);
    const std::string n = std::to_string(item.n);
    Click(item.shop->item_button + n);
    EXPECT_EQ(item.shop->grid->at(item.n - 1, 0), 1);
    EXPECT_EQ(Exchange::pt, 0);
    EXPECT_EQ(Text(item.shop->caption + n), Tr(18));
    // The label counts the price down, a step a frame, and rests on the balance.
    std::vector<std::string> shown = LabelUntil(*this, "0 pt", 400);
    ASSERT_EQ(static_cast<int>(shown.size()), item.price / item.shop->step);
    EXPECT_EQ(shown.front(), std::to_string(item.price - item.shop->step) + " pt");
    Step(5);
    EXPECT_EQ(Text("text_pts"), "0 pt");
    EXPECT_FALSE(Shown("alert"));
  }
}

TEST_F(ShopTest, TooLittleMakesTheOfferOrShowsTheWaitOrGrantsAtOnceWithoutAds) {
  enum class Then { kOffer, kCountdown, kGrant };
  struct Case {
    const char* what;
    bool ads;
    double minutes_to_wait;
    Then then;
  };
  const Case cases[] = {
      {"the wait is over", true, 0, Then::kOffer},
      {"within ten minutes of the last grant", true, 5, Then::kCountdown},
      {"no ads", false, 0, Then::kGrant},
  };
  for (const Item& item : kItems)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(item.shop->scene) + ", " + c.what);
      shop_test::ResetShopState();
      Exchange::AreAdsAvailable = c.ads;
      Exchange::pt = item.price - 10;
      Start(item.shop->scene);
      const auto now = engine().clock().Now();
      if (c.minutes_to_wait > 0) Exchange::last_epts = now.AddMinutes(c.minutes_to_wait);
      engine::log().Clear();
      Click(item.shop->item_button + std::to_string(item.n));
      EXPECT_EQ(item.shop->grid->at(item.n - 1, 0), 0);
      switch (c.then) {
        case Then::kOffer:
          EXPECT_TRUE(Logged("you need more pts"));
          EXPECT_TRUE(Shown("alert"));
          EXPECT_EQ(Text("alert_text_title"), Tr(8));
          EXPECT_EQ(Text("alert_description_text"), Tr(15));
          EXPECT_EQ(Scale(item.shop->yes), (engine::Vec3{0.5f, 0.5f, 1}));
          EXPECT_EQ(Text("button_no_text"), "NO");
          EXPECT_EQ(Exchange::pt, item.price - 10);
          break;
        case Then::kCountdown:
          EXPECT_FALSE(Logged("you need more pts"));
          EXPECT_TRUE(Shown("alert"));
          EXPECT_FALSE(Shown(item.shop->yes));
          EXPECT_EQ(Text("button_no_text"), "OK");
          EXPECT_NE(Text("alert_description_text").find("04:59"), std::string::npos) << Text("alert_description_text");
          EXPECT_EQ(Exchange::pt, item.price - 10);
          break;
        case Then::kGrant:
          EXPECT_TRUE(Logged("you need more pts"));
          Step();
          EXPECT_EQ(Exchange::pt, item.price + 5);
          EXPECT_EQ(Exchange::total_points, 15);
          EXPECT_EQ(Text("text_pts"), std::to_string(item.price + 5) + " pt");
          EXPECT_TRUE(Shown("alert"));
          EXPECT_EQ(Text("alert_description_text"), Tr(29));
          EXPECT_FALSE(Shown(item.shop->yes));
          EXPECT_EQ(Text("button_no_text"), "OK");
          EXPECT_NEAR(Exchange::last_epts.SecondsSince(engine().clock().Now()), 600, 1);
          break;
      }
      // No closes the alert whatever it shows; the purchase was not made.
      Click(std::string(item.shop->yes).replace(0, 10, "button_no"));
      EXPECT_FALSE(Shown("alert"));
    }
}

TEST_F(ShopTest, UsingAnOwnedItemMovesTheInUseCaptionAndShowsItAtOnce) {
  struct Case {
    const ShopCase* shop;
    int n;
    const char* log;      // a line the shop logs for it
    const char* preview;  // an object that shows the item in use
    const char* sprite;
  };
  const Case cases[] = {
      {&shop_test::kBalls, 7, nullptr, nullptr, nullptr},
      {&shop_test::kFields, 7, "current_playfield: 7", "background", "texture/playfield7"},
      {&shop_test::kBoards, 3, "risult: 1", "ring", "texture/canestro3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shop->scene);
    shop_test::ResetShopState();
    c.shop->grid->at(c.n - 1, 0) = 1;
    const int before = *c.shop->in_use;
    Start(c.shop->scene);
    const std::string n = std::to_string(c.n);
    EXPECT_EQ(Text(c.shop->caption + n), Tr(18));
    EXPECT_EQ(Text(c.shop->caption + std::to_string(before)), Tr(19));
    Click(c.shop->item_button + n);
    EXPECT_EQ(*c.shop->in_use, c.n);
    EXPECT_EQ(Text(c.shop->caption + n), Tr(19));
    EXPECT_EQ(Text(c.shop->caption + std::to_string(before)), Tr(18));
    if (c.log) {
      EXPECT_TRUE(Logged(c.log));
    }
    if (c.preview) {
      EXPECT_EQ(Find(c.preview)->sprite()->path, c.sprite);
    }
    if (c.shop == &shop_test::kBoards) {
      EXPECT_EQ(Find("border")->sprite()->path, "texture/border3");
      // The hoop stays where the scene put it, backboard 3 too.
      EXPECT_EQ(Find("ring")->localPosition().y, 0.237f);
    }
    // The item in use once more: still "IN USE", still the same item.
    Click(c.shop->item_button + n);
    EXPECT_EQ(*c.shop->in_use, c.n);
    EXPECT_EQ(Text(c.shop->caption + n), Tr(19));
    EXPECT_EQ(Exchange::pt, 0);
  }
}

TEST_F(ShopTest, AFreshGameShowsTheDefaultCaptions) {
  Start("Playfield_Shop");
  const int prices[] = {350, 400, 400, 500, 500, 400, 750, 1200, 1200, 1350, 1500};
  EXPECT_EQ(Text("button_text1"), "IN USE");
  for (int n = 2; n <= 11; ++n)
    EXPECT_EQ(Text("button_text" + std::to_string(n)), std::to_string(prices[n - 1]) + " pt");
  Start("Border_Shop");
  EXPECT_EQ(Text("button_text1"), "IN USE");
  EXPECT_EQ(Text("button_text2"), "550 pt");
  EXPECT_EQ(Text("button_text3"), "1000 pt");
  EXPECT_EQ(Text("button_text4"), "1000 pt");
  EXPECT_EQ(Text("shop_title"), Tr(4));
}

// A reward that arrives while the label counts down: 15 pt that are no multiple of the
// step. The count still ends, on the new balance.
TEST_F(ShopTest, ARewardArrivingMidCountEndsTheCountOnTheNewBalance) {
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.shop->scene);
    shop_test::ResetShopState();
    Exchange::pt = item.price;
    Start(item.shop->scene);
    Click(item.shop->item_button + std::to_string(item.n));
    Step(3);
    if (item.shop == &shop_test::kBalls) Balls_Shop::ads_result = 1;
    else if (item.shop == &shop_test::kFields) Playfield::ads_result = 1;
    else Borders_Shop::ads_result = 1;
    Step();
    EXPECT_EQ(Exchange::pt, 15);
    std::vector<std::string> shown = LabelUntil(*this, "15 pt", 400);
    ASSERT_EQ(Text("text_pts"), "15 pt");
    for (const std::string& s : shown) EXPECT_GE(std::stoi(s), 15) << s;
    Step(10);
    EXPECT_EQ(Text("text_pts"), "15 pt");
  }
}

// Two purchases in two frames: two count-downs at once on the one label. The label never
// goes up and both end on the same balance.
TEST_F(ShopTest, TwoCountDownsAtOnceEndOnTheSameBalance) {
  Exchange::pt = 1000;
  Start("Playfield_Shop");
  Click("button_field2");  // 400
  Step(2);
  Click("button_field3");  // 400
  EXPECT_EQ(Exchange::pt, 200);
  int last = 1000;
  for (int i = 0; i < 200; ++i) {
    Step();
    int shown = std::stoi(Text("text_pts"));
    EXPECT_LE(shown, last);
    EXPECT_GE(shown, 200);
    last = shown;
  }
  EXPECT_EQ(Text("text_pts"), "200 pt");
  EXPECT_EQ(Text("button_text2"), Tr(18));
  EXPECT_EQ(Text("button_text3"), Tr(18));
}

// With the 15 pt of a reward the upgrades screen's count-down ends too (its step is 100).
TEST_F(ShopTest, TheUpgradesCountDownEndsOnTheBalanceAfterAReward) {
  Exchange::pt = 1000;
  Start("Upgrades");
  Click("extra1_button");
  Step(2);
  Upgrades::ads_result = 1;
  LabelUntil(*this, "15 pt", 100);
  EXPECT_EQ(Text("text_pts"), "15 pt");
}

}  // namespace
