// Where the shops put their header and buttons for the screen: the balance, the arrows,
// the back button and the background at 16:9 and 4:3, the balance's pill on every screen
// that shows it, and the backboards' cards. Set SLINGHOOPS_KEEP_SHOTS to a folder to keep
// a picture of each screen the pill is checked on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/renderer.h"
#include "shop_fixture.h"

namespace {

using shop_test::ShopTest;

void ExpectAt(ShopTest& t, const std::string& name, engine::Vec3 want) {
  engine::Vec3 p = t.Find(name)->position();
  EXPECT_NEAR(p.x, want.x, 1e-4) << name;
  EXPECT_NEAR(p.y, want.y, 1e-4) << name;
  EXPECT_NEAR(p.z, want.z, 1e-4) << name;
}

TEST_F(ShopTest, TheHeaderIsLaidOutForTheScreen) {
  struct Case {
    const char* scene;
    const char* back;
    float points_z, arrows_y, arrows_z;
  };
  const Case cases[] = {
      {"Balls_Shop", "back_button_balls_shop", 0, -0.95f, -2},
      {"Playfield_Shop", "back_button_fields_shop", -2, 0, -2},
      {"Border_Shop", "back_button_borders_shop", -2, 0, -3},
  };
  for (auto [w, h] : {std::pair{1280, 720}, {960, 720}})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(w) + "x" + std::to_string(h));
      shop_test::ResetShopState();
      Start(c.scene, w, h);
      const float a = static_cast<float>(w) / h, S = 5, R = S * a;
      ExpectAt(*this, "current_points", {2.4f - R, S - 0.71875f, c.points_z});
      ExpectAt(*this, "arrow_left", {0.65f - R, c.arrows_y, c.arrows_z});
      ExpectAt(*this, "arrow_right", {R - 0.65f, c.arrows_y, c.arrows_z});
      ExpectAt(*this, c.back, {R - 1.8f, S - 0.71875f, -3});
      EXPECT_NEAR(Scale("background").x, a - 0.12f, 1e-5);
      EXPECT_EQ(Text("text_pts"), "0 pt");
    }
}

// Each backboard's card stands in the middle of its page, which is in the middle of the
// screen when in view, with its button centred under it, clear of the title above and of
// the arrows at the sides, on wide and narrow screens alike.
TEST_F(ShopTest, TheBackboardsCardIsCentredWithItsButtonUnderIt) {
  for (auto [w, h] : {std::pair{1280, 720}, {960, 720}, {2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    shop_test::ResetShopState();
    Start("Border_Shop", w, h, true);
    const float R = 5.0f * w / h;
    EXPECT_NEAR(Find("border1")->position().x, 0, 1e-5);
    const engine::Vec2 card_size = engine().renderer()->SpriteSize("texture/board_stage");
    const engine::Vec2 plate_size = engine().renderer()->SpriteSize("texture/title_plate");
    const float plate_bottom = Find("shop_title_plate")->position().y - plate_size.y / 2 * Scale("shop_title_plate").y;
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(n);
      const std::string k = std::to_string(n);
      engine::Object* page = Find("border" + k);
      engine::Object* card = Find("board_stage" + k);
      engine::Object* button = Find("button_playfield" + k);
      const engine::Vec3 c = card->position(), b = button->position();
      const engine::Vec2 half{card_size.x / 2 * card->lossyScale().x, card_size.y / 2 * card->lossyScale().y};
      const float button_half_h = button->colliders().front().size.y / 2 * button->lossyScale().y;
      const float button_half_w = button->colliders().front().size.x / 2 * button->lossyScale().x;
      EXPECT_NEAR(c.x, page->position().x, 1e-4);
      EXPECT_NEAR(b.x, c.x, 1e-4);
      EXPECT_LT(b.y + button_half_h, c.y - half.y);  // under the card, not beside it
      EXPECT_LT(button_half_w, half.x);
      EXPECT_LT(c.y + half.y, plate_bottom);
      EXPECT_GT(b.y - button_half_h, Find("page_dot1")->position().y);
      EXPECT_LT(half.x, R - 0.65f - 0.5f);  // between the arrows
      EXPECT_NEAR(Find("button_text" + k)->position().x, b.x, 1e-4);
    }
  }
}

// The balance's pill grows to the right with its caption on every screen that shows it:
// the caption stays clear of the coin and inside the pill's right end, the parts meet,
// and a short balance leaves the pill at the other counters' size.
TEST_F(ShopTest, TheBalancePillGrowsWithItsCaption) {
  const char* screens[] = {"Balls_Shop", "Playfield_Shop", "Border_Shop", "Upgrades", "Main_Menu", "Info"};
  const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS");
  for (auto [w, h] : {std::pair{1280, 720}, {960, 720}, {2400, 1080}})
    for (const char* screen : screens)
      for (int pt : {0, 12345, 1234567}) {
        const std::string shot =
            std::string(screen) + "_" + std::to_string(pt) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        SCOPED_TRACE(shot);
        shop_test::ResetShopState();
        Exchange::pt = pt;
        Exchange::loading = 1;  // the save was read already in this run
        Start(screen, w, h, true);
        if (keep) engine().AddScreenshot(engine().clock().FrameCount() + 1, std::string(keep) + "/" + shot);
        Step();
        engine::Object* caption = Find("text_pts");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(Text("text_pts"), std::to_string(pt) + " pt");
        // In the pill's own units: the coin's disc ends at -0.78, the right end's round
        // part begins 0.44 before the end's edge.
        const float half = engine().renderer()->LabelSize(*caption).x / 2;
        const float middle = caption->localPosition().x;
        const float end_right = Find("pill_end")->localPosition().x + 0.3f;
        EXPECT_GT(middle - half, -0.78f);
        EXPECT_LT(middle + half, end_right - 0.44f);
        // The band reaches a little under the coin's end and the right end, behind them.
        engine::Object* band = Find("pill_band");
        const float band_left = band->localPosition().x - band->localScale().x * 0.1f;
        const float band_right = band->localPosition().x + band->localScale().x * 0.1f;
        EXPECT_LT(band_left, -0.6f);
        EXPECT_GT(band_left, -0.65f);
        EXPECT_GT(band_right, end_right - 0.6f);
        EXPECT_LT(band_right, end_right - 0.55f);
        EXPECT_GT(band->position().z, Find("pill_end")->position().z);
        if (pt == 0) {
          EXPECT_NEAR(end_right, 1.8f, 1e-4);
        }
      }
}

// On a narrow screen the balls shop shows its pages smaller, so the widest row stays
// between the arrows; the scroll step follows.
TEST_F(ShopTest, TheBallsPagesFitBetweenTheArrows) {
  for (auto [w, h] : {std::pair{1280, 720}, {960, 720}}) {
    SCOPED_TRACE(w);
    Start("Balls_Shop", w, h);
    Shop* shop = Find("controller")->GetBehaviour<Shop>();
    const float R = 5.0f * w / h;
    const float arrow_inner = R - 0.65f - 0.5f;
    for (const char* ball : {"Ball48", "Ball53", "Ball42", "Ball46"}) {  // the golf page's row ends
      engine::Object* card = Find(ball)->FindChild("card");
      const float half = 1.15f * card->lossyScale().x;
      const float x = card->position().x - shop->space * 5;  // with the golf page in view
      EXPECT_LT(std::abs(x) + half, arrow_inner) << ball;
    }
    EXPECT_NEAR(shop->space, Find("volleyball_balls")->position().x, 1e-4);
  }
}

}  // namespace
