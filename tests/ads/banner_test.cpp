// The banner: requested when the game scene starts, removed by hide and destroy, asked for
// again 20 seconds after a failed load; never two at once, and no retry once it is gone.
#include <vector>

#include "ads/ads_fixture.h"

namespace ads_test {
namespace {

struct Op {
  enum Kind { kMode, kFill, kWait } kind;
  double value;
};

struct BannerCase {
  const char* name;
  Fill fill;            // of the network at the scene's start
  std::vector<Op> ops;  // after the scene's own request (banner_mode 0)
  int shown;            // banners on screen at the end
  int banners;          // banner objects alive
  int loaded, failed;   // log lines of each kind
};

TEST_F(AdsTest, BannerRequestHideAndDestroy) {
  const BannerCase cases[] = {
      {"the scene's request", Fill::kFill, {{Op::kWait, 1}}, 1, 1, 1, 0},
      {"hidden", Fill::kFill, {{Op::kWait, 1}, {Op::kMode, 1}, {Op::kWait, 0.1}}, 0, 0, 1, 0},
      {"destroyed", Fill::kFill, {{Op::kWait, 1}, {Op::kMode, 2}, {Op::kWait, 0.1}}, 0, 0, 1, 0},
      {"hidden and asked for again",
       Fill::kFill,
       {{Op::kWait, 1}, {Op::kMode, 1}, {Op::kWait, 0.1}, {Op::kMode, 0}, {Op::kWait, 1}},
       1,
       1,
       2,
       0},
      {"asked for twice: the old one goes", Fill::kFill, {{Op::kWait, 1}, {Op::kMode, 0}, {Op::kWait, 1}}, 1, 1, 2, 0},
      {"removed before it loaded", Fill::kFill, {{Op::kWait, 0.1}, {Op::kMode, 2}, {Op::kWait, 1}}, 0, 0, 0, 0},
      {"failing: asked for again every 20 s", Fill::kFail, {{Op::kWait, 42}}, 0, 1, 0, 3},
      {"a failed one that comes on the retry",
       Fill::kFail,
       {{Op::kWait, 1}, {Op::kFill, 0}, {Op::kWait, 21}},
       1,
       1,
       1,
       1},
      // A request while a retry waits: the retry goes with the old banner, so no second one.
      {"asked for while a retry waits",
       Fill::kFail,
       {{Op::kWait, 1}, {Op::kFill, 0}, {Op::kMode, 0}, {Op::kWait, 25}},
       1,
       1,
       1,
       1},
      // Hidden while a retry waits: it does not come back over the game-over menu.
      {"hidden while a retry waits",
       Fill::kFail,
       {{Op::kWait, 1}, {Op::kMode, 1}, {Op::kFill, 0}, {Op::kWait, 25}},
       0,
       0,
       0,
       1},
      {"destroyed while a retry waits",
       Fill::kFail,
       {{Op::kWait, 1}, {Op::kMode, 2}, {Op::kFill, 0}, {Op::kWait, 25}},
       0,
       0,
       0,
       1},
      {"slow: it comes after 30 s", Fill::kSlow, {{Op::kWait, 22.5}}, 0, 1, 0, 0},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.name);
    game_test::ResetSharedState();
    engine::log().Clear();
    StartGame(c.fill);
    EXPECT_EQ(AdsScript::banner_mode, 0);  // the scene asks for it when it starts
    for (const Op& op : c.ops) {
      if (op.kind == Op::kMode) AdsScript::banner_mode = static_cast<int>(op.value);
      if (op.kind == Op::kFill) net().settings().fill = Fill::kFill;
      if (op.kind == Op::kWait) Wait(op.value);
    }
    EXPECT_EQ(AdsScript::banner_mode, -1);
    EXPECT_EQ(net().banners_shown(), c.shown);
    EXPECT_EQ(static_cast<int>(net().banners.size()), c.banners);
    EXPECT_EQ(Service()->bannerView != nullptr, c.banners == 1);
    EXPECT_EQ(Count("HandleAdLoaded event received"), c.loaded);
    EXPECT_EQ(Count("HandleFailedToReceiveAd event received with message: No fill"), c.failed);
  }
}

TEST_F(AdsTest, TwoBannerRequestsBeforeTheServiceRunsActOnTheLastOnly) {
  StartGame();
  Wait(1);
  AdsScript::banner_mode = 0;
  AdsScript::banner_mode = 2;
  Step();
  EXPECT_EQ(AdsScript::banner_mode, -1);
  Wait(1);
  EXPECT_EQ(net().banners_shown(), 0);
  EXPECT_EQ(Service()->bannerView, nullptr);
}

TEST_F(AdsTest, ThePressedBannerReportsItsPageAndTheGameGoesOn) {
  StartGame();
  Wait(1);
  engine::Object* press = engine().layer().Find("house_banner_press");
  ASSERT_NE(press, nullptr);
  engine::Vec3 s = engine().layer().camera().WorldToScreenPoint(press->position());
  for (auto action : {engine::PointerAction::Down, engine::PointerAction::Up}) {
    engine::InputEvent e;
    e.action = action;
    e.screen = {s.x, s.y};
    engine().QueueInput(e);
  }
  Step(3);
  EXPECT_EQ(LogLines("HandleAd"),
            (std::vector<std::string>{"HandleAdLoaded event received", "HandleAdOpened event received",
                                      "HandleAdLeftApplication event received", "HandleAdClosed event received"}));
  EXPECT_FALSE(net().full_screen_open());
  EXPECT_EQ(net().banners_shown(), 1);
}

TEST_F(AdsTest, TheBannerSitsAtTheBottomRightAt320By50ScaledForTheScreen) {
  struct Case {
    int w, h;
    float bw, bh;
  };
  // Two pixels a unit on a 720-pixel-high screen, at most half the screen's width.
  const Case cases[] = {{1280, 720, 640, 100}, {960, 720, 480, 75}, {1920, 1080, 960, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    game_test::ResetSharedState();
    ad_fill = Fill::kFill;
    Start("Game", c.w, c.h);
    Wait(1.1);
    engine::Object* press = engine().layer().Find("house_banner_press");
    ASSERT_NE(press, nullptr);
    engine::Camera& cam = engine().layer().camera();
    engine::Vec3 centre = cam.WorldToScreenPoint(press->position());
    float ppu = cam.PixelsPerUnit();
    engine::Vec3 size = press->lossyScale();
    EXPECT_NEAR(size.x * ppu, c.bw, 0.5);
    EXPECT_NEAR(size.y * ppu, c.bh, 0.5);
    // Screen points count from the bottom left.
    EXPECT_NEAR(centre.x + c.bw / 2, c.w, 0.5);
    EXPECT_NEAR(centre.y - c.bh / 2, 0, 0.5);
  }
}

}  // namespace
}  // namespace ads_test
