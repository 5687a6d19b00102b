// Art is rasterised once per size it is drawn at, only where it shows, and kept in the
// raster cache so that the next run reads pixels instead; a damaged cache entry is a miss.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "engine/art_maker.h"
#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/raster.h"
#include "engine/raster_cache.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_engine::EngineTest;

// A 100 x 100 canvas: a green disc on a transparent ground, so it is neither flat nor opaque.
constexpr const char* kDisc =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<circle cx="50" cy="50" r="45" fill="#20c040"/></svg>)";

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A screen dim's art: one colour all over at one opacity, as the game's dims are drawn.
std::string FlatSvg(const std::string& fill, const std::string& opacity) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">)"
         "\n"
         R"(<rect x="0" y="0" width="200" height="200" fill=")" +
         fill + R"(" fill-opacity=")" + opacity + R"("/>)" + "\n</svg>\n";
}

struct Rgb {
  int r, g, b;
};

Rgb At(const engine::ImageRGB& img, int x, int y) {
  const uint8_t* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 3;
  return {p[0], p[1], p[2]};
}

class RasterTest : public EngineTest {
 protected:
  void WriteArt(const std::string& name, const std::string& svg) {
    fs::create_directories(scratch_ / "texture");
    std::ofstream(scratch_ / "texture" / (name + ".svg")) << svg;
  }
  // A 320 x 180 screen, 18 pixels a world unit (or another size, as many pixels a unit
  // as it is high over 10).
  engine::Engine& Start(const std::string& scene, int w = 320, int h = 180) {
    auto& e = Make(true);
    e.SetScreenSize(w, h);
    EXPECT_TRUE(e.StartWith(scene));
    return e;
  }
  const engine::RenderStats& Stats() { return engine_->renderer()->stats(); }
  std::vector<fs::path> CacheFiles() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& f : fs::directory_iterator(scratch_ / "cache" / "raster", ec)) out.push_back(f.path());
    return out;
  }
  // The same screen in a window (on the test's video driver): its frames do not wait for
  // art in the making.
  engine::Engine& StartInWindow(const std::string& scene, int w = 320, int h = 180) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
    window_ = SDL_CreateWindow("raster test", 0, 0, w, h, 0);
    auto& e = Make(false);
    e.UseRenderer(std::make_unique<engine::Renderer>(e.resources(), window_, w, h, (scratch_ / "cache").string()));
    EXPECT_TRUE(e.StartWith(scene));
    return e;
  }
  void TearDown() override {
    engine_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }
  // Art that takes the rasteriser a good while: a great many large shapes of one colour.
  void WriteHeavyArt(const std::string& name) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="0 0 400 200">)";
    for (int i = 0; i < 1500; ++i)
      svg += "<ellipse cx=\"" + std::to_string(100 + i % 200) + "\" cy=\"" + std::to_string(60 + i % 80) +
             "\" rx=\"90\" ry=\"50\" fill=\"#20c040\" fill-opacity=\"0.9\"/>";
    WriteArt(name, svg + "</svg>");
  }
  SDL_Window* window_ = nullptr;
  void EndRun() {
    engine_->renderer()->raster_cache()->Flush();
    engine_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
};

