#include "engine/bitmap_stretch.h"

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// SDL's fixed point: 16 bits of fraction for places, 7 for the blends' weights.
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

int Weight(int place) {
  return static_cast<int>(static_cast<uint32_t>(place >> (16 - kWeightBits)) & (kWeightOne - 1));
}
int Index(int place) { return static_cast<int>(static_cast<uint32_t>(place) >> 16); }

// Where along one side SDL takes its first sample and its step, and how many of the
// pixels at each end lie past the first or last source pixel (the ends repeat there).
struct Axis {
  int start = 0, step = 0, before = 0, after = 0;
};

Axis AxisOf(int from, int to) {
  Axis a;
  a.step = static_cast<int>((static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to));
  const int64_t half = static_cast<int64_t>(a.step) * 0x8000;
  a.start = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
  int place = a.start;
  for (int i = 0; i < to; ++i, place += a.step) {
    if (place < 0) ++a.before;
    else if (Index(place) > from - 2) ++a.after;
  }
  return a;
}

// One row of `to` from the rows `upper` and `lower` of `from`, `down` 1/128ths of the way.
struct Columns {
  std::vector<int> index, weight;  // per pixel of `to`: its left source column and the right one's weight
};

Columns ColumnsOf(int from, int to) {
  const Axis a = AxisOf(from, to);
  Columns c;
  c.index.resize(to);
  c.weight.resize(to);
  for (int x = 0; x < to; ++x) {
    if (x < a.before) {
      c.index[x] = 0;
      c.weight[x] = 0;
    } else if (x >= to - a.after) {
      c.index[x] = from - 2;
      c.weight[x] = kWeightOne;
    } else {
      const int place = a.start + x * a.step;
      c.index[x] = Index(place);
      c.weight[x] = Weight(place);
    }
  }
  return c;
}

// The rule that rounds once is one sum of products over the four pixels around each one
// made, so it may go along the rows first: each source row is blended along once (a
// 1/128th-weighted sum, at most 128 * 255, held in 16 bits), and each row made is then a
// single blend between two such rows with one pair of weights for the whole row, four
// pixels at a time where the processor can.
void AlongRow(const uint8_t* row, const Columns& columns, int16_t* out) {
  const size_t dw = columns.index.size();
  for (size_t x = 0; x < dw; ++x) {
    const uint8_t* left = row + 4 * static_cast<size_t>(columns.index[x]);
    const int w_right = columns.weight[x], w_left = kWeightOne - w_right;
    for (int k = 0; k < 4; ++k) out[4 * x + k] = static_cast<int16_t>(w_left * left[k] + w_right * left[k + 4]);
  }
}

void DownRow(const int16_t* upper, const int16_t* lower, int w_upper, int w_lower, size_t dw, uint8_t* out) {
  size_t i = 0;
  const size_t n = 4 * dw;
#if defined(__SSE2__)
  const __m128i weights = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(w_lower) << 16) | w_upper));
  for (; i + 16 <= n; i += 16) {
    const __m128i u0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i l0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i u1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i + 8));
    const __m128i l1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i + 8));
    const int shift = 2 * kWeightBits;
    const __m128i a = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(u0, l0), weights), shift);
    const __m128i b = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(u0, l0), weights), shift);
    const __m128i c = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(u1, l1), weights), shift);
    const __m128i d = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(u1, l1), weights), shift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  }
#endif
  for (; i < n; ++i) {
    const int v = (w_upper * upper[i] + w_lower * lower[i]) >> (2 * kWeightBits);
    out[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
  }
}

void StretchRoundingOnce(const SDL_Surface* from, SDL_Surface* to) {
  const int sh = from->h, dw = to->w, dh = to->h;
  const Columns columns = ColumnsOf(from->w, dw);
  const Axis rows = AxisOf(sh, dh);
  // The two source rows the row being made lies between, blended along.
  std::vector<int16_t> upper(4 * static_cast<size_t>(dw)), lower(upper.size());
  int upper_row = -1, lower_row = -1;
  auto along = [&](int row, std::vector<int16_t>& into, int& held) {
    if (held == row) return;
    AlongRow(static_cast<const uint8_t*>(from->pixels) + static_cast<size_t>(row) * from->pitch, columns, into.data());
    held = row;
  };
  int place = rows.start;
  for (int y = 0; y < dh; ++y, place += rows.step) {
    const bool inside = !(y < rows.before || y > dh - 1 - rows.after);
    const int row = inside ? Index(place) : (y < rows.before ? 0 : sh - 1);
    const int w_lower = inside ? Weight(place) : 0;
    if (lower_row == row) {
      std::swap(upper, lower);
      std::swap(upper_row, lower_row);
    }
    along(row, upper, upper_row);
    if (inside) along(row + 1, lower, lower_row);
    DownRow(upper.data(), inside ? lower.data() : upper.data(), kWeightOne - w_lower, w_lower, static_cast<size_t>(dw),
            static_cast<uint8_t*>(to->pixels) + static_cast<size_t>(y) * to->pitch);
  }
}

