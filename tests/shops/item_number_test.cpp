// Which clicked names are item buttons, and of which item: the balls and fields shops read
// up to two digits at the end of the name, the backboards shop one; a name from another
// screen or without a number of the shop's is no item.
#include <gtest/gtest.h>

#include "shop_fixture.h"
#include "shops/shop.h"

namespace {

using shop_test::ShopTest;

TEST(ItemNumber, ReadsTheShopsDigitsAndOnlyItsItems) {
  struct Case {
    const char* name;
    int digits, items, expected;
  };
  const Case cases[] = {
      {"button7", 2, 82, 7},
      {"button82", 2, 82, 82},
      {"button10", 2, 82, 10},
      {"button55", 2, 82, 55},
      {"button07", 2, 82, 7},
      {"button_field11", 2, 11, 11},
      {"button_field10", 2, 11, 10},
      {"button_field1", 2, 11, 1},
      {"button_playfield4", 1, 4, 4},
      {"button_playfield1", 1, 4, 1},
      // Not items: a name from the main menu's dialog, the shops' own dialog buttons, no
      // number, a number the shop does not have, more digits than the shop reads.
      {"button_no_main", 2, 82, 0},
      {"button_yes", 2, 82, 0},
      {"button_no_border", 1, 4, 0},
      {"button", 2, 82, 0},
      {"button0", 2, 82, 0},
      {"button83", 2, 82, 0},
      {"button_field12", 2, 11, 0},
      {"button_playfield5", 1, 4, 0},
      {"button_playfield12", 1, 4, 0},
      {"button123", 2, 82, 0},
      {"arrow_right", 2, 82, 0},
      {"back_button7", 2, 82, 0},
      {"", 2, 82, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemNumber(c.name, c.digits, c.items), c.expected) << c.name;
}

// "button_no_main" pressed on the main menu just before it opened a shop arrives with the
// scene change: read from its last two characters it would buy ball 62, or read past the
// end of the fields and backboards grids. Here it buys nothing and stays in the slot for
// whichever screen knows it.
TEST_F(ShopTest, ANameFromAnotherScreenBuysNothing) {
  for (const auto* shop : {&shop_test::kBalls, &shop_test::kFields, &shop_test::kBoards}) {
    SCOPED_TRACE(shop->scene);
    shop_test::ResetShopState();
    Exchange::pt = 5000;
    const Grid before = *shop->grid;
    Exchange::button_clicked = "button_no_main";
    Start(shop->scene);
    Step(3);
    EXPECT_EQ(*shop->grid, before);
    EXPECT_EQ(Exchange::pt, 5000);
    EXPECT_EQ(Exchange::button_clicked, "button_no_main");
    EXPECT_FALSE(Shown("alert"));
    EXPECT_GE(LogLines(std::string(shop->log_prefix) + "button_no_main").size(), 3u);
  }
}

// A save from an older game holds fewer balls, fields or backboards than the shops sell:
// the missing ones show as not owned at their default prices, and can be bought.
TEST_F(ShopTest, AShorterGridFromAnOlderSaveCountsTheMissingItemsAsNotOwned) {
  struct Case {
    const shop_test::ShopCase* shop;
    int rows_kept, item, price;
    const char* label;  // the label that shows the price
    const char* shown;
  };
  const Case cases[] = {
      {&shop_test::kBalls, 60, 80, 3000, "text_ball80", "3000pt"},
      {&shop_test::kFields, 9, 11, 1500, "button_text11", "1500 pt"},
      {&shop_test::kBoards, 2, 4, 1000, "button_text4", "1000 pt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shop->scene);
    shop_test::ResetShopState();
    Grid& grid = *c.shop->grid;
    Grid shorter(c.rows_kept, 2);
    for (int r = 0; r < c.rows_kept; ++r)
      for (int col = 0; col < 2; ++col) shorter.at(r, col) = grid.at(r, col);
    grid = shorter;
    Exchange::pt = c.price;
    Start(c.shop->scene);
    EXPECT_EQ(Text(c.label), c.shown);
    Click(c.shop->item_button + std::to_string(c.item));
    EXPECT_EQ(grid.at(c.item - 1, 0), 1);
    EXPECT_EQ(Exchange::pt, 0);
  }
}

}  // namespace