TEST(SvgInfo, PlainRectanglesOverTheCanvasAreFlat) {
  struct Case {
    const char* body;
    bool flat;
    int alpha;
  };
  const Case cases[] = {
      {R"(<rect x="0" y="0" width="200" height="100" fill="#102030" fill-opacity="0.7"/>)", true, 179},
      {R"(<rect x="-5" y="-5" width="300" height="300" fill="#102030"/>)", true, 255},
      {R"(<rect width="200" height="100" fill="#102030" opacity="0.5" fill-opacity="0.5"/>)", true, 64},
      {R"(<rect x="0" y="1" width="200" height="100" fill="#102030"/>)", false, 0},    // a row short
      {R"x(<rect x="0" y="0" width="200" height="100" fill="url(#g)"/>)x", false, 0},  // a gradient
      {R"(<rect x="0" y="0" width="200" height="100" fill="#102030" stroke="#fff"/>)", false, 0},
      {R"(<rect x="0" y="0" width="200" height="100" rx="9" fill="#102030"/>)", false, 0},  // round corners
      {R"(<rect x="0" y="0" width="200" height="100" fill="#102030"/><circle r="3"/>)", false, 0},
      {R"(<circle cx="100" cy="50" r="300" fill="#102030"/>)", false, 0},
  };
  for (const Case& c : cases) {
    std::string svg =
        std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)") +
        "\n" + c.body + "\n</svg>\n";
    engine::SvgInfo info = engine::ReadSvgInfo(Bytes(svg));
    ASSERT_TRUE(info.ok) << c.body;
    EXPECT_EQ(info.flat, c.flat) << c.body;
    if (c.flat) {
      EXPECT_EQ(info.r, 0x10);
      EXPECT_EQ(info.b, 0x30);
      EXPECT_EQ(info.a, c.alpha) << c.body;
    }
  }
}

// What the loader of SDL_image makes of the art with the part as its canvas (how each
// part was made before the art was parsed once for all its bands), in ARGB8888.
SDL_Surface* LoaderPart(const std::vector<unsigned char>& bytes, const engine::SvgInfo& info, int out_w, int out_h,
                        engine::PixelRect part) {
  const float sx = info.view_w / out_w, sy = info.view_h / out_h;
  char head[400];
  int n = std::snprintf(head, sizeof head,
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                        "viewBox=\"%.7g %.7g %.7g %.7g\" preserveAspectRatio=\"none\">",
                        part.w, part.h, info.view_x + part.x * sx, info.view_y + part.y * sy, part.w * sx, part.h * sy);
  std::vector<unsigned char> text(head, head + n);
  text.insert(text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(info.body), bytes.end());
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, part.w, part.h);
  SDL_RWclose(rw);
  if (!s) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return argb;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<uint8_t*>(a->pixels) + static_cast<size_t>(y) * a->pitch,
                    static_cast<uint8_t*>(b->pixels) + static_cast<size_t>(y) * b->pitch,
                    static_cast<size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

TEST(SvgArt, EveryPieceOfTheGamesArtParsedOnceIsTheLoadersOwnPictureToTheByte) {
  // Each band and part comes from the one parse of the art; it is byte for byte what the
  // loader makes of the art with that band as its canvas: whole, stretched, in bands, cut.
  int checked = 0;
  for (const auto& f : fs::directory_iterator(fs::path(SLINGHOOPS_ASSETS) / "texture")) {
    if (f.path().extension() != ".svg") continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const engine::SvgInfo info = engine::ReadSvgInfo(bytes);
    ASSERT_TRUE(info.ok) << f.path();
    const int w = std::max(8, static_cast<int>(info.width * 0.45f)),
              h = std::max(8, static_cast<int>(info.height * 0.3f));
    const engine::PixelRect whole{0, 0, w, h}, cut{w / 5, h / 4, w / 2, h / 2};
    // Three bands: the loader's picture of each band's rows.
    SDL_Surface* banded = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(engine::RasteriseSvgInto(bytes, info, w, h, whole, 1, banded->pixels, banded->pitch));
    for (int k = 0, band_h = (h + 2) / 3; k < 3; ++k) {
      engine::PixelRect rows{0, k * band_h, w, std::min(band_h, h - k * band_h)};
      SDL_Surface* ours = engine::RasteriseSvg(bytes, info, w, h, rows, 1);
      SDL_Surface* loader = LoaderPart(bytes, info, w, h, rows);
      EXPECT_TRUE(SamePixels(ours, loader)) << f.path() << " band " << k;
      SDL_FreeSurface(ours);
      SDL_FreeSurface(loader);
    }
    SDL_Surface* ours = engine::RasteriseSvg(bytes, info, w, h, cut, 1);
    SDL_Surface* loader = LoaderPart(bytes, info, w, h, cut);
    EXPECT_TRUE(SamePixels(ours, loader)) << f.path() << " cut";
    SDL_Surface* loader_whole = LoaderPart(bytes, info, w, h, whole);
    SDL_Surface* one = engine::RasteriseSvg(bytes, info, w, h, whole, 1);
    EXPECT_TRUE(SamePixels(one, loader_whole)) << f.path() << " whole";
    for (SDL_Surface* s : {ours, loader, loader_whole, one, banded}) SDL_FreeSurface(s);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(SvgInfo, APartOfTheArtIsThoseRowsAndColumnsOfTheWhole) {
  // Bands and parts come out as the same pixels as the whole picture, stretched or not.
  const auto bytes =
      Bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
            R"(<defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="100" y2="50">)"
            R"(<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient></defs>)"
            R"x(<ellipse cx="50" cy="25" rx="48" ry="23" fill="url(#g)"/></svg>)x");
  engine::SvgInfo info = engine::ReadSvgInfo(bytes);
  ASSERT_TRUE(info.ok);
  for (auto [w, h] : {std::pair{800, 400}, std::pair{1200, 300}}) {  // big enough for bands
    SDL_Surface* whole = engine::RasteriseSvg(bytes, info, w, h, {0, 0, w, h}, 1);
    SDL_Surface* banded = engine::RasteriseSvg(bytes, info, w, h, {0, 0, w, h}, 4);
    SDL_Surface* part = engine::RasteriseSvg(bytes, info, w, h, {40, 30, 100, 60}, 1);
    ASSERT_TRUE(whole && banded && part) << SDL_GetError();
    EXPECT_EQ(part->w, 100);
    EXPECT_EQ(part->h, 60);
    auto px = [](SDL_Surface* s, int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x]; };
    // Colours of clear pixels do not show: only their alpha counts.
    auto near = [](uint32_t a, uint32_t b) {
      if ((a >> 24) < 3 && (b >> 24) < 3) return true;
      for (int sh = 0; sh < 32; sh += 8)
        if (std::abs(static_cast<int>((a >> sh) & 255) - static_cast<int>((b >> sh) & 255)) > 2) return false;
      return true;
    };
    int off = 0;
    for (int y = 0; y < h; y += 3)
      for (int x = 0; x < w; x += 3) off += !near(px(whole, x, y), px(banded, x, y));
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) off += !near(px(whole, 40 + x, 30 + y), px(part, x, y));
    EXPECT_EQ(off, 0) << w << "x" << h;
    SDL_FreeSurface(whole);
    SDL_FreeSurface(banded);
    SDL_FreeSurface(part);
  }
}

TEST_F(RasterTest, ASpriteIsRasterisedOncePerSizeAndOldSizesGo) {
  WriteArt("disc", kDisc);
  WriteScene("S", R"({"objects": [{"name": "a", "sprite": {"path": "texture/disc"}},
                                   {"name": "b", "position": [4, 0, 0], "sprite": {"path": "texture/disc"}}]})");
  auto& e = Start("S");
  e.Run(10);
  // Two sprites of one size share one picture, made once.
  EXPECT_EQ(Stats().rasterised, 1);
  EXPECT_EQ(Stats().textures, 1);
  // One grows in one step and stays: drawn from a step-size picture for the frame it
  // changed, then from its exact size; the sizes no longer drawn go.
  Find("a")->SetLocalScale({2, 2, 1});
  e.Run(10);
  EXPECT_EQ(Stats().rasterised, 3);
  EXPECT_EQ(Stats().textures, 2);
  Find("b")->SetLocalScale({0, 0, 0});
  e.Run(2);
  EXPECT_EQ(Stats().textures, 1);
  EXPECT_EQ(Stats().texture_bytes, 36 * 36 * 4);
}

TEST_F(RasterTest, LabelsOfObjectsGoneOrHiddenGiveUpTheirTexturesAfterAWhile) {
  WriteScene("S", R"({"objects": [{"name": "score", "text": {"text": "0", "font_size": 40}}]})");
  auto& e = Start("S");
  // A label a frame that lives one frame, as the pictures of ads and new scenes come and
  // go over a long run, in the scene and in the layer over it.
  engine::Object* last = nullptr;
  engine::Object* last_in_layer = nullptr;
  for (int i = 0; i < 300; ++i) {
    if (last) e.scene()->Destroy(last);
    if (last_in_layer) e.layer().Destroy(last_in_layer);
    last = e.scene()->CreateEmpty("label" + std::to_string(i), nullptr);
    last_in_layer = e.layer().CreateEmpty("note" + std::to_string(i), nullptr);
    for (engine::Object* o : {last, last_in_layer}) {
      engine::TextLabel& t = o->AddText();
      t.text = std::to_string(i);
      t.font_size = 40;
    }
    e.Frame();
  }
  // What is kept is what a second of frames drew, not all that ever was.
  EXPECT_GE(Stats().labels, 3);
  EXPECT_LE(Stats().labels, 2 * 62 + 1);
  e.scene()->Destroy(last);
  e.layer().Destroy(last_in_layer);
  e.Run(70);
  EXPECT_EQ(Stats().labels, 1);  // the score's
  // A label hidden for a while gives its texture up too, and has one again when it shows.
  Find("score")->SetLocalScale({0, 0, 0});
  e.Run(70);
  EXPECT_EQ(Stats().labels, 0);
  Find("score")->SetLocalScale({1, 1, 1});
  e.Run(1);
  EXPECT_EQ(Stats().labels, 1);
}

// A line of text off the screen (a shop's label on another page) is not rendered until it
// comes on: a scene's first frame renders the labels it shows.
TEST_F(RasterTest, ALabelOffTheScreenIsRenderedWhenItComesOn) {
  WriteScene("S", R"({"objects": [{"name": "here", "text": {"text": "3000pt", "font_size": 40}},
                                   {"name": "there", "position": [40, 0, 0],
                                    "text": {"text": "3000pt", "font_size": 40}}]})");
  auto& e = Start("S");
  e.Run(1);
  EXPECT_EQ(Stats().labels, 1);
  const engine::ImageRGB one = engine_->renderer()->Capture();
  // Slid in as a shop's page turns, it is rendered and drawn where it stands.
  Find("here")->SetLocalScale({0, 0, 0});
  Find("there")->SetLocalPosition({0, 0, 0});
  e.Run(1);
  EXPECT_EQ(Stats().labels, 2);
  EXPECT_EQ(engine_->renderer()->Capture().pixels, one.pixels);
}

// The allocator often puts a new scene where the last one was freed: the renderer tells the
// two apart all the same, and what belonged to the old one (its labels, the art made for
// its load, kept until its first frame) is let go as at any switch.
TEST_F(RasterTest, ASceneMadeWhereTheLastOneWasFreedIsANewSceneToTheRenderer) {
  WriteScene("S", R"({"objects": []})");
  auto& e = Start("S");
  e.Run(1);
  alignas(engine::Scene) unsigned char place[sizeof(engine::Scene)];
  auto* first = new (place) engine::Scene(e, "First");
  engine::TextLabel& score = first->CreateEmpty("score", nullptr)->AddText();
  score.text = "12";
  score.font_size = 40;
  e.renderer()->Draw(*first, nullptr);
  EXPECT_EQ(Stats().labels, 1);
  first->~Scene();
  auto* second = new (place) engine::Scene(e, "Second");
  e.renderer()->Draw(*second, nullptr);
  EXPECT_EQ(Stats().labels, 0) << "the first scene's label outlived it";
  second->~Scene();
}

TEST_F(RasterTest, AScreenDimIsAFilledRectangleAndBigArtKeepsOnlyWhatShows) {
  WriteArt("dim", FlatSvg("#000000", "0.5"));
  WriteArt("disc", kDisc);
  WriteScene("S", R"({"camera": {"background": [200, 100, 0]}, "objects": [
    {"name": "big", "position": [0, 0, 2], "scale": 30, "sprite": {"path": "texture/disc"}},
    {"name": "dim", "position": [0, 0, 1], "scale": 16, "sprite": {"path": "texture/dim", "color": [255, 255, 255, 255]}}]})");
  auto& e = Start("S");
  e.Run(3);
  EXPECT_EQ(Stats().rasterised, 1);  // the big disc only
  EXPECT_GE(Stats().flat_fills, 1);
  // The disc is 540 px across on a 320 x 180 screen: only the screen's worth is kept.
  EXPECT_EQ(Stats().texture_bytes, 320 * 180 * 4);
  engine::ImageRGB img = e.renderer()->Capture();
  Rgb middle = At(img, 160, 90);  // the disc's green, half dimmed
  EXPECT_NEAR(middle.r, 0x20 / 2, 2);
  EXPECT_NEAR(middle.g, 0xc0 / 2, 2);
  EXPECT_NEAR(middle.b, 0x40 / 2, 2);
}

TEST_F(RasterTest, TwoDimsOfTwoColoursAreMadeOnceEachWhileTheyShow) {
  // A menu's dim under an alert's, frame after frame: each keeps its texture.
  WriteArt("dim", FlatSvg("#000000", "0.5"));
  WriteArt("disc", kDisc);
  WriteScene("S", R"({"camera": {"background": [200, 100, 0]}, "objects": [
    {"name": "mover", "position": [0, 0, 3], "sprite": {"path": "texture/disc"}},
    {"name": "menu_dim", "position": [0, 0, 2], "scale": 16, "sprite": {"path": "texture/dim", "color": [255, 255, 255, 255]}},
    {"name": "alert_dim", "position": [0, 0, 1], "scale": 16, "sprite": {"path": "texture/dim", "color": [255, 255, 255, 128]}}]})");
  auto& e = Start("S");
  for (int i = 0; i < 20; ++i) {
    Find("mover")->SetLocalPosition({i * 0.2f - 2, 0, 3});  // something to draw again each frame
    e.Run(1);
  }
  EXPECT_EQ(Stats().dims_made, 2);
  // A dim hidden for a while gives its texture up, and has one again when it shows; the
  // one that stays keeps its own.
  Find("alert_dim")->SetLocalScale({0, 0, 0});
  for (int i = 0; i < 70; ++i) {
    Find("mover")->SetLocalPosition({i * 0.05f - 2, 1, 3});
    e.Run(1);
  }
  Find("alert_dim")->SetLocalScale({16, 16, 1});
  e.Run(1);
  EXPECT_EQ(Stats().dims_made, 3);
}

TEST_F(RasterTest, ADimBlendsEveryPixelAsOneScreenSizeCopyOfItsColourWouldAndKeepsABandsMemory) {
  // Over a picture with something in every row, drawn whole and drawn again only where a
  // disc moved under it (the screen's 180 rows are no whole number of the dim's bands).
  WriteArt("dim", FlatSvg("#102030", "0.6"));
  WriteArt("disc", kDisc);
  WriteScene("S", R"({"camera": {"background": [200, 100, 0]}, "objects": [
    {"name": "back", "position": [0, 0, 3], "scale": [9, 5.5, 1], "sprite": {"path": "texture/disc"}},
    {"name": "mover", "position": [-5, 0, 2], "sprite": {"path": "texture/disc"}},
    {"name": "dim", "position": [0, 0, 1], "scale": 16, "sprite": {"path": "texture/dim", "color": [255, 255, 255, 255]}}]})");
  auto& e = Start("S");
  for (float x : {-5.0f, -4.6f, 0.3f, 4.0f}) {
    Find("mover")->SetLocalPosition({x, 1.5f, 2});
    e.Run(2);
    const engine::ImageRGB dimmed = e.renderer()->Capture();
    Find("dim")->SetLocalScale({0, 0, 0});
    e.Run(1);
    const engine::ImageRGB under = e.renderer()->Capture();
    Find("dim")->SetLocalScale({16, 16, 1});
    // What one copy of a screen of the dim's colour makes of the picture under it.
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, under.width, under.height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* colour = SDL_CreateRGBSurfaceWithFormat(0, under.width, under.height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(screen && colour);
    for (int y = 0; y < under.height; ++y)
      for (int x = 0; x < under.width; ++x) {
        Rgb p = At(under, x, y);
        static_cast<uint32_t*>(screen->pixels)[y * screen->pitch / 4 + x] =
            0xff000000u | (p.r << 16) | (p.g << 8) | p.b;
      }
    SDL_FillRect(colour, nullptr, (153u << 24) | 0x102030u);
    SDL_SetSurfaceBlendMode(colour, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(colour, nullptr, screen, nullptr);
    long wrong = 0;
    for (int y = 0; y < under.height; ++y)
      for (int x = 0; x < under.width; ++x) {
        uint32_t want = static_cast<uint32_t*>(screen->pixels)[y * screen->pitch / 4 + x];
        Rgb got = At(dimmed, x, y);
        wrong += got.r != static_cast<int>((want >> 16) & 255) || got.g != static_cast<int>((want >> 8) & 255) ||
                 got.b != static_cast<int>(want & 255);
      }
    SDL_FreeSurface(screen);
    SDL_FreeSurface(colour);
    EXPECT_EQ(wrong, 0) << "with the disc at " << x;
  }
  EXPECT_EQ(Stats().dims_made, 1);
  EXPECT_GT(Stats().dim_bytes, 0);
  EXPECT_LE(Stats().dim_bytes, 320 * 180 * 4 / 4) << "a dim keeps a screen's worth of pixels";
}

TEST_F(RasterTest, OnlyWhereSomethingChangedIsDrawnAgainAndThePictureIsTheSame) {
  WriteArt("disc", kDisc);
  WriteScene("S", R"({"camera": {"background": [30, 40, 50]}, "objects": [
    {"name": "back", "position": [0, 0, 5], "scale": [9, 5, 1], "sprite": {"path": "texture/disc"}},
    {"name": "mover", "position": [-5, 0, 1], "sprite": {"path": "texture/disc"}},
    {"name": "fader", "position": [3, 2, 0], "sprite": {"path": "texture/red_square"}},
    {"name": "turner", "position": [5, -2, 0], "sprite": {"path": "texture/disc"}},
    {"name": "label", "position": [0, -3, -1], "text": {"text": "0", "font_size": 40, "character_size": 0.1}}]})");
  auto& e = Start("S");
  e.Run(2);
  // A table of changes, one a frame: moving, fading, turning, a label's text, a hidden
  // sprite, one shown again, and frames where nothing changes.
  const std::function<void()> changes[] = {
      [&] {
        Find("mover")->SetPosition({-4, 0.5f, 1});
      },
      [&] {
        Find("fader")->sprite()->SetColor({1, 1, 1, 0.5f});
      },
      [&] { Find("turner")->SetLocalRotation(30); },
      [&] { Find("label")->text()->text = "125"; },
      nullptr,
      [&] {
        Find("mover")->SetLocalScale({0, 0, 0});
      },
      [&] {
        Find("mover")->SetLocalScale({1, 1, 1});
        Find("mover")->SetPosition({2, -1, 1});
      },
      [&] {
        Find("fader")->sprite()->SetColor({1, 1, 1, 0});
      },
      nullptr,
  };
  const long whole = 320 * 180;
  for (const auto& change : changes) {
    if (change) change();
    long before = Stats().redrawn_pixels;
    e.Run(1);
    long redrawn = Stats().redrawn_pixels - before;
    // Only the part that changed: a small one, or none at all.
    if (change) EXPECT_GT(redrawn, 0);
    else EXPECT_EQ(redrawn, 0);
    EXPECT_LT(redrawn, whole / 4);
    engine::ImageRGB kept = e.renderer()->Capture();
    // The same frame drawn whole: a new screen has nothing kept.
    e.SetScreenSize(322, 180);
    e.SetScreenSize(320, 180);
    e.Draw();
    EXPECT_EQ(e.renderer()->Capture().pixels, kept.pixels);
  }
}

