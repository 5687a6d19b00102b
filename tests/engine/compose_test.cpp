// The picture kept from frame to frame: what stands is composed once into a still picture
// and only what moves is blended over it; a frame where nothing changed draws nothing, and
// a window is presented only when its picture is new or was lost.
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/app.h"
#include "engine/png.h"
#include "engine/renderer.h"
#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 180;  // 18 pixels a world unit
constexpr long kScreen = long{kWidth} * kHeight;

class ComposeTest : public testing_engine::EngineTest {
 protected:
  engine::Engine& Start(const std::string& scene) {
    auto& e = Make(true);
    e.SetScreenSize(kWidth, kHeight);
    EXPECT_TRUE(e.StartWith(scene));
    return e;
  }
  const engine::RenderStats& Stats() { return engine_->renderer()->stats(); }
  // The same frame drawn whole, with nothing kept (a new screen keeps nothing), is the
  // picture the kept one shows.
  void ExpectSameAsDrawnWhole(const char* when) {
    engine::ImageRGB kept = engine_->renderer()->Capture();
    engine_->SetScreenSize(kWidth + 2, kHeight);
    engine_->SetScreenSize(kWidth, kHeight);
    engine_->Draw();
    EXPECT_EQ(engine_->renderer()->Capture().pixels, kept.pixels) << when;
  }
  void Move(const char* name, float x) { Find(name)->SetLocalPosition({x, -1, Find(name)->localPosition().z}); }
};

// A backdrop, a dim over the whole screen, a panel, and a disc that moves under the dim.
constexpr const char* kMenuOverPlay = R"({"camera": {"background": [30, 40, 50]}, "objects": [
    {"name": "back", "position": [0, 0, 5], "scale": [9, 5, 1], "sprite": {"path": "texture/blue_disc"}},
    {"name": "mover", "position": [-5, -1, 4], "sprite": {"path": "texture/blue_disc"}},
    {"name": "dim", "position": [0, 0, 3], "scale": 16, "sprite": {"path": "texture/dim"}},
    {"name": "panel", "position": [3, 1, 2], "scale": 2, "sprite": {"path": "texture/red_square"}}]})";

void WriteDim(const fs::path& scratch) {
  fs::create_directories(scratch / "texture");
  std::ofstream(scratch / "texture" / "dim.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">)"
         R"(<rect x="0" y="0" width="200" height="200" fill="#000000" fill-opacity="0.5"/></svg>)";
}

TEST_F(ComposeTest, WhatStandsIsComposedOnceAndOnlyWhatMovesIsBlendedOverIt) {
  WriteDim(scratch_);
  WriteScene("S", kMenuOverPlay);
  auto& e = Start("S");
  for (int i = 0; i < 12; ++i) {
    Move("mover", -5 + i * 0.1f);
    e.Run(1);
  }
  EXPECT_GE(Stats().stills_made, 1);
  // The disc moves under the dim: the dim is blended again only where the disc was and is.
  const long blended = Stats().blended_pixels, made = Stats().stills_made;
  for (int i = 0; i < 10; ++i) {
    Move("mover", -3.8f + i * 0.1f);
    e.Run(1);
  }
  EXPECT_EQ(Stats().stills_made, made);
  EXPECT_LT((Stats().blended_pixels - blended) / 10, kScreen / 8);
  ExpectSameAsDrawnWhole("the disc moving under the dim");
  // Nothing changes: nothing is drawn.
  const long painted = Stats().painted_frames;
  e.Run(5);
  EXPECT_EQ(Stats().painted_frames, painted);
}

