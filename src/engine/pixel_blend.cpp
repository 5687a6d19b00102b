/*
 * Blends and copies 32-bit pixels with the arithmetic of SDL's own blits, chosen by trial.
 * FindBlendRule and FindCopyRule run each candidate rule against a real SDL blit through
 * SdlAgrees, and the rule they return is the kind CopyOneToOne takes. That function checks that
 * the copy is one it can do, flushes the renderer, clips, then writes straight into the screen
 * surface through BlendPixels, BlendColour or CopyPixels. The SSE2 rows must match Shifted byte
 * for byte, as it finishes the pixels left over after the groups of four.
 */
#include "engine/pixel_blend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// Alpha 0 and 255 are answered apart because the shift divides by 256, not 255: a channel of 255
// would come out as 255 * 255 >> 8 = 254. Half-alpha red 0x80ff0000 over opaque blue 0xff0000ff
// gives red 127, blue 126 and alpha 127 + 126 = 253, so 0xfd7f007e.
uint32_t Shifted(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
    const uint32_t v = ((sc * (shift == 24 ? 255 : a)) >> 8) + ((dc * (255 - a)) >> 8);
    out |= (v > 255 ? 255 : v) << shift;
  }
  return out;
}

// Red and blue are blended side by side in one word, green alone; the words' arithmetic
// wraps as it does in SDL's blit, so the bytes come out the same.
uint32_t Stepped(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  const uint32_t s1 = s & 0xff00ff, d1 = d & 0xff00ff;
  // A source below the destination wraps the difference, and the mask throws away the borrowed
  // high bits: green 0 over 100 at alpha 128 leaves 50. Red's fraction bits fall into the gap
  // above blue, where the mask removes them too.
  const uint32_t rb = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
  const uint32_t sg = s & 0xff00, dg = d & 0xff00;
  const uint32_t g = (dg + ((sg - dg) * a >> 8)) & 0xff00;
  const uint32_t da = a + ((d >> 24) * (a ^ 0xff) >> 8);
  const uint32_t blended = rb | g | (da << 24);
  // Both ends bypass the formula, whose >> 8 falls short at full alpha: 200 over 100 would give
  // 100 + (100 * 255 >> 8) = 199.
  return a == 0 ? d : a == 255 ? s : blended;
}

void ShiftedRow(const uint32_t* src, uint32_t* dst, int w) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i low_bytes = _mm_set1_epi16(0xff);
  // Or-ing this into the spread alpha makes the alpha channel's multiplier 255, the vector form of
  // Shifted's `shift == 24` case.
  const __m128i alpha_lane = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
  const __m128i opaque = _mm_set1_epi32(0xff);
  for (; i + 4 <= w; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i a32 = _mm_srli_epi32(s, 24);
    const __m128i none = _mm_cmpeq_epi32(a32, zero), whole = _mm_cmpeq_epi32(a32, opaque);
    if (_mm_movemask_epi8(none) == 0xffff) continue;
    __m128i out;
    if (_mm_movemask_epi8(whole) == 0xffff) {
      out = s;
    } else {
      // Two pixels to a register, a channel to each 16-bit lane: B G R A B G R A.
      __m128i blended[2];
      for (int half = 0; half < 2; ++half) {
        const __m128i s16 = half ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
        const __m128i d16 = half ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
        // Copies a pixel's alpha into all four of its lanes, for the low pixel here and the high
        // one below.
        __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        // The xor with 0xff gives 255 - a. Products reach at most 255 * 255 = 65025, so they fit a
        // 16-bit lane, and the logical shift treats them as unsigned.
        const __m128i sm = _mm_or_si128(a, alpha_lane), dm = _mm_xor_si128(a, low_bytes);
        blended[half] =
            _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sm), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, dm), 8));
      }
      out = _mm_packus_epi16(blended[0], blended[1]);
      // Shifted's early returns done by mask: a pixel with alpha 0 takes d, one with alpha 255
      // takes s, the rest keep the blend.
      out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(none, whole), out),
                         _mm_or_si128(_mm_and_si128(none, d), _mm_and_si128(whole, s)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  // Takes what the groups of four left: of 10 pixels, the last two; without SSE2, the whole row.
  for (; i < w; ++i) dst[i] = Shifted(src[i], dst[i]);
}