TEST_F(RasterTest, ASceneLoadMakesTheArtOfItsFirstFrameAndTheSwitchDrawsIt) {
  WriteArt("disc", kDisc);
  fs::create_directories(scratch_ / "prefabs");
  std::ofstream(scratch_ / "prefabs" / "big_disc.json") << R"({"scale": 3, "sprite": {"path": "texture/disc"}})";
  WriteScene("From", R"({"objects": []})");
  // 18 pixels a world unit: discs of 18, 36 (a parent's scale times its own), 54 (a prefab's
  // scale) and 27 px (a prefab's scale given over); none for the hidden one; and of one
  // bigger than the screen, the part that shows where it stands under its parent, seen
  // from the camera; none for one placed off the screen (a shop's next page).
  WriteScene("To", R"({"camera": {"position": [1, -0.5, -10]}, "objects": [
    {"name": "backdrop", "position": [0.5, 0.25, 6], "scale": 2, "children": [
      {"name": "big", "position": [1, 0.5, 0], "scale": 11, "sprite": {"path": "texture/disc"}}]},
    {"name": "a", "sprite": {"path": "texture/disc"}},
    {"name": "group", "position": [3, 0, 0], "scale": 2, "children": [
      {"name": "b", "sprite": {"path": "texture/disc"}},
      {"name": "c", "position": [0, 2, 0], "scale": 0.5, "sprite": {"path": "texture/disc"}}]},
    {"name": "d", "position": [-4, 0, 0], "prefab": "prefabs/big_disc"},
    {"name": "e", "position": [-4, 3, 0], "prefab": "prefabs/big_disc", "scale": 1.5},
    {"name": "hidden", "scale": 0, "children": [{"name": "f", "scale": 5, "sprite": {"path": "texture/disc"}}]},
    {"name": "next_page", "position": [21, 0, 0], "children": [
      {"name": "g", "position": [0, 1, 0], "scale": 2.5, "sprite": {"path": "texture/disc"}}]}]})");
  auto& e = Start("From");
  e.Run(1);
  engine::SceneLoad* load = e.LoadSceneAsync("To");
  load->allowSceneActivation = false;
  for (int i = 0; i < 20 && load->progress() < 0.9f; ++i) e.Run(1);
  ASSERT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(scene().name(), "From");
  EXPECT_EQ(Stats().rasterised, 5);  // during the load
  load->allowSceneActivation = true;
  e.Run(3);
  ASSERT_EQ(scene().name(), "To");
  EXPECT_EQ(Stats().rasterised, 5);  // nothing more at the switch
  EXPECT_EQ(Stats().textures, 5);
}

