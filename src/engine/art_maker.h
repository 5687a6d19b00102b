#pragma once
// Pictures made on helper threads while the frames go on: each one read from the raster
// cache when it is there, else rasterised (in bands for big pictures) and written to the
// cache. The frame that asked for a picture draws what it has meanwhile and takes the
// finished ones at the start of a later frame (Take), or waits for them (Finish) where it
// must show them: the first frame, a screenshot. A picture ordered for later is not waited
// for by the first frame (a stand-in shows meanwhile). Without helper threads (the
// browser's build) a picture is made at once, when it is asked for; one for later is made
// at the start of a later frame, one a frame.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/raster.h"
#include "engine/raster_cache.h"

struct SDL_Surface;

namespace engine {

// Pictures of this many pixels or more are rasterised in bands over the cores.
constexpr long kBigPicture = 256 * 1024;

struct ArtOrder {
  std::string key;                                    // the renderer's name for the picture
  const std::vector<unsigned char>* bytes = nullptr;  // the art's file, kept by the resources
  SvgInfo info;
  RasterKey cache_key;
  bool later = false;  // the first frame shows a stand-in meanwhile: Finish(false) goes on without it
  bool kept = true;    // read from and written to the raster cache (a stand-in is not)
  // Memory of the caller's the pixels go straight into (a texture's: no copy of them waits
  // beside it), part's size, rows `pitch` bytes apart; kept by the caller until the picture
  // is taken. Null: the picture brings its own pixels.
  void* into = nullptr;
  int pitch = 0;
  std::string file;  // without `bytes`: where the art's file is, read on the helper if it is rasterised
};

struct MadeArt {
  std::string key;
  SDL_Surface* pixels = nullptr;  // ARGB8888; null when it could not be made (error says why)
  int w = 0, h = 0;               // its size, known still once its pixels are let go (Release)
  bool opaque = false;
  PixelRect inside;  // its opaque middle, when it is not opaque all over (OpaqueInside)
  bool from_cache = false;
  // Its pixels are in the order's memory (`into`); `pixels` then holds at most the copy
  // that goes to the raster cache.
  bool in_place = false;
  std::string error;
  std::string note;  // a line for the log (a damaged cache entry dropped)
  // Rasterised pixels go to the raster cache under this key once they are taken in (Release).
  bool for_cache = false;
  RasterKey cache_key;
};

class ArtMaker {
 public:
  explicit ArtMaker(RasterCache& cache);
  ~ArtMaker();  // waits for the pictures under way and drops them
  ArtMaker(const ArtMaker&) = delete;
  ArtMaker& operator=(const ArtMaker&) = delete;

  void Order(ArtOrder order);
  // The pictures finished so far, in the order they were ordered, as many as fit in
  // most_pixels (at least one): the rest wait for a later call, so that no frame uploads
  // more than a few pictures' pixels. Without helper threads, `one_more` first makes the
  // next picture ordered for later (a frame's share of them).
  std::vector<MadeArt> Take(long most_pixels, bool one_more = false);
  // Waits for every picture ordered so far (or all but those for later), and takes them.
  std::vector<MadeArt> Finish(bool later_too = true);
  // Waits until one of the pictures Finish(later_too) waits for is finished and not yet
  // listed, or all of them are; lists those in `fresh` (each once: they stay for Finish,
  // which takes them in their order). False once all of them are finished. The caller may
  // Release a listed picture's pixels meanwhile, once it has them where it keeps them.
  bool WaitForMore(bool later_too, std::vector<MadeArt*>& fresh);
  // Lets go of a picture's pixels once they are taken in (or not wanted): rasterised ones
  // go to the raster cache, which writes them to disk and frees them, so that no second
  // copy of them waits to be written; the others are freed.
  void Release(MadeArt& made);

 private:
  void Work();
  MadeArt Make(const ArtOrder& order) const;
  std::vector<MadeArt> TakeLocked(long most_pixels);

  RasterCache& cache_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<ArtOrder> queue_;
  struct Slot {
    std::string key;
    bool done = false;
    bool later = false;
    MadeArt made;
    bool listed = false;  // given to WaitForMore's caller
  };
  // Without helper threads: makes the next picture ordered for later, if any.
  void MakeNextHere();
  std::deque<Slot> slots_;  // ordered, in order; a slot goes when taken
  bool stop_ = false;
  int waited_making_ = 0;  // pictures not for later in the making on the helpers
  std::vector<std::thread> threads_;
};

}  // namespace engine