// A row blended under one colour: its own share of each channel is the same for every
// pixel, so only the screen's is multiplied.
void ShiftedColourRow(uint32_t colour, uint32_t* dst, int w) {
  int i = 0;
#if defined(__SSE2__)
  // Needs an alpha from 1 to 254, as the vector loop has no case for the ends; BlendColour deals
  // with those first. Black at alpha 128 has shares 0, 0, 0 and 127 and a rest of 127, so a colour
  // channel of 200 becomes 200 * 127 >> 8 = 99.
  const uint32_t a = colour >> 24;
  uint16_t own[4];
  for (int k = 0; k < 4; ++k) own[k] = static_cast<uint16_t>((((colour >> (8 * k)) & 0xff) * (k == 3 ? 255 : a)) >> 8);
  const __m128i zero = _mm_setzero_si128();
  const __m128i share =
      _mm_set_epi16(static_cast<int16_t>(own[3]), static_cast<int16_t>(own[2]), static_cast<int16_t>(own[1]),
                    static_cast<int16_t>(own[0]), static_cast<int16_t>(own[3]), static_cast<int16_t>(own[2]),
                    static_cast<int16_t>(own[1]), static_cast<int16_t>(own[0]));
  const __m128i rest = _mm_set1_epi16(static_cast<int16_t>(255 - a));
  for (; i + 4 <= w; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = _mm_add_epi16(share, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest), 8));
    const __m128i hi = _mm_add_epi16(share, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest), 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < w; ++i) dst[i] = Shifted(colour, dst[i]);
}

void SteppedRow(const uint32_t* src, uint32_t* dst, int w) {
  for (int i = 0; i < w; ++i) dst[i] = Stepped(src[i], dst[i]);
}

template <typename Pixel>
Pixel* Row(Pixel* p, int pitch, int y) {
  using Byte = std::conditional_t<std::is_const_v<Pixel>, const uint8_t, uint8_t>;
  // The pitch counts bytes, so the step is taken on a byte pointer that keeps the pixel's
  // constness.
  return reinterpret_cast<Pixel*>(reinterpret_cast<Byte*>(p) + static_cast<size_t>(y) * pitch);
}

}  // namespace

void BlendColour(BlendRule rule, uint32_t colour, uint32_t* dst, int dst_pitch, int w, int h) {
  const uint32_t a = colour >> 24;
  if (rule == BlendRule::None || a == 0) return;
  for (int y = 0; y < h; ++y) {
    uint32_t* d = Row(dst, dst_pitch, y);
    if (a == 255) std::fill(d, d + w, colour);
    else if (rule == BlendRule::Shifted) ShiftedColourRow(colour, d, w);
    else
      for (int i = 0; i < w; ++i) d[i] = Stepped(colour, d[i]);
  }
}

void BlendPixels(BlendRule rule, const uint32_t* src, int src_pitch, uint32_t* dst, int dst_pitch, int w, int h) {
  if (rule == BlendRule::None) return;
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = Row(src, src_pitch, y);
    uint32_t* d = Row(dst, dst_pitch, y);
    if (rule == BlendRule::Shifted) ShiftedRow(s, d, w);
    else SteppedRow(s, d, w);
  }
}

namespace {

// Whether SDL's blit of an ARGB8888 picture onto pixels of that format, in that mode, gives
// what ours gives, on every alpha over a spread of colours (the destination's own alpha
// byte included: SDL's blits write it too).
template <typename Ours>
bool SdlAgrees(uint32_t dst_format, SDL_BlendMode mode, Ours ours) {
  constexpr int kAlphas = 256, kColours = 8, kCount = kAlphas * kColours;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kCount, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kCount, 1, 32, dst_format);
  bool same = false;
  if (src && dst && dst->format->BytesPerPixel == 4 && SDL_SetSurfaceBlendMode(src, mode) == 0) {
    auto* s = static_cast<uint32_t*>(src->pixels);
    auto* d = static_cast<uint32_t*>(dst->pixels);
    uint32_t seed = 0x2545f491;
    // Each of the 256 alphas comes up 8 times with fresh pseudo-random colours. The fixed seed
    // makes every run test the same pixels.
    for (int i = 0; i < kCount; ++i) {
      seed = seed * 1664525u + 1013904223u;
      s[i] = (static_cast<uint32_t>(i % kAlphas) << 24) | (seed >> 8);
      seed = seed * 1664525u + 1013904223u;
      d[i] = seed;
    }
    // Copied before SDL's blit overwrites d, so both blends start from the same pixels.
    std::vector<uint32_t> mine(d, d + kCount);
    ours(s, mine.data(), kCount);
    same = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0 && std::equal(mine.begin(), mine.end(), d);
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  return same;
}

}  // namespace

BlendRule FindBlendRule(uint32_t dst_format) {
  // The first rule to match on every test pixel wins.
  for (BlendRule rule : {BlendRule::Shifted, BlendRule::Stepped})
    if (SdlAgrees(dst_format, SDL_BLENDMODE_BLEND,
                  [rule](const uint32_t* s, uint32_t* d, int n) { BlendPixels(rule, s, 4 * n, d, 4 * n, n, 1); }))
      return rule;
  return BlendRule::None;
}