// Lays its object out for the screen when it starts, as a menu fits its backdrop to the
// screen's shape and shows the item in use: what the scene's file says is not what shows.
struct LaysOutAtStart : engine::Behaviour {
  void Start() override {
    object().SetLocalScale({4, 3, 1});
    object().sprite()->SetPath("texture/ring");
  }
};
ENGINE_BEHAVIOUR(LaysOutAtStart);

// The run's first scene has the art of its first frame in the making before that frame
// begins, made as the scene has laid itself out: each picture once, none for the sizes or
// art its file gave before its start changed them.
TEST_F(RasterTest, TheFirstSceneMakesTheArtItShowsOnceAsItLaidItselfOut) {
  WriteArt("disc", kDisc);
  WriteArt("ring", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
                   R"(<circle cx="50" cy="50" r="40" fill="none" stroke="#c02040" stroke-width="8"/></svg>)");
  WriteScene("W", R"({"objects": [
    {"name": "back", "sprite": {"path": "texture/disc"}, "behaviours": ["LaysOutAtStart"]},
    {"name": "still", "position": [5, 0, 0], "scale": 2, "sprite": {"path": "texture/disc"}}]})");
  auto& e = Start("W");
  EXPECT_EQ(e.renderer()->prepared_under_way(), 2u) << "ordered before the first frame";
  e.Run(1);
  EXPECT_EQ(Stats().rasterised, 2);
  EXPECT_EQ(Stats().textures, 2);
  EndRun();
  EXPECT_EQ(CacheFiles().size(), 2u);
}

