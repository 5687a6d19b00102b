// The page's screen through the canvas's 2D context (page_canvas.h).
#ifdef __EMSCRIPTEN__
#include "engine/page_canvas.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <memory>

namespace engine {

namespace {

EM_JS(int, AddressAsksForWebGl, (), { return new URLSearchParams(location.search).get('renderer') == 'webgl'; });

// The canvas's pixels in its own byte order (red, green, blue, alpha), as the canvas
// takes them: an ImageData over the heap, made again when the heap grows (its old buffer
// is let go then) or the pixels move; only the part given is put on the canvas. The
// context is opaque: the browser composes the page without blending the game over it.
EM_JS(void, PutOnCanvas, (const void* pixels, int w, int h, int x, int y, int pw, int ph), {
  var canvas = Module['canvas'];
  var put = Module['enginePut'] || (Module['enginePut'] = {});
  if (put.canvas != canvas) {
    put.context = canvas.getContext('2d', {alpha : false});
    put.canvas = canvas;
    put.image = null;
  }
  if (!put.context) return;
  if (!put.image || put.image.data.buffer != HEAPU8.buffer || put.pixels != pixels || put.image.width != w ||
      put.image.height != h) {
    put.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
    put.pixels = pixels;
  }
  put.context.putImageData(put.image, 0, 0, x, y, pw, ph);
});

// The pixels in the canvas's order, the screen's size (not cleared: a new buffer is
// filled whole at once).
struct CanvasPixels {
  std::unique_ptr<uint32_t[]> pixels;
  size_t size = 0;
};
CanvasPixels& Canvas() {
  static CanvasPixels canvas;
  return canvas;
}

}  // namespace

bool PageDrawsWithWebGl() {
  static const bool webgl = AddressAsksForWebGl() != 0;
  return webgl;
}

void ShowOnCanvas(const SDL_Surface& screen, const SDL_Rect& part) {
  SDL_Rect whole{0, 0, screen.w, screen.h}, on;
  if (!SDL_IntersectRect(&part, &whole, &on)) return;
  CanvasPixels& canvas = Canvas();
  const size_t size = static_cast<size_t>(screen.w) * screen.h;
  if (canvas.size != size) {
    canvas.pixels.reset();
    canvas.pixels.reset(new uint32_t[size]);
    canvas.size = size;
    on = whole;
  }
  uint32_t* out = canvas.pixels.get();
  // 0xAARRGGBB (blue first in memory) to red first, opaque.
  for (int y = on.y; y < on.y + on.h; ++y) {
    const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen.pixels) +
                                                         static_cast<size_t>(y) * screen.pitch) +
                       on.x;
    uint32_t* to = out + static_cast<size_t>(y) * screen.w + on.x;
    for (int i = 0; i < on.w; ++i) {
      const uint32_t p = from[i];
      to[i] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
  }
  PutOnCanvas(out, screen.w, screen.h, on.x, on.y, on.w, on.h);
}

}  // namespace engine
#endif