TEST_F(ComposeTest, AChangeInTheStillPictureIsDrawnAtOnceAndComposedAgain) {
  WriteDim(scratch_);
  WriteScene("S", kMenuOverPlay);
  auto& e = Start("S");
  int step = 0;
  // The disc keeps moving under what stands, which changes once in each way.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Move("mover", -5 + (step++ % 60) * 0.1f);
      e.Run(1);
    }
  };
  frames(12);
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the backdrop recoloured",
       [&] {
         Find("back")->sprite()->SetColor({1, 0.5f, 0.5f, 1});
       }},
      {"the backdrop moved",
       [&] {
         Find("back")->SetLocalPosition({0.5f, 0, 5});
       }},
      {"the dim hidden",
       [&] {
         Find("dim")->SetLocalScale({0, 0, 0});
       }},
      {"the dim shown",
       [&] {
         Find("dim")->SetLocalScale({16, 16, 1});
       }},
      {"the panel faded",
       [&] {
         Find("panel")->sprite()->SetColor({1, 1, 1, 0.5f});
       }},
      {"the background changed",
       [&] {
         e.scene()->camera().background = {90, 20, 20, 255};
       }},
  };
  for (const auto& [what, change] : changes) {
    const long made = Stats().stills_made;
    change();
    frames(1);
    ExpectSameAsDrawnWhole(what);
    frames(10);
    EXPECT_GT(Stats().stills_made, made) << what;
    ExpectSameAsDrawnWhole(what);
  }
}

// A backdrop and a dim over the whole screen with a small light on them, under a disc
// that keeps moving: the light is part of what stands.
constexpr const char* kLightUnderPlay = R"({"camera": {"background": [30, 40, 50]}, "objects": [
    {"name": "back", "position": [0, 0, 5], "scale": [9, 5, 1], "sprite": {"path": "texture/blue_disc"}},
    {"name": "dim", "position": [0, 0, 4], "scale": 16, "sprite": {"path": "texture/dim"}},
    {"name": "light", "position": [4, 2, 3], "scale": 0.5, "sprite": {"path": "texture/red_square"}},
    {"name": "mover", "position": [-5, -1, 2], "sprite": {"path": "texture/blue_disc"}}]})";

TEST_F(ComposeTest, ASmallChangeInWhatStandsIsDrawnAgainOnlyWhereItIs) {
  WriteDim(scratch_);
  WriteScene("S", kLightUnderPlay);
  auto& e = Start("S");
  int step = 0;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Move("mover", -5 + (step++ % 60) * 0.1f);
      e.Run(1);
    }
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the light recoloured",
       [&] {
         Find("light")->sprite()->SetColor({0.5f, 1, 0.5f, 1});
       }},
      {"the light moved",
       [&] {
         Find("light")->SetLocalPosition({3, 2, 3});
       }},
      {"the light hidden",
       [&] {
         Find("light")->SetLocalScale({0, 0, 0});
       }},
      {"the light shown",
       [&] {
         Find("light")->SetLocalScale({0.5f, 0.5f, 1});
       }},
  };
  for (const auto& [what, change] : changes) {
    // What stands is composed, and the moving disc alone costs this much a frame.
    frames(12);
    long blended = Stats().blended_pixels;
    frames(10);
    const long moving = (Stats().blended_pixels - blended) / 10;
    const long made = Stats().stills_made, updated = Stats().stills_updated;
    blended = Stats().blended_pixels;
    change();
    frames(11);
    // The still picture is drawn again once, about the light: the dim is not blended
    // again over the whole screen, neither then nor when the light has stood again.
    EXPECT_EQ(Stats().stills_made, made) << what;
    EXPECT_EQ(Stats().stills_updated, updated + 1) << what;
    EXPECT_LT(Stats().blended_pixels - blended - 11 * moving, kScreen / 16) << what;
    ExpectSameAsDrawnWhole(what);
  }
}