// A frame takes in the helpers' pictures only up to a number of pixels (their upload is a
// copy on the frame's thread); the others wait, in order, for the next frames.
TEST(ArtMakerTest, AFrameTakesInAFewPicturesPixelsAndTheRestComeLater) {
  const fs::path dir = fs::temp_directory_path() / ("slinghoops-art-maker-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::vector<unsigned char> art = Bytes(kDisc);
  const engine::SvgInfo info = engine::ReadSvgInfo(art);
  const uint64_t content = engine::RasterCache::ContentHash(art);
  std::vector<std::string> ordered, taken;
  {
    engine::RasterCache cache(dir.string());
    engine::ArtMaker maker(cache);
    for (int size : {300, 310, 320, 330, 340}) {
      ordered.push_back("disc@" + std::to_string(size));
      maker.Order({ordered.back(), &art, info, {content, size, size, {0, 0, size, size}}});
    }
    // Long enough for the helpers to have finished them all.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    constexpr long kMost = 250'000;
    for (int frame = 0; frame < 500 && taken.size() < ordered.size(); ++frame) {
      long pixels = 0;
      std::vector<engine::MadeArt> made = maker.Take(kMost);
      for (engine::MadeArt& m : made) {
        ASSERT_NE(m.pixels, nullptr) << m.error;
        pixels += static_cast<long>(m.pixels->w) * m.pixels->h;
        taken.push_back(m.key);
        SDL_FreeSurface(m.pixels);
      }
      EXPECT_TRUE(made.size() <= 1 || pixels <= kMost) << made.size() << " pictures, " << pixels << " pixels";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_EQ(taken, ordered);
  fs::remove_all(dir);
}

TEST_F(RasterTest, AWindowsFrameShowsAnotherSizeWhileTheNewOneIsMadeAndAScreenshotWaitsForIt) {
  WriteHeavyArt("heavy");
  WriteScene("W", R"({"camera": {"background": [0, 0, 0]}, "objects": [
    {"name": "pop", "sprite": {"path": "texture/heavy"}}]})");
  auto& e = StartInWindow("W");
  e.Run(1);
  EXPECT_EQ(Stats().rasterised, 1);  // the scene's first frame waits for its art
  // Grown: the new size is made on the helpers; the frame goes on, the old size stretched
  // in its place.
  Find("pop")->SetLocalScale({3, 3, 1});
  e.Run(1);
  EXPECT_EQ(Stats().rasterised, 1);
  Rgb middle = At(e.renderer()->Capture(), 160, 90);
  EXPECT_GT(middle.g, 150) << "the sprite is drawn from the size it had";
  // A frame a screenshot is taken of shows its art finished.
  Find("pop")->SetLocalScale({4, 4, 1});
  const fs::path shot = scratch_ / "shot.png";
  e.AddScreenshot(e.clock().FrameCount() + 1, shot.string());
  e.Run(1);
  EXPECT_EQ(Stats().rasterised, 3);  // the size before it too, finished meanwhile
  EXPECT_TRUE(fs::exists(shot));
}

// A window's first frame on a first start does not wait for a big picture: a small raster
// of it stands in, stretched, until the helpers have it whole, and then the window shows
// what an offscreen frame shows. The small raster is stretched to its place once, not on
// every frame that shows it. Only the whole picture is kept in the cache; a second start
// reads it for its first frame, with no stand-in.
TEST_F(RasterTest, AWindowsFirstFrameDrawsABigPictureFromASmallRasterUntilItIsWhole) {
  WriteHeavyArt("heavy");
  WriteScene("W", R"({"camera": {"background": [0, 0, 0]}, "objects": [
    {"name": "back", "scale": [5, 5, 1], "sprite": {"path": "texture/heavy"}}]})");
  auto& offscreen = Make(true);
  offscreen.SetScreenSize(720, 400);  // the picture 800 x 400, its 720 x 400 on the screen
  ASSERT_TRUE(offscreen.StartWith("W"));
  offscreen.Run(1);
  EXPECT_EQ(Stats().rasterised, 1);  // offscreen frames wait for their art: no stand-in
  const engine::ImageRGB whole = engine_->renderer()->Capture();
  EndRun();
  fs::remove_all(scratch_ / "cache");

  auto& e = StartInWindow("W", 720, 400);
  e.Run(1);
  EXPECT_GT(At(e.renderer()->Capture(), 360, 200).g, 150) << "the first frame shows the picture";
  EXPECT_EQ(Stats().stretched, 1) << "the small raster stretched to its place";
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Stats().rasterised < 2 && std::chrono::steady_clock::now() < give_up) {
    // A frame that draws it again, as a frame where something moves over it would.
    e.renderer()->Invalidate(false);
    e.Run(1);
  }
  ASSERT_EQ(Stats().rasterised, 2) << "a small raster stood in, then the whole picture came";
  EXPECT_EQ(Stats().stretched, 1) << "the small raster stretched to its place once, for every frame it showed";
  e.Run(1);
  EXPECT_EQ(e.renderer()->Capture().pixels, whole.pixels);
  EndRun();
  EXPECT_EQ(CacheFiles().size(), 1u);

  StartInWindow("W", 720, 400).Run(1);
  EXPECT_EQ(Stats().rasterised, 0);
  EXPECT_EQ(Stats().cache_reads, 1);
  EXPECT_EQ(engine_->renderer()->Capture().pixels, whole.pixels);
}

