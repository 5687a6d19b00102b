// Our own 1:1 copies on the software renderer, blended and plain, give the very bytes
// SDL's copy gives: the same picture drawn by SDL_RenderCopyF on one screen and by
// CopyOneToOne on a twin, over the same pixels, through the same viewport and clip
// rectangle.
#include "engine/pixel_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::BlendRule;
using engine::CopyRule;

// A linear congruential generator, wrapping modulo 2 to the 32. The seed is taken by reference and
// moves on with each call, so a run repeats exactly. Callers that need fewer bits shift down the
// high ones, as the low bits of such a generator repeat after short periods.
uint32_t Next(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed;
}

// Pictures' alphas: the edges 0, 1, 254 and 255 among every other value, in runs (as art
// has them: clear, opaque and soft edges side by side) and scattered.
enum class Alphas { Edges, Every, Runs, Clear, Opaque };

// The caller frees the surface. The seed is a copy, so the caller's own does not advance with the
// pixels drawn here.
SDL_Surface* Picture(int w, int h, Alphas alphas, uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // The top two bits of a number pick one of these four.
  const uint32_t edges[] = {0, 1, 254, 255};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = y * w + x;
      uint32_t a = 0;
      switch (alphas) {
        case Alphas::Edges: a = edges[Next(seed) >> 30]; break;
        // Alphas count up along the rows and wrap after 255, so a picture needs at least 256
        // pixels to hold them all; 64 x 40 holds each ten times.
        case Alphas::Every: a = static_cast<uint32_t>(i) & 0xff; break;
        // Blocks of 5 x 3 pixels cycle through clear, opaque and random along the diagonals. At x
        // 7, y 4 the sum is 1 + 1 = 2, a random alpha; at x 5, y 0 it is 1, opaque.
        case Alphas::Runs: a = (x / 5 + y / 3) % 3 == 0 ? 0 : (x / 5 + y / 3) % 3 == 1 ? 255 : Next(seed) >> 24; break;
        case Alphas::Clear: a = 0; break;
        case Alphas::Opaque: a = 255; break;
      }
      // Rows are found by pitch, in bytes, not by width. The shift by 8 leaves the top byte free
      // for the alpha, and clear pixels get random colours too, so a copy that let them through
      // would show.
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = (a << 24) | (Next(seed) >> 8);
    }
  return s;
}

// A screen of noise (its alpha bytes too, which the blend writes) with a software renderer.
struct Screen {
  // Owned by the Screen, as the renderer is: a copied Screen would free both twice, so the tests
  // pass pointers.
  SDL_Surface* pixels;
  SDL_Renderer* renderer;
  // The seed is taken by value, so two Screens built from the same size, format and seed start
  // with identical pixels.
  Screen(int w, int h, uint32_t format, uint32_t seed) {
    pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels->pixels) + y * pixels->pitch)[x] = Next(seed);
    renderer = SDL_CreateSoftwareRenderer(pixels);
  }
  ~Screen() {
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(pixels);
  }
  // The texture belongs to this Screen's renderer and cannot be drawn by its twin's. Streaming
  // access is what lets its pixels be locked and read. The caller destroys it before the Screen
  // goes.
  SDL_Texture* Texture(SDL_Surface* picture, SDL_BlendMode mode = SDL_BLENDMODE_BLEND) const {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
    SDL_UpdateTexture(t, nullptr, picture->pixels, picture->pitch);
    SDL_SetTextureBlendMode(t, mode);
    return t;
  }
  std::vector<uint8_t> Bytes() {
    // SDL queues its drawing; without the flush the surface could still hold the pixels from
    // before the last copy.
    SDL_RenderFlush(renderer);
    const auto* p = static_cast<const uint8_t*>(pixels->pixels);
    return {p, p + static_cast<size_t>(pixels->pitch) * pixels->h};
  }
};

// Fields left as {} are zero, and the test turns those into SDL's null or into the default size.
struct Case {
  // Also read by the test: a name containing "stretched" marks a case that CopyOneToOne must
  // refuse.
  const char* what;
  uint32_t format;  // the screen's
  int w, h;         // the picture's
  Alphas alphas;
  SDL_Rect part;            // w 0: all of it
  SDL_FRect dst;            // w, h 0: the part's size
  SDL_Rect viewport, clip;  // w 0: none
};