TEST_F(ComposeTest, AStillPictureIsComposedABandAFrameWhileTheFramesDrawLittle) {
  WriteDim(scratch_);
  WriteScene("S", kLightUnderPlay);
  auto& e = Start("S");
  int step = 0;
  long most = 0;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Move("mover", -5 + (step++ % 60) * 0.1f);
      const long blended = Stats().blended_pixels;
      e.Run(1);
      most = std::max(most, Stats().blended_pixels - blended);
    }
  };
  frames(12);
  // The light changes two frames running: it leaves the still picture, which is composed
  // again from the backdrop and the dim, the dim over the whole screen a band at a time
  // (a frame blends one band and what moves; the whole picture at once would blend the
  // screen's area in the dim alone).
  const long made = Stats().stills_made;
  most = 0;
  for (float green : {0.5f, 0.8f}) {
    Find("light")->sprite()->SetColor({0.5f, green, 0.5f, 1});
    frames(1);
  }
  frames(12);
  EXPECT_GT(Stats().stills_made, made);
  EXPECT_LT(most, kScreen);
  ExpectSameAsDrawnWhole("composed in bands");
  // While it is under way, the frames copy the bands made and draw the rest whole.
  frames(12);
  for (float green : {0.3f, 0.6f}) {
    Find("light")->sprite()->SetColor({0.5f, green, 0.5f, 1});
    frames(1);
  }
  frames(3);  // four of its six bands made, the disc among them
  ExpectSameAsDrawnWhole("under way");
}

// Changes far apart are drawn again each where it is, not over all the screen between them:
// two lights in opposite corners, blinking over a backdrop and a dim.
TEST_F(ComposeTest, ChangesFarApartAreDrawnAgainEachWhereItIs) {
  WriteDim(scratch_);
  WriteScene("S", R"({"camera": {"background": [30, 40, 50]}, "objects": [
    {"name": "back", "position": [0, 0, 5], "scale": [9, 5, 1], "sprite": {"path": "texture/blue_disc"}},
    {"name": "dim", "position": [0, 0, 4], "scale": 16, "sprite": {"path": "texture/dim"}},
    {"name": "top_left", "position": [-7, 4, 3], "scale": 0.3, "sprite": {"path": "texture/red_square"}},
    {"name": "bottom_right", "position": [7, -4, 3], "scale": 0.3, "sprite": {"path": "texture/red_square"}}]})");
  auto& e = Start("S");
  long most = 0;
  for (int i = 0; i < 30; ++i) {
    for (const char* light : {"top_left", "bottom_right"})
      Find(light)->sprite()->SetColor({1, i % 2 ? 0.5f : 1.0f, 1, 1});
    const long redrawn = Stats().redrawn_pixels;
    e.Run(1);
    if (i >= 20) most = std::max(most, Stats().redrawn_pixels - redrawn);
  }
  EXPECT_GT(most, 0);
  EXPECT_LT(most, kScreen / 16) << "the two lights' squares, not the screen between them";
  ExpectSameAsDrawnWhole("two lights far apart");
}

// A frame that draws the whole screen again blends its layers once: the still picture it
// needs is composed a band a frame from then on, not all at once on top of it.
TEST_F(ComposeTest, AFrameThatRedrawsTheScreenComposesOneBandOfTheStillPicture) {
  WriteDim(scratch_);
  WriteScene("S", kLightUnderPlay);
  auto& e = Start("S");
  e.Run(1);
  const long whole = Stats().blended_pixels;  // the first frame: drawn whole, nothing composed yet
  for (int i = 0; i < 20; ++i) {
    Move("mover", -5 + i * 0.1f);
    e.Run(1);
  }
  const long made = Stats().stills_made, blended = Stats().blended_pixels;
  // The dim recoloured: the screen drawn again, from the backdrop up.
  Find("dim")->sprite()->SetColor({0.8f, 1, 1, 1});
  Move("mover", -2.9f);
  e.Run(1);
  EXPECT_EQ(Stats().stills_made, made);
  EXPECT_LT(Stats().blended_pixels - blended, whole + whole / 3) << "its layers blended once, and a band of them";
  ExpectSameAsDrawnWhole("the dim recoloured");
}

