#pragma once
// Rasterised art kept on disk, so that a second start and a second visit of a scene read
// pixels instead of rasterising them again. An entry is keyed by the art's content (a hash
// of its bytes and of the rasteriser's version), the size it was drawn at and the part of it
// that was kept; it holds the pixels in the screen's layout behind a small header with their
// own checksum. Entries are written in the background, each to a temporary file renamed
// into place, so a reader sees a whole entry or none; one that does not check out (cut
// short, changed, of another size) is a miss, and goes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/raster.h"

struct SDL_Surface;

namespace engine {

struct RasterKey {
  uint64_t content = 0;  // ContentHash of the art's bytes
  int out_w = 0, out_h = 0;
  PixelRect part;
};

class RasterCache {
 public:
  // dir: the cache folder; the entries go in its "raster" folder. Empty: nothing is kept.
  explicit RasterCache(const std::string& dir);
  ~RasterCache();  // finishes the writes under way
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  static uint64_t ContentHash(const std::vector<unsigned char>& bytes);
  // The pixels of an entry (ARGB8888) and whether they are opaque; null on a miss. Safe to
  // call from several threads at once.
  SDL_Surface* Read(const RasterKey& key, bool* opaque);
  // Whether there is an entry for the key (it may still turn out damaged when read).
  bool Has(const RasterKey& key) const;
  // The same, read into memory of the caller's (key.part.w x key.part.h pixels, rows
  // `pitch` bytes apart), such as a texture's: false on a miss, the memory then undefined.
  // A damaged entry is dropped and said in the log, or in `dropped` when it is given (the
  // log is the main thread's).
  bool ReadInto(const RasterKey& key, void* pixels, int pitch, bool* opaque, std::string* dropped = nullptr);
  // Takes the pixels (ARGB8888, key.part's size) and writes them in the background, then
  // frees them: no copy of them is made.
  void Keep(const RasterKey& key, SDL_Surface* pixels, bool opaque);
  // Waits until every write so far is on disk (or has failed).
  void Flush();
  std::string FileOf(const RasterKey& key) const;
  bool enabled() const { return !dir_.empty(); }
  // The names of the entries read whole or kept so far (in the order first used), within
  // the folder: the page reads these from the browser's storage before its next start,
  // and the rest of the folder after its first frame.
  std::vector<std::string> Used() const;

  // The folder is kept under this many bytes: the oldest entries go first. In the page
  // the folder is the browser's storage, read into memory at each start: room for the
  // art of a phone's screen in both turns.
#ifdef __EMSCRIPTEN__
  static constexpr uint64_t kMaxBytes = 32ull << 20;
#else
  static constexpr uint64_t kMaxBytes = 96ull << 20;
#endif

 private:
  struct Job {
    std::string file;
    SDL_Surface* pixels;
    bool opaque;
    uint64_t content;
  };
  void Writer();
  // Writes the first job waiting, with the lock held on entry and on return.
  void WriteOne(std::unique_lock<std::mutex>& lock);
  void Prune();
  void NoteUsed(const std::string& file);

  std::string dir_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  bool pruned_ = false;
  std::thread writer_;
  mutable std::mutex used_mutex_;
  std::vector<std::string> used_;
};

}  // namespace engine
