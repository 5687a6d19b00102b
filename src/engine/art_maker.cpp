/*
 * Turns picture orders into finished pixels, on helper threads where the build has them. Order
 * adds an empty slot and queues the order; a helper takes the order, makes the picture with the
 * mutex let go, and fills the unfinished slot of the same key. Take and Finish move the finished
 * slots out from the front, so the pictures that are done leave in the order they were asked for.
 * One mutex guards the queue, the slots and the counters; wake_ rouses the helpers, done_ the
 * waiting caller.
 */
#include "engine/art_maker.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/files.h"
#include "engine/resources.h"
#include "engine/threads.h"

namespace engine {

ArtMaker::ArtMaker(RasterCache& cache) : cache_(cache) {}

// A helper in the middle of a picture still stores it, then leaves at its stop check. Once all are
// joined nothing else touches the slots, so what was not taken is released without the lock.
ArtMaker::~ArtMaker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  for (Slot& s : slots_) Release(s.made);
}

void ArtMaker::Release(MadeArt& made) {
  if (made.pixels && made.for_cache) cache_.Keep(made.cache_key, made.pixels, made.opaque);
  else if (made.pixels) SDL_FreeSurface(made.pixels);
  // The null makes a second call for the same picture do nothing.
  made.pixels = nullptr;
}

void ArtMaker::Order(ArtOrder order) {
  if constexpr (!kHelperThreads) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (order.later) {
      slots_.push_back({order.key, false, true, {}});
      queue_.push_back(std::move(order));
    } else {
      slots_.push_back({order.key, true, false, Make(order)});
    }
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_.push_back({order.key, false, order.later, {}});
    queue_.push_back(std::move(order));
    // Pictures side by side on the cores there are, one of them left to the frames.
    const size_t most = static_cast<size_t>(std::max(1, RasterThreads() - 1));
    // The order just pushed means the queue is not empty here, so each call adds a helper until
    // `most` is reached: with 8 raster threads, the first seven orders start seven.
    if (threads_.size() < std::min(most, queue_.size() + threads_.size())) threads_.emplace_back([this] { Work(); });
  }
  wake_.notify_one();
}

std::vector<MadeArt> ArtMaker::TakeLocked(long most_pixels) {
  std::vector<MadeArt> out;
  long pixels = 0;
  for (auto it = slots_.begin(); it != slots_.end();) {
    if (!it->done) {
      ++it;
      continue;
    }
    // Pixels already in the caller's memory, and failed pictures, take nothing from the budget.
    // With most_pixels 1,000,000 and three finished pictures of 800 x 600 (480,000 each), two go
    // out at 960,000; the third would make 1,440,000 and waits.
    const long size = it->made.pixels && !it->made.in_place ? static_cast<long>(it->made.w) * it->made.h : 0;
    if (!out.empty() && pixels + size > most_pixels) break;
    pixels += size;
    out.push_back(std::move(it->made));
    it = slots_.erase(it);
  }
  return out;
}

void ArtMaker::MakeNextHere() {
  if (queue_.empty()) return;
  ArtOrder order = std::move(queue_.front());
  queue_.pop_front();
  auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return !s.done && s.key == order.key; });
  if (slot == slots_.end()) return;
  slot->made = Make(order);
  slot->done = true;
}

std::vector<MadeArt> ArtMaker::Take(long most_pixels, bool one_more) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!kHelperThreads && one_more) MakeNextHere();
  return TakeLocked(most_pixels);
}

std::vector<MadeArt> ArtMaker::Finish(bool later_too) {
  std::unique_lock<std::mutex> lock(mutex_);
  // No helper would ever finish the orders for later, so they are made before the wait, which
  // otherwise would not end.
  if constexpr (!kHelperThreads)
    while (later_too && !queue_.empty()) MakeNextHere();
  done_.wait(lock, [&] {
    return std::all_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.done || (s.later && !later_too); });
  });
  return TakeLocked(std::numeric_limits<long>::max());
}

bool ArtMaker::WaitForMore(bool later_too, std::vector<MadeArt*>& fresh) {
  // Without helpers Finish makes them itself: there is nothing to wait for meanwhile.
  if constexpr (!kHelperThreads) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  auto waited = [&](const Slot& s) { return !s.later || later_too; };
  // The second condition ends the wait when nothing new is left to list. With three pictures, two
  // of them done, both are listed and the answer is true; the call that lists the third answers
  // false, so `fresh` has to be looked at then too.
  done_.wait(lock, [&] {
    return std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return waited(s) && s.done && !s.listed; }) ||
           std::all_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return !waited(s) || s.done; });
  });
  bool left = false;
  for (Slot& s : slots_) {
    if (!waited(s)) continue;
    if (s.done && !s.listed) {
      s.listed = true;
      // Points into the slot itself: good until a Take or Finish moves slots out. Helpers no
      // longer write to it, as they fill unfinished slots.
      fresh.push_back(&s.made);
    }
    left = left || !s.done;
  }
  return left;
}