// What an opaque picture covers all of is not drawn under it: a curtain over the screen
// with a dim and a moving disc under it and a panel over it.
TEST_F(ComposeTest, WhatAnOpaquePictureCoversIsNotDrawnUnderIt) {
  WriteDim(scratch_);
  // Opaque all over, and not one plain rectangle (that is filled, not copied).
  std::ofstream(scratch_ / "texture" / "curtain.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">)"
         R"(<rect x="0" y="0" width="200" height="200" fill="#ff0000"/>)"
         R"(<rect x="90" y="90" width="20" height="20" fill="#00ff00"/></svg>)";
  WriteScene("S", R"({"camera": {"background": [30, 40, 50]}, "objects": [
    {"name": "dim", "position": [0, 0, 5], "scale": 16, "sprite": {"path": "texture/dim"}},
    {"name": "mover", "position": [-5, -1, 4], "sprite": {"path": "texture/blue_disc"}},
    {"name": "curtain", "position": [0, 0, 3], "scale": 16, "sprite": {"path": "texture/curtain"}},
    {"name": "panel", "position": [3, 1, 2], "sprite": {"path": "texture/blue_disc"}}]})");
  Start("S").Run(1);
  EXPECT_LT(Stats().blended_pixels, kScreen / 4) << "the frame blends the panel, not the dim under the curtain";
  const engine::ImageRGB picture = engine_->renderer()->Capture();
  EXPECT_EQ(picture.pixels[0], 255);  // the curtain's red in the corner
  EXPECT_EQ(picture.pixels[1], 0);
  ExpectSameAsDrawnWhole("under a curtain");
}

// A 4 x 3 bitmap, drawn over the screen at another size, under a disc.
constexpr const char* kShadeUnderPlay = R"({"objects": [
    {"name": "shade", "position": [0, 0, 5], "scale": [400, 300, 1], "sprite": {"path": "texture/shade"}},
    {"name": "mover", "position": [-5, -1, 1], "sprite": {"path": "texture/blue_disc"}}]})";

void WriteShade(const fs::path& scratch) {
  fs::create_directories(scratch / "texture");
  engine::ImageRGB bitmap;
  bitmap.width = 4;
  bitmap.height = 3;
  for (int i = 0; i < 12; ++i)
    for (uint8_t c : {static_cast<uint8_t>(i * 20), uint8_t{90}, static_cast<uint8_t>(255 - i * 20)})
      bitmap.pixels.push_back(c);
  ASSERT_TRUE(engine::WritePNG(bitmap, (scratch / "texture" / "shade.png").string()));
}

TEST_F(ComposeTest, ABitmapDrawnAtAnotherSizeIsStretchedOnce) {
  WriteShade(scratch_);
  WriteScene("S", kShadeUnderPlay);
  auto& e = Start("S");
  for (int i = 0; i < 30; ++i) {
    Move("mover", -5 + i * 0.2f);
    e.Run(1);
  }
  EXPECT_EQ(Stats().stretched, 1);
  // Frames in which nothing moves draw nothing, the still picture holding the shade; then
  // the shade changes: its stretched copy is still there.
  e.Run(5);
  Find("shade")->sprite()->SetColor({1, 1, 1, 0.8f});
  e.Run(1);
  EXPECT_EQ(Stats().stretched, 1);
  ExpectSameAsDrawnWhole("a stretched bitmap under a moving disc, faded");
}