// A picture bigger than a frame's share of the helpers' pixels goes into its texture a strip
// a frame, and shows once it is all there.
TEST_F(RasterTest, AWindowsFrameTakesInABigPictureAStripAtATime) {
  WriteArt("disc", kDisc);
  WriteScene("W", R"({"camera": {"background": [0, 0, 0]}, "objects": [
    {"name": "big", "scale": 0, "sprite": {"path": "texture/disc"}}]})");
  // 1600 x 900, 90 pixels a world unit: the disc at 14 units is some 1260 pixels across.
  auto& e = StartInWindow("W", 1600, 900);
  e.Run(1);
  Find("big")->SetLocalScale({14, 14, 1});
  long most = 0, frames = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Stats().rasterised + Stats().cache_reads == 0 && std::chrono::steady_clock::now() < give_up) {
    const long taken = Stats().taken_pixels;
    e.Run(1);
    most = std::max(most, Stats().taken_pixels - taken);
    frames += Stats().taken_pixels > taken;
  }
  ASSERT_EQ(Stats().rasterised, 1);
  EXPECT_GT(Stats().taken_pixels, 1L << 20);
  EXPECT_LE(most, 1L << 20);
  EXPECT_GE(frames, 2);
  e.Run(1);
  EXPECT_GT(At(e.renderer()->Capture(), 800, 450).g, 150) << "the disc is drawn once it has come in";
}