// Neither side is a multiple of four: 97 is 24 fours and one over.
constexpr int kScreenW = 97, kScreenH = 61;

TEST(PixelBlend, OurCopyIsSdlsCopyToTheByte) {
  // No subsystem is needed, as a software renderer on a surface opens no window.
  ASSERT_EQ(SDL_Init(0), 0);
  constexpr uint32_t kArgb = SDL_PIXELFORMAT_ARGB8888, kRgb = SDL_PIXELFORMAT_RGB888;
  // Cases that draw nothing, such as a picture 20 wide at x -25, still expect CopyOneToOne to
  // return true: having nothing to draw is not a refusal.
  const Case cases[] = {
      {"edge alphas, inside", kArgb, 31, 17, Alphas::Edges, {}, {10, 9}, {}, {}},
      {"every alpha, a window's pixels", kRgb, 64, 40, Alphas::Every, {}, {3, 5}, {}, {}},
      {"runs of clear, opaque and soft", kArgb, 45, 30, Alphas::Runs, {}, {20, 12}, {}, {}},
      {"all clear", kRgb, 16, 16, Alphas::Clear, {}, {4, 4}, {}, {}},
      {"all opaque", kArgb, 16, 16, Alphas::Opaque, {}, {4, 4}, {}, {}},
      {"widths not in fours", kArgb, 7, 5, Alphas::Edges, {}, {1, 1}, {}, {}},
      {"one pixel", kRgb, 1, 1, Alphas::Every, {}, {96, 60}, {}, {}},
      {"off the left and top", kArgb, 40, 30, Alphas::Runs, {}, {-13, -7}, {}, {}},
      {"off the right and bottom", kRgb, 40, 30, Alphas::Edges, {}, {80, 50}, {}, {}},
      {"wider and taller than the screen", kArgb, 130, 90, Alphas::Every, {}, {-17, -11}, {}, {}},
      {"wholly off", kArgb, 20, 20, Alphas::Edges, {}, {-25, 70}, {}, {}},
      {"between pixels (taken toward zero)", kArgb, 20, 12, Alphas::Every, {}, {10.7f, 3.4f, 20.9f, 12.5f}, {}, {}},
      {"between pixels, left of zero", kRgb, 20, 12, Alphas::Every, {}, {-3.6f, -0.5f, 20.2f, 12.2f}, {}, {}},
      {"a part (the bands beside an opaque middle)", kArgb, 50, 40, Alphas::Runs, {0, 12, 9, 20}, {30, 20}, {}, {}},
      {"a part reaching past the picture", kArgb, 30, 20, Alphas::Edges, {20, 10, 20, 20}, {5, 5, 10, 10}, {}, {}},
      {"a part reaching past the picture, stretched", kRgb, 30, 20, Alphas::Every, {20, 10, 20, 20}, {5, 5}, {}, {}},
      {"a clip rectangle", kArgb, 60, 40, Alphas::Every, {}, {5, 5}, {}, {20, 15, 33, 21}},
      {"a clip rectangle past the screen", kRgb, 60, 40, Alphas::Runs, {}, {40, 30}, {}, {50, 40, 80, 80}},
      {"a clip rectangle the picture misses", kArgb, 20, 20, Alphas::Edges, {}, {0, 0}, {}, {60, 40, 10, 10}},
      {"a band's viewport", kRgb, 50, 30, Alphas::Every, {}, {-5, -8}, {0, 9, kScreenW, 43}, {}},
      {"a viewport and a clip in it", kArgb, 50, 30, Alphas::Runs, {}, {10, 4}, {6, 9, 80, 43}, {2, 3, 30, 60}},
  };
  uint32_t seed = 7;
  for (const SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode == SDL_BLENDMODE_BLEND ? ", blended" : ", copied"));
      SDL_Surface* picture = Picture(c.w, c.h, c.alphas, Next(seed));
      // Drawn once and used for both screens, so any difference at the end comes from the copying.
      const uint32_t screen_seed = Next(seed);
      Screen theirs(kScreenW, kScreenH, c.format, screen_seed), ours(kScreenW, kScreenH, c.format, screen_seed);
      const BlendRule blend = engine::FindBlendRule(c.format);
      const CopyRule copy = engine::FindCopyRule(c.format);
      // A rule of None would make CopyOneToOne refuse, so the test stops here with the reason.
      ASSERT_NE(blend, BlendRule::None) << "SDL's blend follows neither rule on this machine";
      ASSERT_NE(copy, CopyRule::None) << "SDL's copy follows neither rule on this machine";
      const SDL_Rect* part = c.part.w ? &c.part : nullptr;
      SDL_FRect dst = c.dst;
      // The size comes from the part as given, before it is cut to the picture.
      if (dst.w == 0) {
        dst.w = static_cast<float>(part ? part->w : c.w);
        dst.h = static_cast<float>(part ? part->h : c.h);
      }
      for (Screen* s : {&theirs, &ours}) {
        // SDL takes the clip rectangle relative to the viewport: a clip at 2, 3 in a viewport at
        // 6, 9 starts at the screen's 8, 12.
        if (c.viewport.w) SDL_RenderSetViewport(s->renderer, &c.viewport);
        if (c.clip.w) SDL_RenderSetClipRect(s->renderer, &c.clip);
      }
      SDL_Texture* t = theirs.Texture(picture, mode);
      SDL_Texture* u = ours.Texture(picture, mode);
      ASSERT_EQ(SDL_RenderCopyF(theirs.renderer, t, part, &dst), 0);
      // A part reaching past the picture is cut to it first: what is left of it may no
      // longer be dst's size, and SDL stretches it.
      const bool stretched = std::strstr(c.what, "stretched") != nullptr;
      // Part {20, 10, 20, 20} of a 30 x 20 picture is cut to 10 x 10. With a dst of 10 x 10 it is
      // still one to one; with the default dst of 20 x 20 it is a stretch and must return false.
      EXPECT_EQ(engine::CopyOneToOne(ours.renderer, ours.pixels, blend, copy, u, part, dst), !stretched);
      // After a refusal the caller draws with SDL, and the screens must then match like the
      // others.
      if (stretched) SDL_RenderCopyF(ours.renderer, u, part, &dst);
      const std::vector<uint8_t> a = theirs.Bytes(), b = ours.Bytes();
      ASSERT_EQ(a.size(), b.size());
      size_t first = 0;
      while (first < a.size() && a[first] == b[first]) ++first;
      // Four bytes a pixel, and rows of kScreenW: byte 400 is pixel 100, which is x 3, y 1.
      EXPECT_EQ(first, a.size()) << "first differing byte at pixel " << first / 4 % kScreenW << ", "
                                 << first / 4 / kScreenW;
      SDL_DestroyTexture(t);
      SDL_DestroyTexture(u);
      SDL_FreeSurface(picture);
    }
}

