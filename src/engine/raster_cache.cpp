/*
 * Stores rasterised pictures as files, one for each key, and gives them back only if they check
 * out. Keep takes over a surface and queues it; a single writer thread, started by the first job,
 * puts a header and the packed pixels on disk through WriteOne. ReadInto compares header, size and
 * checksum, and deletes a file that fails. mutex_ guards the queue and the writer's flags and is
 * let go during disk work, while used_mutex_ guards only the list of names.
 */
#include "engine/raster_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/threads.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr char kMagic[4] = {'S', 'H', 'R', 'C'};
// Also mixed into ContentHash, so raising it changes the file names: older entries are no longer
// found and stay until Prune reaches them.
constexpr uint32_t kVersion = 1;

// Written to disk just as it lies in memory, so a change of fields or their order needs a new
// kVersion.
struct Header {
  char magic[4];
  uint32_t version;
  uint32_t width, height;
  uint32_t opaque;
  // Fills bytes 20 to 23, so that content starts at 24, a multiple of 8, with no hidden padding.
  uint32_t reserved;
  uint64_t content;
  uint64_t checksum;  // of the pixels
};
static_assert(sizeof(Header) == 40);

// Each step can be undone, so two different inputs never give the same result.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

// A quick checksum of whole words: enough to tell a damaged or cut entry.
uint64_t Checksum(const uint8_t* p, size_t n) {
  // The length is part of the start value, so data that differs only in trailing zeros starts from
  // another state.
  uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    // Multiplying carries changes only upwards; the shifted term brings the high bits back down.
    h = (h ^ w) * 0x100000001b3ull + (h >> 29);
  }
  // The last 0 to 7 bytes go one at a time: 20 bytes are two words and four single bytes.
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return Mix(h);
}
}  // namespace

// An empty dir_ is the mark for a cache that is off. The folder itself is made by the first write.
RasterCache::RasterCache(const std::string& dir) : dir_(dir.empty() ? std::string() : dir + "/raster") {}

RasterCache::~RasterCache() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so the writer cannot miss it between testing its condition and going to
    // sleep. It still writes the jobs left in the queue before the join returns.
    stop_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
}

uint64_t RasterCache::ContentHash(const std::vector<unsigned char>& bytes) {
  // The rasteriser's version is part of the content: another one may draw other pixels.
  const SDL_version* v = IMG_Linked_Version();
  uint64_t seed = (static_cast<uint64_t>(v->major) << 16) | (v->minor << 8) | v->patch;
  return Mix(Checksum(bytes.data(), bytes.size()) ^ Mix(seed + kVersion));
}

// The name holds the whole key, so another size or part is another file. Content 0x1f drawn whole
// at 200x100 is 000000000000001f-200x100-0_0_200x100.px.
std::string RasterCache::FileOf(const RasterKey& k) const {
  char name[128];
  std::snprintf(name, sizeof name, "/%016llx-%dx%d-%d_%d_%dx%d.px", static_cast<unsigned long long>(k.content), k.out_w,
                k.out_h, k.part.x, k.part.y, k.part.w, k.part.h);
  return dir_ + name;
}

SDL_Surface* RasterCache::Read(const RasterKey& key, bool* opaque) {
  // Spares a miss the making of a surface; ReadInto still decides whether the entry is good.
  if (!Has(key)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, key.part.w, key.part.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s && ReadInto(key, s->pixels, s->pitch, opaque)) return s;
  if (s) SDL_FreeSurface(s);
  return nullptr;
}

bool RasterCache::Has(const RasterKey& key) const {
  if (dir_.empty() || key.part.w <= 0 || key.part.h <= 0) return false;
  // Whatever is there, a link or a pipe too: the read that follows drops what is no entry.
  struct stat st;
  return ::lstat(FileOf(key).c_str(), &st) == 0;
}

bool RasterCache::ReadInto(const RasterKey& key, void* pixels, int pitch, bool* opaque, std::string* dropped) {
  if (dir_.empty() || key.part.w <= 0 || key.part.h <= 0) return false;
  const std::string file = FileOf(key);
  // Only a plain file of the cache's own is an entry. Without O_NONBLOCK a named pipe put
  // in its place would hold the open until something wrote to it; a link leads out of
  // the cache (ELOOP), and goes like a damaged entry.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  // A missing file ends here as a plain miss. A link goes on with fd at -1, fails the checks and
  // is removed below.
  if (fd < 0 && errno != ELOOP) return false;
  const size_t row = static_cast<size_t>(key.part.w) * 4, pixel_bytes = row * key.part.h;
  auto read_all = [fd](void* to, size_t n) {
    if (fd < 0) return false;
    auto* p = static_cast<char*>(to);
    while (n > 0) {
      // read may return less than was asked for, hence the loop; the end of the file counts as
      // failure.
      ssize_t got = ::read(fd, p, n);
      if (got <= 0) return false;
      p += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  };
  Header h{};
  struct stat st;
  const bool plain = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // The size is tested before anything is read: a 200x100 part must be 40 + 80000 = 80040 bytes
  // long.
  bool good = plain && static_cast<size_t>(st.st_size) == sizeof h + pixel_bytes && read_all(&h, sizeof h) &&
              std::memcmp(h.magic, kMagic, 4) == 0 && h.version == kVersion &&
              h.width == static_cast<uint32_t>(key.part.w) && h.height == static_cast<uint32_t>(key.part.h) &&
              h.content == key.content;
  if (good) {
    // Rows are packed in the file.
    if (static_cast<size_t>(pitch) == row) {
      // Read straight into the caller's memory, which is therefore already overwritten if the
      // checksum then fails.
      good = read_all(pixels, pixel_bytes) && Checksum(static_cast<uint8_t*>(pixels), pixel_bytes) == h.checksum;
    } else {
      // The checksum covers packed rows, so they are checked in a buffer first and then spread out
      // to the caller's pitch.
      std::vector<uint8_t> buffer(pixel_bytes);
      good = read_all(buffer.data(), pixel_bytes) && Checksum(buffer.data(), pixel_bytes) == h.checksum;
      for (int y = 0; good && y < key.part.h; ++y)
        std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch, buffer.data() + row * y, row);
    }
  }
  if (fd >= 0) ::close(fd);
  if (good) {
    if (opaque) *opaque = h.opaque != 0;
    NoteUsed(file);
    return true;
  }
  // A damaged entry is no entry: it goes, and the art is rasterised and written again.
  const std::string line = std::string("raster cache: dropped ") +
                           (plain ? "a damaged entry " : "what is no plain file: ") +
                           fs::path(file).filename().string();
  if (dropped) *dropped = line;
  else Debug(line);
  std::error_code ec;
  // Removes a link itself, not what it points to. A failure is ignored, and the call is a miss
  // either way.
  fs::remove(file, ec);
  return false;
}