TEST_F(RasterTest, AWindowsSceneLoadHoldsItsBarBackUntilTheArtOfTheFirstFrameIsMade) {
  WriteHeavyArt("heavy");
  WriteScene("From", R"({"objects": []})");
  WriteScene("To", R"({"objects": [{"name": "pop", "scale": 2, "sprite": {"path": "texture/heavy"}}]})");
  auto& e = StartInWindow("From");
  e.Run(1);
  engine::SceneLoad* load = e.LoadSceneAsync("To");
  int making = 0;
  // Frames as fast as they come, for as long as the art may take on a loaded machine.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < give_up) {
    e.Run(1);
    if (scene().name() != "From") break;
    if (e.renderer()->prepared_under_way() > 0) {
      ++making;
      EXPECT_LT(load->progress(), 0.9f);
    }
  }
  EXPECT_GT(making, 0) << "the frames went on while the art was made";
  ASSERT_EQ(scene().name(), "To");
  EXPECT_EQ(Stats().rasterised, 1);  // during the load, not at the switch
  e.Run(1);
  EXPECT_EQ(Stats().rasterised, 1);
}

// The pictures of the scene left behind go at the new scene's first frame, rather than lie
// beside its own for a second; what both draw stays.
TEST_F(RasterTest, TheLastScenesPicturesGoAtTheFirstFrameOfTheNext) {
  WriteArt("disc", kDisc);
  WriteArt("other", kDisc);
  WriteScene("From", R"({"objects": [{"name": "a", "sprite": {"path": "texture/disc"}},
                                      {"name": "b", "sprite": {"path": "texture/other"}}]})");
  WriteScene("To", R"({"objects": [{"name": "a", "sprite": {"path": "texture/disc"}}]})");
  auto& e = Start("From");
  e.Run(2);
  ASSERT_EQ(Stats().textures, 2);
  engine::SceneLoad* load = e.LoadSceneAsync("To");
  for (int i = 0; i < 20 && scene().name() != "To"; ++i) e.Run(1);
  ASSERT_EQ(scene().name(), "To");
  e.Run(1);
  EXPECT_EQ(Stats().textures, 1);
  EXPECT_EQ(Stats().texture_bytes, 18 * 18 * 4);
  EXPECT_TRUE(load->isDone());
}

// The file of art the new scene does not show goes with the last scene's pictures, so that
// a long run does not keep all the art it has ever shown; shown again, its picture is made
// from the file read on a helper, not on the frame, and is the same.
TEST_F(RasterTest, TheFileOfArtNoLongerShownGoesAndAHelperReadsItWhenItShowsAgain) {
  WriteArt("disc", kDisc);
  WriteArt("other", std::string(kDisc).replace(std::string(kDisc).find("#20c040"), 7, "#c02040"));
  const std::string a = R"({"name": "a", "sprite": {"path": "texture/disc"}})";
  WriteScene("From", R"({"objects": [)" + a +
                         R"(, {"name": "b", "position": [4, 0, 0], "sprite": {"path": "texture/other"}}]})");
  WriteScene("To", R"({"objects": [)" + a +
                       R"(, {"name": "b", "position": [4, 0, 0], "scale": 0, "sprite": {"path": "texture/other"}}]})");
  auto& e = Start("From");
  e.Run(2);
  const engine::ImageRGB both = engine_->renderer()->Capture();
  const size_t held = e.resources().held_bytes();
  e.LoadSceneAsync("To");
  for (int i = 0; i < 20 && scene().name() != "To"; ++i) e.Run(1);
  ASSERT_EQ(scene().name(), "To");
  EXPECT_TRUE(e.resources().Holds("texture/disc"));
  EXPECT_FALSE(e.resources().Holds("texture/other"));
  EXPECT_LT(e.resources().held_bytes(), held);

  // Not in the cache either: it is rasterised from its file.
  engine_->renderer()->raster_cache()->Flush();
  fs::remove_all(scratch_ / "cache");
  const long rasterised = Stats().rasterised;
  Find("b")->SetLocalScale({1, 1, 1});
  e.Run(2);
  EXPECT_EQ(Stats().rasterised, rasterised + 1);
  EXPECT_FALSE(e.resources().Holds("texture/other")) << "the frame read no file";
  EXPECT_EQ(engine_->renderer()->Capture().pixels, both.pixels);
}

TEST_F(RasterTest, AFontGoesWithTheLastScenesPicturesOrWhenNothingHasAskedForItForAWhile) {
  WriteScene("From", R"({"objects": [{"name": "small", "text": {"text": "12", "font_size": 40}},
                                      {"name": "big", "text": {"text": "34", "font_size": 80}}]})");
  WriteScene("To", R"({"objects": [{"name": "big", "text": {"text": "56", "font_size": 80}}]})");
  auto& e = Start("From");
  e.Run(2);
  ASSERT_EQ(Stats().fonts, 2);
  e.LoadSceneAsync("To");
  for (int i = 0; i < 20 && scene().name() != "To"; ++i) e.Run(1);
  ASSERT_EQ(scene().name(), "To");
  EXPECT_EQ(Stats().fonts, 1);  // at its first frame
  // Hidden, its label is not asked for: its font stays ten seconds, then goes; shown again,
  // the label is drawn as it was.
  const engine::ImageRGB shown = engine_->renderer()->Capture();
  Find("big")->SetLocalScale({0, 0, 0});
  e.Run(599);
  EXPECT_EQ(Stats().fonts, 1);
  e.Run(2);
  EXPECT_EQ(Stats().fonts, 0);
  Find("big")->SetLocalScale({1, 1, 1});
  e.Run(2);
  EXPECT_EQ(Stats().fonts, 1);
  EXPECT_EQ(engine_->renderer()->Capture().pixels, shown.pixels);
}

// The pictures of a small screen, and a big one on a bigger screen, which an offscreen
// frame makes straight into its texture (read from the cache or rasterised).
struct CacheCase {
  const char* what;
  int w, h;
  float scale;  // of the first disc: 100 pixels of art a world unit
};
constexpr CacheCase kCacheCases[] = {
    {"small pictures", 320, 180, 1},
    {"a big picture", 960, 540, 10},
};