// The engine drawing into a window of the dummy video driver, with the software renderer.
class WindowTest : public ComposeTest {
 protected:
  void TearDown() override {
    engine_.reset();
    if (window_) SDL_DestroyWindow(window_);
    ComposeTest::TearDown();
  }
  engine::Engine& StartInWindow(const std::string& scene) {
    auto& e = Make(false);
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    window_ = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, 0);
    EXPECT_NE(window_, nullptr);
    e.UseRenderer(std::make_unique<engine::Renderer>(e.resources(), window_, kWidth, kHeight, ""));
    EXPECT_TRUE(e.StartWith(scene));
    return e;
  }
  // The scenes "From" (a menu over the play) and "To" (the play under a screen's shade);
  // "To" as an offscreen run draws it.
  engine::ImageRGB ShadeScenes() {
    WriteShade(scratch_);
    WriteDim(scratch_);
    WriteScene("From", kMenuOverPlay);
    WriteScene("To", kShadeUnderPlay);
    Start("To").Run(1);
    engine::ImageRGB to = engine_->renderer()->Capture();
    engine_.reset();
    return to;
  }
  SDL_Window* window_ = nullptr;
};

TEST_F(WindowTest, AWindowIsPresentedOnlyWhenItsPictureIsNewOrWasLost) {
  WriteDim(scratch_);
  WriteScene("S", kMenuOverPlay);
  auto& e = StartInWindow("S");
  e.Run(2);
  const long presented = Stats().presented;
  EXPECT_GE(presented, 1);
  e.Run(5);
  EXPECT_EQ(Stats().presented, presented);
  Move("mover", -4);
  e.Run(1);
  EXPECT_EQ(Stats().presented, presented + 1);
  // Uncovered: the kept picture goes to the screen again, drawn anew nowhere.
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_EXPOSED;
  const long redrawn = Stats().redrawn_pixels;
  engine::HandleEvent(window_, e, ev);
  e.Run(1);
  EXPECT_EQ(Stats().presented, presented + 2);
  EXPECT_EQ(Stats().redrawn_pixels, redrawn);
  // The textures' pixels lost: the picture is drawn whole and presented.
  ev = SDL_Event{};
  ev.type = SDL_RENDER_TARGETS_RESET;
  engine::HandleEvent(window_, e, ev);
  e.Run(1);
  EXPECT_EQ(Stats().presented, presented + 3);
  EXPECT_EQ(Stats().redrawn_pixels, redrawn + kScreen);
}

// On the software renderer a window's first frame of a scene that must stretch a bitmap
// (some milliseconds for a screen's shade) stretches it and keeps the last picture; the
// next frame draws the scene.
TEST_F(WindowTest, AScenesFirstFrameThatStretchesABitmapKeepsTheLastPictureAndTheNextDrawsTheScene) {
  const engine::ImageRGB want = ShadeScenes();
  auto& e = StartInWindow("From");
  e.Run(2);
  const engine::ImageRGB last = e.renderer()->Capture();
  const long presented = Stats().presented;
  e.LoadSceneAsync("To");
  for (int i = 0; i < 600 && e.scene()->name() != "To"; ++i) e.Run(1);
  ASSERT_EQ(e.scene()->name(), "To");
  EXPECT_EQ(Stats().stretched, 1);
  EXPECT_FALSE(e.renderer()->painted());
  EXPECT_EQ(Stats().presented, presented);
  EXPECT_EQ(e.renderer()->Capture().pixels, last.pixels) << "the switch's frame keeps the last picture";
  e.Run(1);
  EXPECT_EQ(e.renderer()->Capture().pixels, want.pixels) << "the next frame draws the scene";
  EXPECT_EQ(Stats().stretched, 1);
}

