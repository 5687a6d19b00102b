// The house ads drawn: the banner over the court at 16:9 and 4:3, the rewarded video with
// its countdown and the interstitial, each over the game scene. Set SLINGHOOPS_KEEP_SHOTS
// to a folder to keep the pictures.
#include <cstdlib>

#include "ads/ads_fixture.h"
#include "engine/png.h"
#include "engine/renderer.h"

namespace ads_test {
namespace {

class HouseAdScreensTest : public AdsTest {
 protected:
  engine::ImageRGB Shot(const std::string& name) {
    engine::ImageRGB img = engine().renderer()->Capture();
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(img, (std::filesystem::path(keep) / name).string());
    return img;
  }
  // The summed colour difference of two pictures over a pixel rectangle (top-left origin).
  static long Difference(const engine::ImageRGB& a, const engine::ImageRGB& b, int x0, int y0, int x1, int y1) {
    long d = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
        for (int k = 0; k < 3; ++k) d += std::abs(a.pixels[i + k] - b.pixels[i + k]);
      }
    return d;
  }
  std::string LayerText(const std::string& name) {
    engine::Object* o = engine().layer().Find(name);
    return o && o->text() ? o->text()->text : "<no " + name + ">";
  }
};

TEST_F(HouseAdScreensTest, TheBannerOverTheCourtAt16By9And4By3) {
  struct Case {
    int w, h, bw, bh;
    const char* file;
  };
  for (const Case& c : {Case{1280, 720, 640, 100, "banner_16x9.png"}, Case{960, 720, 480, 75, "banner_4x3.png"}}) {
    SCOPED_TRACE(c.file);
    game_test::ResetSharedState();
    ad_fill = Fill::kFill;
    Start("Game", c.w, c.h, true);
    Step(2);
    engine::ImageRGB before = Shot("no_banner.png");
    Wait(1);
    engine::ImageRGB with = Shot(c.file);
    // The banner covers its corner; the labels along the top (where no ball waits) stay.
    EXPECT_GT(Difference(before, with, c.w - c.bw + 4, c.h - c.bh + 4, c.w - 4, c.h - 4), 30L * c.bw * c.bh);
    EXPECT_EQ(Difference(before, with, 0, 0, c.w, 100), 0);
    // Removed, it leaves the court as it was (the screen is drawn again only where
    // something changed).
    AdsScript::banner_mode = 2;
    Step(2);
    engine::ImageRGB after = Shot("banner_removed.png");
    EXPECT_EQ(Difference(before, after, c.w - c.bw, c.h - c.bh, c.w, c.h), 0);
  }
}

TEST_F(HouseAdScreensTest, TheRewardedVideoWithItsCountdownAndTheInterstitial) {
  StartGame();
  engine::Engine& e = engine();
  (void)e;
  game_test::ResetSharedState();
  Start("Game", 1280, 720, true);
  platform::HouseAdSettings& s = net().settings();
  s.load_seconds = 0.5;
  s.video_seconds = 10;
  s.interstitial_seconds = 5;
  Wait(1);
  AskForVideo(0);
  Wait(0.6);
  ASSERT_TRUE(net().full_screen_open());
  Wait(3);
  EXPECT_EQ(net().countdown(), 7);
  EXPECT_EQ(LayerText("house_video_timer_text"), "7");
  EXPECT_EQ(LayerText("house_video_text"), "Reward in 7 s");
  Shot("rewarded_video.png");
  Wait(7.1);
  EXPECT_EQ(LayerText("house_video_text"), "Reward earned!");
  EXPECT_EQ(Main::ads_result, 1);
  Wait(2);
  ASSERT_FALSE(net().full_screen_open());
  AdsScript::loadInterstitial = true;
  Wait(1.5);
  ASSERT_TRUE(net().full_screen_open());
  EXPECT_EQ(LayerText("house_interstitial_timer_text"), "4");
  Shot("interstitial.png");
}

}  // namespace
}  // namespace ads_test