std::string Discs(float scale, bool second) {
  const std::string a =
      R"({"name": "a", "scale": )" + std::to_string(scale) + R"(, "sprite": {"path": "texture/disc"}})";
  const std::string b = R"({"name": "b", "position": [4, 0, 0], "scale": )" + std::to_string(scale / 2) +
                        R"(, "sprite": {"path": "texture/disc"}})";
  return R"({"objects": [)" + a + (second ? ", " + b : "") + "]}";
}

TEST_F(RasterTest, ASecondRunReadsThePixelsItRasterisedBefore) {
  for (const CacheCase& c : kCacheCases) {
    fs::remove_all(scratch_ / "cache");
    WriteArt("disc", kDisc);
    WriteScene("S", Discs(c.scale, true));
    Start("S", c.w, c.h).Run(2);
    EXPECT_EQ(Stats().rasterised, 2) << c.what;
    engine::ImageRGB first = engine_->renderer()->Capture();
    EndRun();
    ASSERT_EQ(CacheFiles().size(), 2u) << c.what;

    Start("S", c.w, c.h).Run(2);
    EXPECT_EQ(Stats().rasterised, 0) << c.what;
    EXPECT_EQ(Stats().cache_reads, 2) << c.what;
    EXPECT_EQ(engine_->renderer()->Capture().pixels, first.pixels) << c.what;
    EndRun();

    // Other art under the same name is other content: rasterised anew.
    WriteArt("disc", std::string(kDisc).replace(std::string(kDisc).find("#20c040"), 7, "#c02040"));
    Start("S", c.w, c.h).Run(2);
    EXPECT_EQ(Stats().rasterised, 2) << c.what;
    EXPECT_GT(At(engine_->renderer()->Capture(), c.w / 2, c.h / 2).r, 150) << c.what;
    EndRun();
  }
}

TEST_F(RasterTest, ADamagedCacheEntryIsAMissAndIsWrittenAgain) {
  for (const CacheCase& c : kCacheCases) {
    fs::remove_all(scratch_ / "cache");
    WriteArt("disc", kDisc);
    WriteScene("S", Discs(c.scale, false));
    Start("S", c.w, c.h).Run(2);
    engine::ImageRGB good = engine_->renderer()->Capture();
    EndRun();
    ASSERT_EQ(CacheFiles().size(), 1u) << c.what;
    const fs::path entry = CacheFiles()[0];
    std::ifstream in(entry, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Damage {
      const char* what;
      std::string bytes;
    };
    std::string flipped = whole, header = whole, longer = whole + "x";
    flipped[whole.size() / 2] ^= 0x10;
    header[0] = 'X';
    const Damage damages[] = {
        {"cut short", whole.substr(0, whole.size() - 7)},
        {"a pixel changed", flipped},
        {"not an entry", header},
        {"bytes after the pixels", longer},
        {"empty", ""},
    };
    for (const Damage& d : damages) {
      std::ofstream(entry, std::ios::binary | std::ios::trunc) << d.bytes;
      Start("S", c.w, c.h).Run(2);
      EXPECT_EQ(Stats().cache_reads, 0) << c.what << ", " << d.what;
      EXPECT_EQ(Stats().rasterised, 1) << c.what << ", " << d.what;
      EXPECT_EQ(engine_->renderer()->Capture().pixels, good.pixels) << c.what << ", " << d.what;
      EndRun();
      // Written again, whole: the next run reads it.
      std::ifstream again(entry, std::ios::binary);
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), whole)
          << c.what << ", " << d.what;
    }
  }
}

TEST_F(RasterTest, TheCacheNamesTheEntriesARunReadOrKeptOnceEachAndNoOthers) {
  // The page reads the entries named before its next start and the rest after its first
  // frame: a run's names are its own entries, not the folder's.
  auto names = [&] {
    std::vector<std::string> out = engine_->renderer()->raster_cache()->Used();
    std::sort(out.begin(), out.end());
    return out;
  };
  auto files = [&] {
    std::vector<std::string> out;
    for (const fs::path& f : CacheFiles()) out.push_back(f.filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  WriteArt("disc", kDisc);
  WriteScene("S", R"({"objects": [{"name": "a", "sprite": {"path": "texture/disc"}},
                                   {"name": "b", "position": [4, 0, 0], "scale": 0.5, "sprite": {"path": "texture/disc"}}]})");
  Start("S").Run(2);
  EndRun();
  const std::vector<std::string> disc = files();
  ASSERT_EQ(disc.size(), 2u);

  struct Case {
    const char* what;
    const char* scene;
    size_t more_files;  // entries the run adds to the folder
    bool reads_discs;
  };
  const Case cases[] = {
      {"kept, then read", "S", 0, true},
      {"another scene's art", "T", 1, false},
      {"a damaged entry kept again", "S", 0, true},
  };
  WriteArt("square", std::string(kDisc).replace(std::string(kDisc).find("circle"), 6, "ellipse rx=\"40\" ry=\"20\""));
  WriteScene("T", R"({"objects": [{"name": "c", "sprite": {"path": "texture/square"}}]})");
  for (const Case& c : cases) {
    const std::vector<std::string> before = files();
    if (std::string(c.what).find("damaged") != std::string::npos)
      std::ofstream(scratch_ / "cache" / "raster" / disc[0], std::ios::trunc) << "cut";
    Start(c.scene).Run(3);
    std::vector<std::string> used = names();
    EndRun();
    EXPECT_EQ(files().size(), before.size() + c.more_files) << c.what;
    if (c.reads_discs) {
      EXPECT_EQ(used, disc) << c.what;
    } else {
      ASSERT_EQ(used.size(), 1u) << c.what;
      EXPECT_EQ(std::count(disc.begin(), disc.end(), used[0]), 0) << c.what;
      EXPECT_TRUE(fs::exists(scratch_ / "cache" / "raster" / used[0])) << c.what;
    }
  }
}

}  // namespace
