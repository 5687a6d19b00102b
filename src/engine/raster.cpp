#include "engine/raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/threads.h"

namespace engine {

namespace {
constexpr int kBandPixels = 160 * 1024;  // a picture bigger than this many pixels goes in bands

// The value of name="..." inside [from, to) of the text, or false.
bool Attr(const std::string& text, size_t from, size_t to, const char* name, std::string& out) {
  std::string key = std::string(" ") + name + "=\"";
  size_t at = text.find(key, from);
  if (at == std::string::npos || at >= to) return false;
  size_t start = at + key.size(), end = text.find('"', start);
  if (end == std::string::npos || end > to) return false;
  out = text.substr(start, end - start);
  return true;
}

bool Number(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && std::isfinite(out);
}

// "#rrggbb" to bytes.
bool HexColour(const std::string& s, SvgInfo& info) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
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
  if (rest == std::string::npos || text.compare(rest, 6, "</svg>") != 0) return;
  // Only the attributes a plain rectangle may have.
  std::string tag = text.substr(first + 5, close - first - 5);
  static const char* const allowed[] = {"x", "y", "width", "height", "fill", "fill-opacity", "opacity"};
  size_t eq = 0;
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
  if (!Attr(text, first, close, "fill", v) || !HexColour(v, info)) return;
  if (Attr(text, first, close, "fill-opacity", v) && !Number(v, fop)) return;
  if (Attr(text, first, close, "opacity", v) && !Number(v, op)) return;
  bool covers =
      x <= info.view_x && y <= info.view_y && x + w >= info.view_x + info.view_w && y + h >= info.view_y + info.view_h;
  if (!covers) return;
  info.a = static_cast<uint8_t>(std::lround(std::clamp(op * fop, 0.0f, 1.0f) * 255));
  info.flat = true;
}

// One rasteriser call for `part`, converted to ARGB8888.
SDL_Surface* RasteriseOne(const std::vector<unsigned char>& bytes, const SvgInfo& info, int out_w, int out_h,
                          PixelRect part) {
  // The same art behind a new <svg> tag: its canvas is the part, its viewBox the part's
  // place in the art, and the art is stretched to the size asked for.
  float sx = info.view_w / out_w, sy = info.view_h / out_h;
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
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = converted;
  }
  if (s && (s->w != part.w || s->h != part.h)) {
    SDL_SetError("the rasteriser made %dx%d pixels for %dx%d", s->w, s->h, part.w, part.h);
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}
}  // namespace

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
  info.body = end + 1;
  info.ok = true;
  FindFlat(text, info);
  return info;
}

SDL_Surface* RasteriseSvg(const std::vector<unsigned char>& bytes, const SvgInfo& info, int out_w, int out_h,
                          PixelRect part, int threads) {
  if (!info.ok || out_w <= 0 || out_h <= 0 || part.w <= 0 || part.h <= 0) {
    SDL_SetError("no art to rasterise");
    return nullptr;
  }
  int bands = std::clamp(static_cast<int>(static_cast<long>(part.w) * part.h / kBandPixels), 1, std::max(1, threads));
  bands = std::min(bands, part.h);
  if (bands == 1) return RasteriseOne(bytes, info, out_w, out_h, part);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  std::atomic<bool> failed{false};
  int band_h = (part.h + bands - 1) / bands;
  ParallelFor(bands, bands, [&](int k) {
    PixelRect b{part.x, part.y + k * band_h, part.w, std::min(band_h, part.h - k * band_h)};
    if (b.h <= 0) return;
    SDL_Surface* s = RasteriseOne(bytes, info, out_w, out_h, b);
    if (!s) {
      failed = true;
      return;
    }
    for (int y = 0; y < b.h; ++y)
      std::memcpy(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(k * band_h + y) * out->pitch,
                  static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, static_cast<size_t>(b.w) * 4);
    SDL_FreeSurface(s);
  });
  if (failed) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

void ParallelFor(int n, int threads, const std::function<void(int)>& fn) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < n;) fn(i);
  };
  std::vector<std::thread> helpers;
  if constexpr (kHelperThreads)
    for (int t = 1; t < std::min(threads, n); ++t) helpers.emplace_back(work);
  work();
  for (auto& h : helpers) h.join();
}

int RasterThreads() {
  if constexpr (!kHelperThreads) return 1;
  static const int n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  return n;
}

}  // namespace engine