// A dim: a band of one colour copied down the screen, blended as one colour by our loop.
TEST(PixelBlend, ABandOfOneColourBlendedAsThatColourIsSdlsBlendToTheByte) {
  ASSERT_EQ(SDL_Init(0), 0);
  struct Dim {
    const char* what;
    uint32_t format;
    SDL_FRect dst;            // the band's place; its size is the band's
    SDL_Rect viewport, clip;  // w 0: none
  };
  // The band is 97 x 7. At y -4 its last three rows show. In the third case it lies on the
  // viewport's rows 20 to 26 and the clip ends after row 24, so five rows show.
  const Dim dims[] = {
      {"over the screen's width, a window's pixels", SDL_PIXELFORMAT_RGB888, {0, 10}, {}, {}},
      {"off the top, with alpha", SDL_PIXELFORMAT_ARGB8888, {0, -4}, {}, {}},
      {"cut by a clip rectangle in a band's viewport",
       SDL_PIXELFORMAT_ARGB8888,
       {0, 20},
       {0, 9, kScreenW, 43},
       {3, 5, 50, 20}},
  };
  uint32_t seed = 11;
  // The alphas a dim has, the edges among them, and the two that draw nothing or all.
  for (const uint32_t alpha : {0u, 1u, 2u, 77u, 128u, 200u, 254u, 255u})
    for (const Dim& d : dims) {
      SCOPED_TRACE(std::string(d.what) + ", alpha " + std::to_string(alpha));
      const uint32_t colour = (alpha << 24) | (Next(seed) >> 8);
      SDL_Surface* band = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, 7, 32, SDL_PIXELFORMAT_ARGB8888);
      // The band has the same ARGB layout as the colour, so every pixel holds exactly the value
      // handed to CopyOneToOne below.
      SDL_FillRect(band, nullptr, colour);
      const uint32_t screen_seed = Next(seed);
      Screen theirs(kScreenW, kScreenH, d.format, screen_seed), ours(kScreenW, kScreenH, d.format, screen_seed);
      for (Screen* s : {&theirs, &ours}) {
        if (d.viewport.w) SDL_RenderSetViewport(s->renderer, &d.viewport);
        if (d.clip.w) SDL_RenderSetClipRect(s->renderer, &d.clip);
      }
      SDL_Texture* t = theirs.Texture(band);
      SDL_Texture* u = ours.Texture(band);
      const SDL_FRect dst{d.dst.x, d.dst.y, static_cast<float>(band->w), static_cast<float>(band->h)};
      ASSERT_EQ(SDL_RenderCopyF(theirs.renderer, t, nullptr, &dst), 0);
      // The last argument states that the whole texture is this one colour. It must be true of the
      // texture, since SDL's side of the comparison reads the band's real pixels.
      EXPECT_TRUE(engine::CopyOneToOne(ours.renderer, ours.pixels, engine::FindBlendRule(d.format),
                                       engine::FindCopyRule(d.format), u, nullptr, dst, colour));
      EXPECT_EQ(theirs.Bytes(), ours.Bytes());
      SDL_DestroyTexture(t);
      SDL_DestroyTexture(u);
      SDL_FreeSurface(band);
    }
}

