#pragma once
// SVG art to pixels. The rasteriser (the one SDL_image draws with, svg_art.h) sweeps every
// shape over every row of the picture it makes, so the engine asks it for exactly the
// pixels it will show: the size the sprite takes on the screen, only the part of it that is
// on the screen, stretched when the sprite is, and big pictures in bands on several cores,
// the art parsed once for all of them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// What the first tag of an SVG file says, and whether the art is one plain rectangle.
struct SvgInfo {
  bool ok = false;
  float width = 0, height = 0;                           // the canvas, in pixels
  float view_x = 0, view_y = 0, view_w = 0, view_h = 0;  // its viewBox (the canvas if none)
  size_t body = 0;                                       // where the content after the <svg> tag starts
  // One rectangle over the whole canvas in one colour: drawn as a filled rectangle.
  bool flat = false;
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
SvgInfo ReadSvgInfo(const std::vector<unsigned char>& bytes);

// A part of a picture of out_w x out_h pixels: x, y, w, h in its pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The pixels of `part` of the art drawn at out_w x out_h (stretched to that size), in
// ARGB8888 (the screen's layout). Pictures of more than a few hundred thousand pixels are
// cut into bands rasterised at once on up to `threads` cores. Null on failure (SDL's error
// says why).
SDL_Surface* RasteriseSvg(const std::vector<unsigned char>& bytes, const SvgInfo& info, int out_w, int out_h,
                          PixelRect part, int threads);
// The same into memory of the caller's (part.w x part.h pixels, rows `pitch` bytes apart),
// such as a texture's; false on failure.
bool RasteriseSvgInto(const std::vector<unsigned char>& bytes, const SvgInfo& info, int out_w, int out_h,
                      PixelRect part, int threads, void* pixels, int pitch);

// Whether the pixels cover their whole canvas (ARGB8888). Full-canvas art rasterised at a
// size that is not a whole multiple of its own leaves its last row or column partly
// covered: those edge pixels take their inner neighbour's colour, so the art still counts
// as opaque and is copied, not blended.
bool MakeOpaque(SDL_Surface* s);

// The opaque middle of a picture that is not opaque all over (a rounded card, a disc, a
// pill), ARGB8888: the rectangle its bounds give inset evenly until its edge is opaque, if
// all of it is and it is a good part of the picture; else nothing. It is copied, only the
// rest blended.
PixelRect OpaqueInside(const void* pixels, int pitch, int w, int h);

// Runs fn(0) ... fn(n - 1) on up to `threads` threads (this one among them) and returns when
// all are done.
void ParallelFor(int n, int threads, const std::function<void(int)>& fn);

// How many threads the art may use: the cores there are, at most 8.
int RasterThreads();

}  // namespace engine