CopyRule FindCopyRule(uint32_t dst_format) {
  for (CopyRule rule : {CopyRule::Same, CopyRule::NoAlpha})
    if (SdlAgrees(dst_format, SDL_BLENDMODE_NONE,
                  [rule](const uint32_t* s, uint32_t* d, int n) { CopyPixels(rule, s, 4 * n, d, 4 * n, n, 1); }))
      return rule;
  return CopyRule::None;
}

void CopyPixels(CopyRule rule, const uint32_t* src, int src_pitch, uint32_t* dst, int dst_pitch, int w, int h) {
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = Row(src, src_pitch, y);
    uint32_t* d = Row(dst, dst_pitch, y);
    if (rule == CopyRule::Same) std::memcpy(d, s, static_cast<size_t>(w) * 4);
    else if (rule == CopyRule::NoAlpha)
      for (int i = 0; i < w; ++i) d[i] = s[i] & 0xffffff;
  }
}

bool CopyOneToOne(SDL_Renderer* renderer, SDL_Surface* screen, BlendRule blend, CopyRule copy, SDL_Texture* texture,
                  const SDL_Rect* part, const SDL_FRect& dst, std::optional<uint32_t> one_colour) {
  // True means the drawing is done, also when clipping leaves nothing of it; false comes back
  // before a pixel of this copy is written, so SDL can still draw it all.
  if (SDL_MUSTLOCK(screen) || screen->format->BytesPerPixel != 4) return false;
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  // The `&` of the four mods is 0xff only when each one is 255, that is with no tint and no fade.
  if (SDL_QueryTexture(texture, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING || SDL_GetTextureColorMod(texture, &r, &g, &b) != 0 ||
      SDL_GetTextureAlphaMod(texture, &a) != 0 || SDL_GetTextureBlendMode(texture, &mode) != 0 ||
      (r & g & b & a) != 0xff ||
      !((mode == SDL_BLENDMODE_BLEND && blend != BlendRule::None) ||
        (mode == SDL_BLENDMODE_NONE && copy != CopyRule::None)))
    return false;
  // The part within the texture, blitted 1:1 where its size is the destination's in whole
  // pixels (toward zero, as SDL's renderer takes them).
  SDL_Rect src{0, 0, tw, th};
  if (part && !SDL_IntersectRect(part, &src, &src)) return true;
  if (static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h) return false;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  if (sx != 1 || sy != 1) return false;
  // What is queued must land first, or it would later be drawn over these pixels.
  SDL_RenderFlush(renderer);

  // Clipped as SDL clips: the clip rectangle (moved by the viewport) to the viewport and
  // the screen, the copy to that.
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(renderer, &viewport);
  clip = viewport;
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect c;
    SDL_RenderGetClipRect(renderer, &c);
    // The clip rectangle counts from the viewport's corner, the screen's pixels from the screen's
    // own.
    c.x += viewport.x;
    c.y += viewport.y;
    if (!SDL_IntersectRect(&viewport, &c, &clip)) return true;
  }
  const SDL_Rect whole{0, 0, screen->w, screen->h};
  if (!SDL_IntersectRect(&clip, &whole, &clip)) return true;
  int dx = static_cast<int>(dst.x) + viewport.x, dy = static_cast<int>(dst.y) + viewport.y;
  int w = src.w, h = src.h;
  // Cutting the left or top edge moves the source along by the same amount: with clip.x 0, a
  // 64-wide picture at -10 skips its first 10 columns and keeps 54.
  if (dx < clip.x) {
    w -= clip.x - dx;
    src.x += clip.x - dx;
    dx = clip.x;
  }
  if (dy < clip.y) {
    h -= clip.y - dy;
    src.y += clip.y - dy;
    dy = clip.y;
  }
  // The right and bottom cuts need no shift of the source; at dx 300 under a clip ending at 320,
  // at most 20 columns remain.
  w = std::min(w, clip.x + clip.w - dx);
  h = std::min(h, clip.y + clip.h - dy);
  if (w <= 0 || h <= 0) return true;

  void* pixels = nullptr;
  int pitch = 0;
  // The whole texture is locked, so src counts from its top left.
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  const auto* from =
      reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + static_cast<size_t>(src.y) * pitch) +
      src.x;
  auto* to =
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(dy) * screen->pitch) + dx;
  if (mode == SDL_BLENDMODE_BLEND && one_colour) BlendColour(blend, *one_colour, to, screen->pitch, w, h);
  else if (mode == SDL_BLENDMODE_BLEND) BlendPixels(blend, from, pitch, to, screen->pitch, w, h);
  else CopyPixels(copy, from, pitch, to, screen->pitch, w, h);
  SDL_UnlockTexture(texture);
  return true;
}

}  // namespace engine
