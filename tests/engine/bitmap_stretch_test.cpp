// Our own linear stretch gives the very bytes SDL's gives: the same picture stretched by
// SDL_SoftStretchLinear and by StretchLinear, up and down, by odd factors and to the
// screen sizes a menu's shade is spread over.
#include "engine/bitmap_stretch.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using engine::StretchRule;

SDL_Surface* Noise(int w, int h, uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* p = static_cast<uint32_t*>(s->pixels);
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Runs of the extremes among the noise: where a rounding parts from another.
    p[i] = i % 7 < 2 ? (i % 2 ? 0xffffffffu : 0u) : seed;
  }
  return s;
}

SDL_Surface* Shade() {
  SDL_Surface* png = IMG_Load((std::string(SLINGHOOPS_ASSETS) + "/texture/menu_shade.png").c_str());
  if (!png) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(png);
  return s;
}

TEST(BitmapStretch, GivesSdlsBytes) {
  const StretchRule rule = engine::FindStretchRule();
  ASSERT_NE(rule, StretchRule::None) << "SDL's linear stretch follows neither rule";
  struct Case {
    const char* what;
    int w, h;  // the picture's, 0: the shade's
    int to_w, to_h;
  } cases[] = {
      {"the shade over a phone's screen", 0, 0, 2402, 1082},
      {"the shade over a desktop window", 0, 0, 1280, 720},
      {"up by odd factors", 13, 7, 97, 61},
      {"down", 61, 43, 17, 9},
      {"one way up, one down", 9, 40, 50, 3},
      {"two by two to one pixel", 2, 2, 1, 1},
      {"to its own size", 11, 5, 11, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* from = c.w ? Noise(c.w, c.h, static_cast<uint32_t>(c.w * 31 + c.h)) : Shade();
    ASSERT_NE(from, nullptr);
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, c.to_w, c.to_h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, c.to_w, c.to_h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, sdl, nullptr), 0) << SDL_GetError();
    ASSERT_TRUE(engine::StretchLinear(from, ours, rule));
    int differ = 0;
    for (int y = 0; y < c.to_h; ++y)
      for (int x = 0; x < c.to_w; ++x)
        differ += static_cast<uint32_t*>(sdl->pixels)[y * sdl->pitch / 4 + x] !=
                  static_cast<uint32_t*>(ours->pixels)[y * ours->pitch / 4 + x];
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(from);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(ours);
  }
}

// Of SDL's two rules only the one of this machine's SDL can be compared with it: the
// other is held to the bytes it gave when it was checked against SDL where SDL follows
// it (the page, whose SDL stretches without SSE2), as digests of the stretched pixels.
TEST(BitmapStretch, EachRuleKeepsTheBytesItWasCheckedFor) {
  auto digest = [](const SDL_Surface* s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < 4 * s->w; ++x)
        h = (h ^ static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x]) * 0x100000001b3ull;
    return h;
  };
  struct Case {
    const char* what;
    int w, h;  // the picture's, 0: the shade's
    int to_w, to_h;
    uint64_t rounded, unrounded;
  } cases[] = {
      {"the shade over a phone's screen", 0, 0, 2402, 1082, 0xd150a12694a37874ull, 0xacceff0d9b242bf9ull},
      {"up by odd factors", 13, 7, 97, 61, 0x786a3fa3968bd2e1ull, 0x8decc986c4fd8af4ull},
      {"down", 61, 43, 17, 9, 0xa792bd0e5296e751ull, 0x3d718b3ed04a571cull},
      {"one way up, one down", 9, 40, 50, 3, 0xfaa01ea2305a15a5ull, 0x07bf32b53b7fb601ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* from = c.w ? Noise(c.w, c.h, static_cast<uint32_t>(c.w * 31 + c.h)) : Shade();
    ASSERT_NE(from, nullptr);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, c.to_w, c.to_h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(engine::StretchLinear(from, to, StretchRule::Rounded));
    EXPECT_EQ(digest(to), c.rounded);
    ASSERT_TRUE(engine::StretchLinear(from, to, StretchRule::Unrounded));
    EXPECT_EQ(digest(to), c.unrounded);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
  }
}

TEST(BitmapStretch, LeavesToSdlWhatItDoesNotTake) {
  SDL_Surface* thin = Noise(1, 5, 3);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* fine = Noise(4, 4, 5);
  EXPECT_FALSE(engine::StretchLinear(thin, to, StretchRule::Rounded));  // one column: nothing to blend between
  EXPECT_FALSE(engine::StretchLinear(fine, other, StretchRule::Rounded));
  EXPECT_FALSE(engine::StretchLinear(fine, to, StretchRule::None));
  EXPECT_TRUE(engine::StretchLinear(fine, to, StretchRule::Rounded));
  for (SDL_Surface* s : {thin, to, other, fine}) SDL_FreeSurface(s);
}

}  // namespace
