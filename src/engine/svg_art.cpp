#include "engine/svg_art.h"

#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>  // the rasteriser's blend, before the C library's names are SDL's below
#endif

// The parser and rasteriser are built as SDL_image builds them, on SDL's own C library
// calls, so that they draw the same pixels as its SVG loader.
#define free SDL_free
#define malloc SDL_malloc
#undef memcpy
#define memcpy SDL_memcpy
#undef memset
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#undef strchr
#define strchr SDL_strchr
#undef strcmp
#define strcmp SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf
#undef HAVE_STDIO_H
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvgrast.h>

namespace engine {

namespace {
constexpr float kDpi = 96;  // the rasteriser's default, as SDL_image parses

// Runs the parser over text (NUL-terminated) and returns its parser, image still in it,
// before the step that scales the shapes to the canvas.
NSVGparser* ParseOnly(std::string& text) {
  NSVGparser* p = nsvg__createParser();
  if (!p) return nullptr;
  p->dpi = kDpi;
  nsvg__parseXML(text.data(), nsvg__startElement, nsvg__endElement, nsvg__content, p);
  return p;
}

NSVGimage* TakeImage(NSVGparser* p) {
  NSVGimage* image = p->image;
  p->image = nullptr;
  nsvg__deleteParser(p);
  return image;
}

NSVGgradient* CopyGradient(const NSVGgradient* g) {
  const size_t n = sizeof(NSVGgradient) + sizeof(NSVGgradientStop) * static_cast<size_t>(std::max(0, g->nstops - 1));
  auto* c = static_cast<NSVGgradient*>(malloc(n));
  if (c) memcpy(c, g, n);
  return c;
}

NSVGpath* CopyPath(const NSVGpath* p) {
  auto* c = static_cast<NSVGpath*>(malloc(sizeof(NSVGpath)));
  if (!c) return nullptr;
  *c = *p;
  c->next = nullptr;
  const size_t n = static_cast<size_t>(p->npts) * 2 * sizeof(float);
  c->pts = static_cast<float*>(malloc(std::max<size_t>(n, 1)));
  if (!c->pts) {
    free(c);
    return nullptr;
  }
  memcpy(c->pts, p->pts, n);
  return c;
}

bool HasGradient(const NSVGpaint& paint) {
  return paint.type == NSVG_PAINT_LINEAR_GRADIENT || paint.type == NSVG_PAINT_RADIAL_GRADIENT;
}

// A copy of every shape, to be scaled for one part (the parser's own image stays as it is).
NSVGshape* CopyShapes(const NSVGshape* from) {
  NSVGshape* head = nullptr;
  NSVGshape** tail = &head;
  for (const NSVGshape* s = from; s; s = s->next) {
    auto* c = static_cast<NSVGshape*>(malloc(sizeof(NSVGshape)));
    if (!c) break;
    *c = *s;
    c->next = nullptr;
    c->paths = nullptr;
    if (HasGradient(s->fill)) c->fill.gradient = CopyGradient(s->fill.gradient);
    if (HasGradient(s->stroke)) c->stroke.gradient = CopyGradient(s->stroke.gradient);
    NSVGpath** path_tail = &c->paths;
    for (NSVGpath* p = s->paths; p; p = p->next) {
      *path_tail = CopyPath(p);
      if (!*path_tail) break;
      path_tail = &(*path_tail)->next;
    }
    *tail = c;
    tail = &c->next;
  }
  return head;
}

// Whether a shape scaled to a part of w x h pixels may cover any of its pixels: its tight
// bounds, widened by its stroke (joins and caps reach out by a few stroke widths) and a
// pixel or two of smoothing. Bounds that are no numbers are kept.
bool ReachesInto(const NSVGshape& s, int w, int h) {
  float m = 2;
  if (s.stroke.type != NSVG_PAINT_NONE) m += s.strokeWidth * std::max(1.0f, s.miterLimit);
  for (float b : s.bounds)
    if (!std::isfinite(b)) return true;
  return s.bounds[0] - m < w && s.bounds[2] + m > 0 && s.bounds[1] - m < h && s.bounds[3] + m > 0;
}

void DropShape(NSVGshape* s) {
  for (NSVGpath* p = s->paths; p;) {
    NSVGpath* next = p->next;
    free(p->pts);
    free(p);
    p = next;
  }
  if (HasGradient(s->fill)) free(s->fill.gradient);
  if (HasGradient(s->stroke)) free(s->stroke.gradient);
  free(s);
}
}  // namespace

SvgArt::SvgArt(const std::vector<unsigned char>& bytes, const SvgInfo& info) : info_(info) {
  if (!info.ok || info.body > bytes.size()) return;
  // The content behind a tag of the art's own canvas; its shapes keep the art's units.
  char head[400];
  int n = std::snprintf(head, sizeof head,
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.7g\" height=\"%.7g\" "
                        "viewBox=\"%.7g %.7g %.7g %.7g\">",
                        info.width, info.height, info.view_x, info.view_y, info.view_w, info.view_h);
  std::string text(head, static_cast<size_t>(n));
  text.append(bytes.begin() + static_cast<std::ptrdiff_t>(info.body), bytes.end());
  if (NSVGparser* p = ParseOnly(text)) image_ = TakeImage(p);
}

SvgArt::~SvgArt() {
  if (image_) nsvgDelete(image_);
}

bool SvgArt::Rasterise(int out_w, int out_h, PixelRect part, void* pixels, int pitch) const {
  if (!image_ || out_w <= 0 || out_h <= 0 || part.w <= 0 || part.h <= 0) return false;
  // The part's canvas and its place in the art, as a tag of its own: the parser reads the
  // transform from it as it would for the art parsed with that tag, and scales the copy.
  const float sx = info_.view_w / out_w, sy = info_.view_h / out_h;
  char head[400];
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                "viewBox=\"%.7g %.7g %.7g %.7g\" preserveAspectRatio=\"none\"></svg>",
                part.w, part.h, info_.view_x + part.x * sx, info_.view_y + part.y * sy, part.w * sx, part.h * sy);
  std::string tag(head);
  NSVGparser* p = ParseOnly(tag);
  if (!p) return false;
  p->image->shapes = CopyShapes(image_->shapes);
  nsvg__scaleToViewbox(p, "px");
  NSVGimage* image = TakeImage(p);
  // Only what reaches into the part is flattened and swept.
  for (NSVGshape** at = &image->shapes; *at;) {
    if (ReachesInto(**at, part.w, part.h)) {
      at = &(*at)->next;
      continue;
    }
    NSVGshape* gone = *at;
    *at = gone->next;
    DropShape(gone);
  }
  NSVGrasterizer* r = nsvgCreateRasterizer();
  if (r) nsvgRasterize(r, image, 0, 0, 1, static_cast<unsigned char*>(pixels), part.w, part.h, pitch);
  nsvgDeleteRasterizer(r);
  nsvgDelete(image);
  if (!r) return false;
  // The rasteriser's bytes are R, G, B, A, a word A B G R on our little-endian machines;
  // the screen's layout is ARGB8888: R and B trade places, several words at once as the
  // compiler does it (the plain copies, not the C library's call the macros name).
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  for (int y = 0; y < part.h; ++y) {
    uint8_t* row = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < part.w; ++x) {
      uint32_t v;
      __builtin_memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
      v = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
      __builtin_memcpy(row + static_cast<size_t>(x) * 4, &v, 4);
    }
  }
  return true;
}

}  // namespace engine
