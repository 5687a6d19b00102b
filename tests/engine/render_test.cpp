// A headless run draws its sprites and texts offscreen, and a screenshot shows them.
#include <filesystem>

#include "engine/png.h"
#include "engine/renderer.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

struct Pixel {
  int r, g, b;
};

Pixel At(const engine::ImageRGB& img, int x, int y) {
  const uint8_t* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 3;
  return {p[0], p[1], p[2]};
}

TEST_F(EngineTest, HeadlessScreenshotShowsSpritesAndText) {
  auto& e = Make(true);
  e.SetScreenSize(320, 180);
  ASSERT_TRUE(e.StartWith("Probe"));
  std::string shot = (scratch_ / "probe.png").string();
  e.AddScreenshot(1, shot);
  e.Run(1);
  engine::ImageRGB img = e.renderer()->Capture();
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 180);
  // 18 pixels a world unit: the red square (2 units) at x -4, the blue disc at x 4.
  Pixel red = At(img, 160 - 72, 90);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 40);
  Pixel blue = At(img, 160 + 72, 90);
  EXPECT_GT(blue.b, 200);
  EXPECT_LT(blue.r, 40);
  EXPECT_EQ(At(img, 5, 5).r, 0);  // the camera's background
  // Yellow text around y 3 (pixel row 36).
  int yellow = 0;
  for (int y = 20; y < 52; ++y)
    for (int x = 100; x < 220; ++x) {
      Pixel p = At(img, x, y);
      if (p.r > 180 && p.g > 180 && p.b < 80) ++yellow;
    }
  EXPECT_GT(yellow, 60);
  ASSERT_TRUE(std::filesystem::exists(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 100u);
  if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS")) std::filesystem::copy_file(shot, std::string(keep) + "/probe.png", std::filesystem::copy_options::overwrite_existing);
}

TEST_F(EngineTest, HiddenAndTransparentThingsAreNotDrawn) {
  WriteScene("T", R"({"camera": {"background": [0, 0, 0]}, "objects": [
    {"name": "gone", "scale": 0, "sprite": {"path": "texture/red_square"}},
    {"name": "clear", "position": [3, 0, 0], "sprite": {"path": "texture/red_square", "color": [255, 255, 255, 0]}},
    {"name": "front", "position": [-3, 0, -1], "sprite": {"path": "texture/blue_disc"}},
    {"name": "behind", "position": [-3, 0, 1], "scale": 3, "sprite": {"path": "texture/red_square"}}]})");
  auto& e = Make(true);
  e.SetScreenSize(320, 180);
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(1);
  engine::ImageRGB img = e.renderer()->Capture();
  EXPECT_EQ(At(img, 160, 90).r, 0);
  EXPECT_EQ(At(img, 160 + 54, 90).r, 0);
  EXPECT_GT(At(img, 160 - 54, 90).b, 200);  // nearer z draws on top
  EXPECT_GT(At(img, 160 - 54 + 24, 90 + 24).r, 200);
}

TEST(Png, EncodesAValidImage) {
  engine::ImageRGB img{3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 10, 10, 10, 11, 11, 11}};
  std::vector<uint8_t> png = engine::EncodePNG(img);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[12], 'I');  // IHDR follows the signature
}

}  // namespace