// Owns the surface from the call on, whichever way it ends: a refused one is freed here, a queued
// one by WriteOne.
void RasterCache::Keep(const RasterKey& key, SDL_Surface* s, bool opaque) {
  if (!s) return;
  // Rows packed, as in the file.
  if (dir_.empty() || s->w != key.part.w || s->h != key.part.h || s->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      s->pitch != s->w * 4) {
    SDL_FreeSurface(s);
    return;
  }
  NoteUsed(FileOf(key));
  {
    std::unique_lock<std::mutex> lock(mutex_);
    jobs_.push_back({FileOf(key), s, opaque, key.content});
    // With no helper threads the file is written before Keep returns.
    if constexpr (!kHelperThreads) {
      WriteOne(lock);
      return;
    }
    if (!writer_.joinable()) writer_ = std::thread([this] { Writer(); });
  }
  wake_.notify_one();
}

void RasterCache::NoteUsed(const std::string& file) {
  std::string name = fs::path(file).filename().string();
  std::lock_guard<std::mutex> lock(used_mutex_);
  // Names stay unique and in order of first use.
  if (std::find(used_.begin(), used_.end(), name) == used_.end()) used_.push_back(std::move(name));
}

std::vector<std::string> RasterCache::Used() const {
  std::lock_guard<std::mutex> lock(used_mutex_);
  return used_;
}

void RasterCache::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // busy_ is needed as well, because a job being written has already left the queue.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RasterCache::Writer() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A stop with jobs still waiting also wakes this, and the loop runs on until the queue is
    // empty.
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) break;  // stopping, and nothing left to write
    WriteOne(lock);
  }
  busy_ = false;
  idle_.notify_all();
}

void RasterCache::WriteOne(std::unique_lock<std::mutex>& lock) {
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  // Set before the lock is let go; otherwise Flush could find an empty queue and return during the
  // write.
  busy_ = true;
  bool prune = !pruned_;
  pruned_ = true;
  lock.unlock();
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (prune) Prune();
  SDL_Surface* s = job.pixels;
  // Keep accepted only surfaces without row padding, so pitch * h is exactly the packed size that
  // ReadInto expects.
  const std::span<const uint8_t> pixels(static_cast<const uint8_t*>(s->pixels), static_cast<size_t>(s->pitch) * s->h);
  Header h{};
  std::memcpy(h.magic, kMagic, 4);
  h.version = kVersion;
  h.width = static_cast<uint32_t>(s->w);
  h.height = static_cast<uint32_t>(s->h);
  h.opaque = job.opaque ? 1 : 0;
  h.content = job.content;
  h.checksum = Checksum(pixels.data(), pixels.size());
  std::string error;
  // A cache entry need not survive a power cut, only never be seen half written.
  if (!ReplaceFileAtomically(job.file,
                             {std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&h), sizeof h), pixels}, error,
                             Durability::kNoFlush))
    Debug("raster cache: " + error);
  SDL_FreeSurface(s);
  lock.lock();
  busy_ = false;
  if (jobs_.empty()) idle_.notify_all();
}

// Runs once in the cache's life, on its first job. Age is the time of writing, which reading an
// entry does not renew.
void RasterCache::Prune() {
  std::vector<std::pair<fs::file_time_type, fs::path>> entries;
  uint64_t total = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir_, ec)) {
    std::error_code fe;
    if (!e.is_regular_file(fe)) continue;
    uint64_t size = e.file_size(fe);
    if (fe) continue;
    total += size;
    entries.push_back({e.last_write_time(fe), e.path()});
  }
  if (total <= kMaxBytes) return;
  std::sort(entries.begin(), entries.end());
  for (const auto& [when, path] : entries) {
    // Goes down to three quarters of the limit, so that the next entries do not cross it at once:
    // a limit of 96 MiB is cut to 72.
    if (total <= kMaxBytes * 3 / 4) break;
    std::error_code fe;
    uint64_t size = fs::file_size(path, fe);
    // Only a file really removed lowers the total; after a failure the next oldest is tried.
    if (!fe && fs::remove(path, fe)) total -= size;
  }
}

}  // namespace engine