// The rule that rounds twice (once down the columns, once along the row).
void StretchRoundingTwice(const SDL_Surface* from, SDL_Surface* to) {
  const int sw = from->w, sh = from->h, dw = to->w, dh = to->h;
  const Columns columns = ColumnsOf(sw, dw);
  const Axis rows = AxisOf(sh, dh);
  // The row's columns blended down, two channels to a 64-bit word (32 bits a channel: room
  // for the blend along the row with no carry from one channel into the next), two words a
  // column; along the row, a pixel then takes two multiplications a word.
  std::vector<uint64_t> down(2 * static_cast<size_t>(sw));
  int place = rows.start;
  for (int y = 0; y < dh; ++y, place += rows.step) {
    const bool inside = !(y < rows.before || y > dh - 1 - rows.after);
    const int row = inside ? Index(place) : (y < rows.before ? 0 : sh - 1);
    const uint32_t w_lower = inside ? static_cast<uint32_t>(Weight(place)) : 0, w_upper = kWeightOne - w_lower;
    const auto* upper = reinterpret_cast<const uint8_t*>(static_cast<const char*>(from->pixels) + row * from->pitch);
    const uint8_t* lower = inside ? upper + from->pitch : upper;
    for (int c = 0; c < sw; ++c) {
      uint64_t channel[4];
      for (int k = 0; k < 4; ++k) {
        const uint32_t v = w_upper * upper[4 * c + k] + w_lower * lower[4 * c + k];
        channel[k] = v >> kWeightBits;
      }
      down[2 * static_cast<size_t>(c)] = channel[0] | channel[1] << 32;
      down[2 * static_cast<size_t>(c) + 1] = channel[2] | channel[3] << 32;
    }
    // Pixel by pixel along the row, a run of them between the same two columns at a time.
    auto* out = reinterpret_cast<uint8_t*>(static_cast<char*>(to->pixels) + y * to->pitch);
    for (int x = 0; x < dw;) {
      const int column = columns.index[x];
      const uint64_t* left = &down[2 * static_cast<size_t>(column)];
      const uint64_t l0 = left[0], l1 = left[1], r0 = left[2], r1 = left[3];
      for (; x < dw && columns.index[x] == column; ++x) {
        const uint64_t w_right = static_cast<uint64_t>(columns.weight[x]), w_left = kWeightOne - w_right;
        // Each channel's blend is at most 255 once shifted: its lowest byte.
        const uint64_t first = (w_left * l0 + w_right * r0) >> kWeightBits;
        const uint64_t second = (w_left * l1 + w_right * r1) >> kWeightBits;
        out[4 * x] = static_cast<uint8_t>(first);
        out[4 * x + 1] = static_cast<uint8_t>(first >> 32);
        out[4 * x + 2] = static_cast<uint8_t>(second);
        out[4 * x + 3] = static_cast<uint8_t>(second >> 32);
      }
    }
  }
}

bool Takes(const SDL_Surface* from, const SDL_Surface* to) {
  return from && to && from->format->format == SDL_PIXELFORMAT_ARGB8888 &&
         to->format->format == SDL_PIXELFORMAT_ARGB8888 && from->w >= 2 && from->h >= 2 && to->w >= 1 && to->h >= 1 &&
         !SDL_MUSTLOCK(from) && !SDL_MUSTLOCK(to);
}

}  // namespace

StretchRule FindStretchRule() {
  static const StretchRule rule = [] {
    // Every channel's extremes and steps between, stretched up and down by odd factors
    // (the two rules part on most of these pixels).
    SDL_Surface* table = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!table) return StretchRule::None;
    auto* p = static_cast<uint32_t*>(table->pixels);
    for (int i = 0; i < 35; ++i) p[i] = 0x9e3779b9u * static_cast<uint32_t>(i + 1) ^ (i % 3 == 0 ? 0xff00ff00u : 0u);
    StretchRule found = StretchRule::None;
    for (StretchRule candidate : {StretchRule::Unrounded, StretchRule::Rounded}) {
      bool same = true;
      for (const auto& [w, h] : {std::pair{61, 23}, std::pair{5, 3}, std::pair{13, 41}}) {
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        same = sdl && ours && SDL_SoftStretchLinear(table, nullptr, sdl, nullptr) == 0;
        if (same) {
          if (candidate == StretchRule::Unrounded) StretchRoundingOnce(table, ours);
          else StretchRoundingTwice(table, ours);
          for (int y = 0; y < h && same; ++y)
            same = SDL_memcmp(static_cast<char*>(sdl->pixels) + y * sdl->pitch,
                              static_cast<char*>(ours->pixels) + y * ours->pitch, 4 * static_cast<size_t>(w)) == 0;
        }
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(ours);
        if (!same) break;
      }
      if (same) {
        found = candidate;
        break;
      }
    }
    SDL_FreeSurface(table);
    return found;
  }();
  return rule;
}

bool StretchLinear(const SDL_Surface* from, SDL_Surface* to, StretchRule rule) {
  if (rule == StretchRule::None || !Takes(from, to)) return false;
  if (rule == StretchRule::Unrounded) StretchRoundingOnce(from, to);
  else StretchRoundingTwice(from, to);
  return true;
}

}  // namespace engine
