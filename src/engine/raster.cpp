/*
 * Turns SVG bytes into ARGB8888 pixels and finds which pictures can be copied without blending.
 * ReadSvgInfo reads the first tag by plain text search, and RasteriseSvg and RasteriseSvgInto
 * refuse an SvgInfo that it did not mark ok. Both parse the art once and share RasteriseParsed,
 * which cuts the wanted part into bands and runs them through ParallelFor. MakeOpaque and
 * OpaqueInside look only at finished pixels, so they serve bitmaps as well.
 */
#include "engine/raster.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/svg_art.h"
#include "engine/threads.h"

namespace engine {

namespace {
constexpr int kBandPixels = 160 * 1024;  // a picture bigger than this many pixels goes in bands

// The value of name="..." inside [from, to) of the text, or false.
bool Attr(const std::string& text, size_t from, size_t to, const char* name, std::string& out) {
  // The leading space keeps a longer name from matching: width is not found inside
  // stroke-width="2".
  std::string key = std::string(" ") + name + "=\"";
  size_t at = text.find(key, from);
  if (at == std::string::npos || at >= to) return false;
  size_t start = at + key.size(), end = text.find('"', start);
  if (end == std::string::npos || end > to) return false;
  out = text.substr(start, end - start);
  return true;
}

// Reads the number at the start of the text and ignores what follows, so 100px gives 100. Text
// with no number gives false, as do infinity, NaN and overflow.
bool Number(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && std::isfinite(out);
}

// "#rrggbb" to bytes.
bool HexColour(const std::string& s, SvgInfo& info) {
  if (s.size() != 7 || s[0] != '#') return false;
  // strtoul would also take a sign, spaces or an 0x prefix, so the six digits are checked first.
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
  // The casts keep the low eight bits: #ff8000 gives 255, then 0xff80 cut to 128, then 0.
  info.r = static_cast<uint8_t>(v >> 16);
  info.g = static_cast<uint8_t>(v >> 8);
  info.b = static_cast<uint8_t>(v);
  return true;
}

// Whether the content is one <rect> over the whole canvas with a plain fill, and nothing else.
void FindFlat(const std::string& text, SvgInfo& info) {
  size_t first = text.find('<', info.body);
  if (first == std::string::npos || text.compare(first, 6, "<rect ") != 0) return;
  size_t close = text.find("/>", first);
  if (close == std::string::npos) return;
  size_t rest = text.find('<', close);
  // The next tag after the rectangle must close the svg, so a second shape makes the art not flat.
  if (rest == std::string::npos || text.compare(rest, 6, "</svg>") != 0) return;
  // Only the attributes a plain rectangle may have.
  std::string tag = text.substr(first + 5, close - first - 5);
  static const char* const allowed[] = {"x", "y", "width", "height", "fill", "fill-opacity", "opacity"};
  size_t eq = 0;
  // The tag text begins with the space after rect, so each name lies between an equals sign and
  // the last space before it. A name outside the list, such as rx or transform, could change the
  // shape, and the art is left to the rasteriser.
  while ((eq = tag.find('=', eq + 1)) != std::string::npos) {
    size_t name = tag.rfind(' ', eq);
    std::string n = tag.substr(name + 1, eq - name - 1);
    if (std::none_of(std::begin(allowed), std::end(allowed), [&](const char* a) { return n == a; })) return;
  }
  std::string v;
  float x = 0, y = 0, w = 0, h = 0, op = 1, fop = 1;
  if (Attr(text, first, close, "x", v) && !Number(v, x)) return;
  if (Attr(text, first, close, "y", v) && !Number(v, y)) return;
  if (!Attr(text, first, close, "width", v) || !Number(v, w)) return;
  if (!Attr(text, first, close, "height", v) || !Number(v, h)) return;
  // The colour is stored before the last checks are done; it counts only once flat is set.
  if (!Attr(text, first, close, "fill", v) || !HexColour(v, info)) return;
  if (Attr(text, first, close, "fill-opacity", v) && !Number(v, fop)) return;
  if (Attr(text, first, close, "opacity", v) && !Number(v, op)) return;
  // Tested in viewBox units: for a viewBox of 0 0 200 100, a rectangle from x = -1 with width 202
  // covers it across, one from 0 with width 199 does not.
  bool covers =
      x <= info.view_x && y <= info.view_y && x + w >= info.view_x + info.view_w && y + h >= info.view_y + info.view_h;
  if (!covers) return;
  // The two opacities multiply: 0.5 and 0.5 give 0.25 * 255 = 63.75, rounded to 64.
  info.a = static_cast<uint8_t>(std::lround(std::clamp(op * fop, 0.0f, 1.0f) * 255));
  info.flat = true;
}

}  // namespace

// Each early return leaves ok false, though sizes read up to then may be filled in.
SvgInfo ReadSvgInfo(const std::vector<unsigned char>& bytes) {
  SvgInfo info;
  std::string text(bytes.begin(), bytes.end());
  size_t svg = text.find("<svg");
  if (svg == std::string::npos) return info;
  size_t end = text.find('>', svg);
  if (end == std::string::npos) return info;
  std::string v;
  if (!Attr(text, svg, end, "width", v) || !Number(v, info.width) || info.width <= 0) return info;
  if (!Attr(text, svg, end, "height", v) || !Number(v, info.height) || info.height <= 0) return info;
  info.view_w = info.width;
  info.view_h = info.height;
  if (Attr(text, svg, end, "viewBox", v)) {
    float box[4];
    const char* p = v.c_str();
    for (float& f : box) {
      char* next = nullptr;
      f = std::strtof(p, &next);
      // Nothing was read here: a viewBox with fewer than four numbers makes the art unusable, with
      // no falling back to the canvas.
      if (next == p) return info;
      p = next;
      while (*p == ' ' || *p == ',') ++p;
    }
    if (box[2] <= 0 || box[3] <= 0) return info;
    info.view_x = box[0];
    info.view_y = box[1];
    info.view_w = box[2];
    info.view_h = box[3];
  }
  // Must be set before FindFlat, which starts its search here.
  info.body = end + 1;
  info.ok = true;
  FindFlat(text, info);
  return info;
}

namespace {

// The art parsed once, whatever the number of bands: each band is its rows of the picture.
bool RasteriseParsed(const SvgArt& art, int out_w, int out_h, PixelRect part, int threads, void* pixels, int pitch) {
  if (!art.ok()) {
    SDL_SetError("the art does not parse");
    return false;
  }
  // One band for each full kBandPixels, up to the threads given: 1920x1080 is 2073600 pixels,
  // enough for 12, so 8 threads give 8 bands of 135 rows.
  int bands = std::clamp(static_cast<int>(static_cast<long>(part.w) * part.h / kBandPixels), 1, std::max(1, threads));
  bands = std::min(bands, part.h);
  std::atomic<bool> failed{false};
  // Rounded up so that the bands reach the last row, which can leave the last band short or empty:
  // 9 rows in 4 bands give 3 each, and k = 3 would start at row 9, so it returns at once.
  int band_h = (part.h + bands - 1) / bands;
  ParallelFor(bands, bands, [&](int k) {
    PixelRect b{part.x, part.y + k * band_h, part.w, std::min(band_h, part.h - k * band_h)};
    if (b.h <= 0) return;
    // The bands write separate rows of the same memory and so need no lock; only the failure flag
    // is shared.
    if (!art.Rasterise(out_w, out_h, b, static_cast<uint8_t*>(pixels) + static_cast<size_t>(k * band_h) * pitch, pitch))
      failed = true;
  });
  if (failed) SDL_SetError("the art could not be rasterised");
  return !failed;
}

}  // namespace

// The caller owns the returned surface, which has the size of part, not out_w x out_h.
SDL_Surface* RasteriseSvg(const std::vector<unsigned char>& bytes, const SvgInfo& info, int out_w, int out_h,
                          PixelRect part, int threads) {
  if (!info.ok || out_w <= 0 || out_h <= 0 || part.w <= 0 || part.h <= 0) {
    SDL_SetError("no art to rasterise");
    return nullptr;
  }
  // A big picture's memory is made (its first touch takes a while) as the art is parsed.
  SDL_Surface* out = nullptr;
  auto make = [&] { out = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888); };
  std::thread maker;
  if (kHelperThreads && threads > 1) maker = std::thread(make);
  else make();
  const SvgArt art(bytes, info);
  // The helper writes out, so nothing may read it before this join.
  if (maker.joinable()) {
    maker.join();
    // SDL's errors belong to the thread that had them.
    if (!out) SDL_SetError("no memory for a picture of %dx%d", part.w, part.h);
  }
  if (!out) return nullptr;
  if (!RasteriseParsed(art, out_w, out_h, part, threads, out->pixels, out->pitch)) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

// After a failure some bands may already be written into the caller's memory.
bool RasteriseSvgInto(const std::vector<unsigned char>& bytes, const SvgInfo& info, int out_w, int out_h,
                      PixelRect part, int threads, void* pixels, int pitch) {
  if (!info.ok || out_w <= 0 || out_h <= 0 || part.w <= 0 || part.h <= 0) {
    SDL_SetError("no art to rasterise");
    return false;
  }
  return RasteriseParsed(SvgArt(bytes, info), out_w, out_h, part, threads, pixels, pitch);
}

// Tries ever smaller rings one pixel thick, and the first wholly opaque one decides. The inside is
// therefore scanned at most once, however many rings fail.
PixelRect OpaqueInside(const void* pixels, int pitch, int w, int h) {
  constexpr uint32_t kOpaque = 0xff000000u;  // ARGB8888
  if (w < 24 || h < 24) return {};
  auto at = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitch)[x];
  };
  auto solid = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if ((at(x, y) & kOpaque) != kOpaque) return false;
    return true;
  };
  // Bigger pictures take bigger steps: a shorter side of 256 tries insets 0, 4, 8 and so on up to
  // 60, always under a quarter of that side.
  const int step = std::max(1, std::min(w, h) / 64);
  for (int d = 0; d * 4 < std::min(w, h); d += step) {
    const int x0 = d, y0 = d, x1 = w - d, y1 = h - d;
    const bool edge = solid(x0, y0, x1, y0 + 1) && solid(x0, y1 - 1, x1, y1) && solid(x0, y0, x0 + 1, y1) &&
                      solid(x1 - 1, y0, x1, y1);
    if (!edge) continue;
    // The rectangle must hold at least half of the picture: in 200x100 an inset of 10 leaves
    // 180x80 = 14400 of 20000 pixels and passes, one of 24 leaves 152x52 = 7904 and gives nothing.
    if (static_cast<long>(x1 - x0) * (y1 - y0) * 2 < static_cast<long>(w) * h || !solid(x0, y0, x1, y1)) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  return {};
}