void ArtMaker::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The pictures a frame waits for go first, and one for later (a big picture whose small
  // raster stands in) only once none of those is in the making: they have the cores.
  auto next = [this] {
    auto now = std::find_if(queue_.begin(), queue_.end(), [](const ArtOrder& o) { return !o.later; });
    // The queue's end means nothing to do yet, even with orders for later waiting in it.
    return now != queue_.end() || waited_making_ > 0 ? now : queue_.begin();
  };
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || next() != queue_.end(); });
    if (stop_) return;
    const auto at = next();
    ArtOrder order = std::move(*at);
    queue_.erase(at);
    const bool waited = !order.later;
    waited_making_ += waited;
    lock.unlock();
    MadeArt made = Make(order);
    lock.lock();
    // Helpers that slept while waited pictures were in the making can now start those for later;
    // without this they might sleep on with orders queued.
    if (waited && --waited_making_ == 0) wake_.notify_all();
    auto slot =
        std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return !s.done && s.key == order.key; });
    if (slot != slots_.end()) {
      slot->made = std::move(made);
      slot->done = true;
    } else {
      Release(made);
    }
    done_.notify_all();
  }
}

MadeArt ArtMaker::Make(const ArtOrder& order) const {
  MadeArt made;
  made.key = order.key;
  const RasterKey& k = order.cache_key;
  // A failed read falls through to rasterising, and its note for the log is kept.
  if (order.kept && order.into && cache_.Has(k) &&
      cache_.ReadInto(k, order.into, order.pitch, &made.opaque, &made.note)) {
    made.from_cache = made.in_place = true;
    made.w = k.part.w;
    made.h = k.part.h;
    if (!made.opaque) made.inside = OpaqueInside(order.into, order.pitch, k.part.w, k.part.h);
    return made;
  }
  if (order.kept && !order.into && cache_.Has(k)) {
    made.pixels = SDL_CreateRGBSurfaceWithFormat(0, k.part.w, k.part.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (made.pixels && cache_.ReadInto(k, made.pixels->pixels, made.pixels->pitch, &made.opaque, &made.note)) {
      made.from_cache = true;
      made.w = k.part.w;
      made.h = k.part.h;
      if (!made.opaque) made.inside = OpaqueInside(made.pixels->pixels, made.pixels->pitch, k.part.w, k.part.h);
      return made;
    }
    if (made.pixels) SDL_FreeSurface(made.pixels);
    made.pixels = nullptr;
  }
  // Big pictures in bands over the cores; the small ones each on its own thread.
  const int threads = static_cast<long>(k.part.w) * k.part.h >= kBigPicture ? RasterThreads() : 1;
  std::vector<unsigned char> read;
  const std::vector<unsigned char>* bytes = order.bytes;
  if (!bytes && !order.file.empty() && ReadAllBytes(order.file, Resources::kMostFileBytes, read, made.error))
    bytes = &read;
  if (bytes) made.pixels = RasteriseSvg(*bytes, order.info, k.out_w, k.out_h, k.part, threads);
  if (!made.pixels && !made.error.empty()) return made;
  if (!made.pixels) {
    // SDL keeps its error per thread, so it is read here, on the thread that failed. An error from
    // reading the file has already gone back above.
    made.error = SDL_GetError();
    return made;
  }
  made.w = made.pixels->w;
  made.h = made.pixels->h;
  made.opaque = MakeOpaque(made.pixels);
  if (!made.opaque) made.inside = OpaqueInside(made.pixels->pixels, made.pixels->pitch, made.pixels->w, made.pixels->h);
  // A stand-in drawn small for a window's first frame is not kept.
  made.for_cache = order.kept && cache_.enabled();
  made.cache_key = k;
  if (order.into) {
    const SDL_Surface* s = made.pixels;
    // Row by row, as the two pitches may differ: a picture 100 wide copies 400 bytes a row even
    // where rows lie 512 apart.
    for (int y = 0; y < s->h; ++y)
      std::memcpy(static_cast<uint8_t*>(order.into) + static_cast<size_t>(y) * order.pitch,
                  static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                  static_cast<size_t>(s->w) * 4);
    made.in_place = true;
    if (!made.for_cache) {
      SDL_FreeSurface(made.pixels);
      made.pixels = nullptr;
    }
  }
  return made;
}

}  // namespace engine