// What SDL must still draw itself is left to it, the screen untouched.
TEST(PixelBlend, StretchesTintsAndOtherTexturesAreLeftToSdl) {
  ASSERT_EQ(SDL_Init(0), 0);
  SDL_Surface* picture = Picture(20, 10, Alphas::Every, 3);
  Screen screen(40, 30, SDL_PIXELFORMAT_ARGB8888, 5);
  const BlendRule blend = engine::FindBlendRule(SDL_PIXELFORMAT_ARGB8888);
  const CopyRule copy = engine::FindCopyRule(SDL_PIXELFORMAT_ARGB8888);
  // One snapshot serves all the rows: nothing may draw on this screen, so a stray pixel would fail
  // the later comparisons too.
  const std::vector<uint8_t> before = screen.Bytes();
  // The picture's own size, so that rows using it can be refused only for their texture.
  const SDL_FRect at{2, 3, 20, 10};
  struct Refusal {
    const char* what;
    // Makes the texture when its row is reached; the loop then destroys it.
    std::function<SDL_Texture*()> texture;
    SDL_FRect dst;
  };
  // A modulation of 255 changes nothing, so each row tests one cause alone: red at 200 with full
  // alpha, or alpha at 254, the smallest fade there is.
  auto tinted = [&](uint8_t r, uint8_t a) {
    SDL_Texture* t = screen.Texture(picture);
    SDL_SetTextureColorMod(t, r, 255, 255);
    SDL_SetTextureAlphaMod(t, a);
    return t;
  };
  const Refusal refusals[] = {
      {"stretched", [&] { return screen.Texture(picture); }, {2, 3, 21, 10}},
      {"tinted", [&] { return tinted(200, 255); }, at},
      {"faded", [&] { return tinted(255, 254); }, at},
      {"added, not blended", [&] { return screen.Texture(picture, SDL_BLENDMODE_ADD); }, at},
      {"a static texture (pixels out of reach)", [&] { return SDL_CreateTextureFromSurface(screen.renderer, picture); },
       at},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    SDL_Texture* t = r.texture();
    // Both halves matter: false tells the caller to draw with SDL, and a partly drawn screen would
    // then be blended twice.
    EXPECT_FALSE(engine::CopyOneToOne(screen.renderer, screen.pixels, blend, copy, t, nullptr, r.dst));
    EXPECT_EQ(screen.Bytes(), before);
    SDL_DestroyTexture(t);
  }
  // Where SDL follows neither rule, it blends and copies itself.
  for (const SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
    SDL_Texture* t = screen.Texture(picture, mode);
    // The texture and place are ones that could be copied one to one, which leaves the missing
    // rules as the reason to refuse.
    EXPECT_FALSE(engine::CopyOneToOne(screen.renderer, screen.pixels, BlendRule::None, CopyRule::None, t, nullptr, at));
    SDL_DestroyTexture(t);
  }
  // The lambdas above hold the picture by reference, so it is freed only after the last texture is
  // made.
  SDL_FreeSurface(picture);
}

}  // namespace