// Whether art covers its whole canvas. Full-canvas art rasterised at a size that is not a
// whole multiple of its own leaves its last row or column partly (or not at all) covered:
// those edge pixels take their inner neighbour's colour, solid, so the art still counts as
// opaque and is copied, not blended. The difference is under a pixel at its edge.
bool MakeOpaque(SDL_Surface* s) {
  if (s->format->BytesPerPixel != 4) return false;
  if (!s->format->Amask) return true;
  const Uint32 amask = s->format->Amask;
  SDL_LockSurface(s);
  auto at = [&](int x, int y) -> Uint32& {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
  };
  auto edge = [&](int x, int y) { return x == 0 || y == 0 || x == s->w - 1 || y == s->h - 1; };
  // A smaller picture has no inner pixel to judge by or to copy from.
  bool opaque = s->w >= 3 && s->h >= 3;
  for (int y = 1; y < s->h - 1 && opaque; ++y)
    for (int x = 1; x < s->w - 1; ++x)
      if ((at(x, y) & amask) != amask) {
        opaque = false;
        break;
      }
  // Pixels change only once the whole inside has proved opaque. Each source is an inner pixel, so
  // the order of copies does not matter: in 100x50, (99, 10) takes (98, 10) and the corner (99,
  // 49) takes (98, 48).
  if (opaque)
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (edge(x, y) && (at(x, y) & amask) != amask)
          at(x, y) = at(std::clamp(x, 1, s->w - 2), std::clamp(y, 1, s->h - 2));
  SDL_UnlockSurface(s);
  return opaque;
}

// The threads draw indices from one shared counter, so each index runs once and a quick thread
// takes more of them. Calls overlap in no fixed order, so fn must allow that, and it must not
// throw: an exception leaving a helper ends the program.
void ParallelFor(int n, int threads, const std::function<void(int)>& fn) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < n;) fn(i);
  };
  std::vector<std::thread> helpers;
  // Counts from 1 because the calling thread works too; with n = 1 no helper starts.
  if constexpr (kHelperThreads)
    for (int t = 1; t < std::min(threads, n); ++t) helpers.emplace_back(work);
  work();
  // The helpers use next and fn by reference, so none may outlive this call.
  for (auto& h : helpers) h.join();
}

int RasterThreads() {
  if constexpr (!kHelperThreads) return 1;
  // hardware_concurrency may answer 0 when it cannot tell, which becomes 1 here.
  static const int n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  return n;
}

}  // namespace engine