// A bitmap a window stretched before, for a scene it goes back to, is stretched again to
// that size on a helper during the scene's load: the switch's first frame draws the scene.
TEST_F(WindowTest, ABitmapStretchedBeforeIsStretchedDuringTheLoadOfTheSceneThatShowsItAgain) {
  const engine::ImageRGB want = ShadeScenes();
  auto& e = StartInWindow("To");
  e.Run(2);
  auto go_to = [&](const char* scene) {
    e.LoadSceneAsync(scene);
    for (int i = 0; i < 600 && e.scene()->name() != scene; ++i) e.Run(1);
    ASSERT_EQ(e.scene()->name(), scene);
  };
  go_to("From");
  e.Run(2);
  ASSERT_EQ(Stats().stretched, 1);
  e.LoadSceneAsync("To");
  long before_switch = 0;
  for (int i = 0; i < 600 && e.scene()->name() != "To"; ++i) {
    before_switch = Stats().stretched;
    e.Run(1);
  }
  ASSERT_EQ(e.scene()->name(), "To");
  EXPECT_EQ(before_switch, 2) << "stretched again during the load";
  EXPECT_EQ(Stats().stretched, 2) << "and not by the switch's frame";
  EXPECT_TRUE(e.renderer()->painted()) << "which draws the scene";
  EXPECT_EQ(e.renderer()->Capture().pixels, want.pixels);
}

// A window's frame that takes in a big picture (its texture's memory touched for the first
// time, milliseconds at a phone's size) leaves its band of the still picture to the next.
TEST_F(WindowTest, AFrameThatTakesInABigPictureLeavesItsBandOfTheStillPictureToTheNext) {
  WriteDim(scratch_);
  std::ofstream(scratch_ / "texture" / "board.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">)"
         R"(<rect x="0" y="0" width="200" height="200" fill="#ff0000"/>)"
         R"(<circle cx="100" cy="100" r="60" fill="#00ff00"/></svg>)";
  WriteScene("S", R"({"camera": {"background": [30, 40, 50]}, "objects": [
    {"name": "back", "position": [0, 0, 5], "scale": [9, 5, 1], "sprite": {"path": "texture/blue_disc"}},
    {"name": "dim", "position": [0, 0, 4], "scale": 16, "sprite": {"path": "texture/dim"}},
    {"name": "mover", "position": [-5, -1, 2], "sprite": {"path": "texture/blue_disc"}},
    {"name": "board", "position": [0, 0, 1], "scale": 0, "sprite": {"path": "texture/board"}}]})");
  auto& e = StartInWindow("S");
  int step = 0;
  auto frame = [&] {
    Move("mover", -5 + (step++ % 60) * 0.1f);
    e.Run(1);
  };
  for (int i = 0; i < 40 && Stats().still_bands == 0; ++i) frame();
  ASSERT_GT(Stats().still_bands, 0) << "a still picture under way";
  // Over the moving disc, so the still picture goes on; its art taken in by this frame.
  Find("board")->SetLocalScale({5, 5, 1});
  e.renderer()->FinishArt();
  const long bands = Stats().still_bands, taken = Stats().taken_pixels;
  frame();
  EXPECT_GE(4 * (Stats().taken_pixels - taken), kScreen);
  EXPECT_EQ(Stats().still_bands, bands) << "no band on the frame that took the picture in";
  frame();
  EXPECT_EQ(Stats().still_bands, bands + 1) << "the next frame's band";
}

// On the software renderer a band of the still picture is drawn on the screen by our own
// blend and read into the still picture: a window shows, while it is composed and after,
// what a screen drawn without a still picture shows.
TEST_F(WindowTest, AStillPictureComposedOnTheScreenShowsWhatAScreenWithoutOneShows) {
  WriteDim(scratch_);
  WriteScene("S", kMenuOverPlay);  // the dim and the panel over the moving disc stay out of it
  auto run = [&](engine::Engine& e, std::vector<engine::ImageRGB>& pictures) {
    for (int i = 0; i < 24; ++i) {
      Move("mover", -5 + i * 0.1f);
      e.Run(1);
      pictures.push_back(e.renderer()->Capture());
    }
  };
  std::vector<engine::ImageRGB> want, got;
  auto& offscreen = Start("S");
  offscreen.renderer()->ComposeStill(false);
  run(offscreen, want);
  engine_.reset();
  run(StartInWindow("S"), got);
  EXPECT_GT(Stats().stills_made, 0);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].pixels, want[i].pixels) << "frame " << i;
}

}  // namespace
