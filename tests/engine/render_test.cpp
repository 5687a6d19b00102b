// A headless run draws its sprites and texts offscreen, and a screenshot shows them.
#include <filesystem>
#include <limits>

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
  if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
    std::filesystem::copy_file(shot, std::string(keep) + "/probe.png",
                               std::filesystem::copy_options::overwrite_existing);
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

// Whatever an object is given (a drag out of all reach, a scale run away), nothing
// handed to SDL overflows: such an item is left out, a plain rectangle is cut to the
// screen, and the rest of the picture is drawn as ever.
TEST_F(EngineTest, AnItemOutOfAllReachIsLeftOutAndTheRestIsDrawn) {
  WriteScene("T", R"({"camera": {"background": [0, 0, 0]}, "objects": [
    {"name": "disc", "sprite": {"path": "texture/blue_disc"}},
    {"name": "square", "sprite": {"path": "texture/red_square"}},
    {"name": "label", "text": {"text": "far", "font_size": 60, "character_size": 0.2}},
    {"name": "viewport", "ui": {"size_delta": [2, 2], "mask": true}, "children": [
      {"name": "inside", "text": {"text": "in", "font_size": 60, "character_size": 0.2}}]},
    {"name": "kept", "position": [4, 0, 5], "sprite": {"path": "texture/blue_disc"}}]})");
  struct Case {
    const char* name;
    engine::Vec3 position, scale;
    float rotation;
  };
  constexpr float kHuge = 3e38f, kNaN = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"dragged far to the right", {kHuge, kHuge, 0}, {1, 1, 1}, 0},
      {"dragged far to the left", {-kHuge, -kHuge, 0}, {1, 1, 1}, 0},
      {"just past the whole numbers", {3e7f, -3e7f, 0}, {1, 1, 1}, 0},
      {"scaled out of all proportion", {0, 0, 0}, {kHuge, kHuge, 1}, 0},
      {"scaled and turned", {1, 1, 0}, {1e20f, 1e20f, 1}, 30},
      {"not a number", {kNaN, kNaN, 0}, {1, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& e = Make(true);
    e.SetScreenSize(320, 180);
    ASSERT_TRUE(e.StartWith("T"));
    for (const char* name : {"disc", "square", "label", "viewport"}) {
      engine::Object* o = Find(name);
      ASSERT_NE(o, nullptr) << name;
      o->SetLocalPosition(c.position);
      o->SetLocalScale(c.scale);
      o->SetLocalRotation(c.rotation);
    }
    e.Run(2);
    engine::ImageRGB img = e.renderer()->Capture();
    EXPECT_GT(At(img, 160 + 72, 90).b, 200) << "the disc in reach is drawn";
  }
  // A plain rectangle that reaches past the whole numbers still covers the screen.
  auto& e = Make(true);
  e.SetScreenSize(320, 180);
  ASSERT_TRUE(e.StartWith("T"));
  Find("square")->SetLocalScale({1e30f, 1e30f, 1});
  e.Run(2);
  EXPECT_GT(At(e.renderer()->Capture(), 5, 5).r, 200);
}

TEST(Png, EncodesAValidImage) {
  engine::ImageRGB img{3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 10, 10, 10, 11, 11, 11}};
  std::vector<uint8_t> png = engine::EncodePNG(img);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[12], 'I');  // IHDR follows the signature
}

}  // namespace
