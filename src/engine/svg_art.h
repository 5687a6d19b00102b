#pragma once
// SVG art parsed once and rasterised in parts, on several threads at once. Each part is
// drawn from the parsed shapes as if the art had been parsed anew with the part as its
// canvas (the same transform to the part's pixels, the same rasteriser), so a picture made
// in bands is the picture made whole; only the shapes that reach into a part are flattened
// and swept for it.
#include <cstdint>
#include <vector>

#include "engine/raster.h"

struct NSVGimage;

namespace engine {

class SvgArt {
 public:
  SvgArt(const std::vector<unsigned char>& bytes, const SvgInfo& info);
  ~SvgArt();
  SvgArt(const SvgArt&) = delete;
  SvgArt& operator=(const SvgArt&) = delete;
  bool ok() const { return image_ != nullptr; }

  // The pixels of `part` of the art drawn at out_w x out_h, in ARGB8888, into memory of
  // the caller's (rows `pitch` bytes apart). Safe to call from several threads at once.
  bool Rasterise(int out_w, int out_h, PixelRect part, void* pixels, int pitch) const;

 private:
  SvgInfo info_;
  NSVGimage* image_ = nullptr;  // the shapes in the art's own units
};

}  // namespace engine
