// The renderer's pictures kept between frames: the picture on the screen (drawn again only
// where something changed, and put on a window only when it is new), and the still picture
// of the items under all that moves, composed once and copied.
#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "engine/object.h"
#include "engine/page_canvas.h"
#include "engine/renderer.h"

namespace engine {

namespace {
// The items under what moves make the still picture once they have stood this many frames:
// what changes now and then (a counter, a blinking light) stays out of it.
constexpr size_t kCalmFrames = 8;
// A still picture is composed in this many bands, one a frame, so that no frame blends the
// whole screen's layers on top of its own drawing.
constexpr int kStillBands = 6;
}  // namespace

bool Renderer::KeepsPicture() {
  // The software renderer draws into the window's own pixels, which stay as they are
  // between frames, as the offscreen surface does.
  return surface_ != nullptr || software_ || KeptPicture() != nullptr;
}

SDL_Texture* Renderer::KeptPicture() {
  if (!window_ || software_ || no_kept_picture_) return nullptr;
  if (!kept_picture_) {
    kept_picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    // Without render targets the screen is drawn whole every frame.
    if (!kept_picture_) no_kept_picture_ = true;
    else SDL_SetTextureBlendMode(kept_picture_, SDL_BLENDMODE_NONE);
    kept_ = false;
  }
  return kept_picture_;
}

void Renderer::DropPictures() {
  for (SDL_Texture** t : {&kept_picture_, &still_})
    if (*t) {
      SDL_DestroyTexture(*t);
      *t = nullptr;
    }
  no_kept_picture_ = false;
  kept_ = false;
  still_count_ = 0;
  still_valid_ = false;
  still_rows_ = 0;
  exposed_ = true;
}

void Renderer::Invalidate(bool lost_art) {
  kept_ = false;
  still_count_ = 0;
  still_valid_ = false;
  still_rows_ = 0;
  exposed_ = true;
  if (!lost_art) return;
  DropPictures();
  DropTextures();
}

void Renderer::Compose(const Color32& background) {
  const size_t n = order_.size();
  // The hash of the background and the first k items, for each k.
  std::vector<uint64_t> hashes(n + 1);
  hashes[0] = Mix(0x5717, (uint64_t{background.r} << 16) | (background.g << 8) | background.b);
  for (size_t k = 0; k < n; ++k) hashes[k + 1] = Mix(Mix(hashes[k], order_[k].id), order_[k].sig);
  // How many first items are as they were the frame before, and have been for a while.
  size_t same = 0;
  while (same < n && same < last_order_.size() && last_order_[same].first == order_[same].id &&
         last_order_[same].second == order_[same].sig)
    ++same;
  last_order_.resize(n);
  for (size_t k = 0; k < n; ++k) last_order_[k] = {order_[k].id, order_[k].sig};
  calm_.push_back(same);
  if (calm_.size() > kCalmFrames) calm_.erase(calm_.begin());
  const size_t calm = calm_.size() == kCalmFrames ? *std::min_element(calm_.begin(), calm_.end()) : 0;
  // A picture under way goes on while the items it holds stand as they were; else it is
  // dropped, and started again below from the items that stand now.
  if (still_rows_ > 0 && (making_count_ > n || hashes[making_count_] != making_hash_)) still_rows_ = 0;
  still_valid_ = still_ && still_count_ > 0 && still_count_ <= n && hashes[still_count_] == still_hash_;
  if (!still_valid_ && still_ && still_count_ > 0 && compose_still_) still_valid_ = UpdateStill(hashes, background);
  // A still picture gone stale is made again from the items that have not changed since
  // the frame before; one that holds fewer items than have stood for a while takes them in.
  SDL_Rect screen{0, 0, width_, height_}, area{0, 0, 0, 0};
  if (still_valid_ && calm > still_count_) {
    for (size_t k = still_count_; k < calm; ++k) {
      SDL_Rect r{order_[k].rect.x, order_[k].rect.y, order_[k].rect.w, order_[k].rect.h}, on;
      if (!SDL_IntersectRect(&r, &screen, &on)) continue;
      if (SDL_RectEmpty(&area)) area = on;
      else SDL_UnionRect(&area, &on, &area);
    }
  }
  const bool big = 2L * area.w * area.h > long{width_} * height_;
  if (still_valid_ && calm > still_count_ && !big) {
    // The items that have come to stand over it are drawn into it where they are.
    ++stats_.stills_updated;
    if (!SDL_RectEmpty(&area)) {
      SDL_SetRenderTarget(renderer_, still_);
      DrawItems(still_count_, calm, area);
      SDL_SetRenderTarget(renderer_, nullptr);
    }
    still_count_ = calm;
    still_hash_ = hashes[calm];
    still_items_.assign(order_.begin(), order_.begin() + static_cast<long>(calm));
    return;
  }
  // Over most of the screen they make a new still picture, as a change would.
  if (still_valid_ && calm > still_count_) still_valid_ = false;
  const size_t want = still_valid_ ? 0 : same;
  if (want == 0 || !compose_still_) {
    still_rows_ = 0;
    return;
  }
  if (still_rows_ == 0) {
    making_count_ = want;
    making_hash_ = hashes[want];
    // What the texture held is drawn over: it is no picture to patch any more.
    still_count_ = 0;
  }
  // A band a frame, even where the frame draws most of the screen again: the picture at
  // once would blend all of its layers a second time on that frame, and the frames after
  // may change it again. A window's frame that took in pictures of a quarter of the screen
  // or more (their textures' memory first touched, some milliseconds) leaves its band to
  // the next.
  if (window_ && 4 * (stats_.taken_pixels - taken_before_) >= long{width_} * height_) return;
  if (!MakeStill(making_count_, background)) return;
  still_count_ = making_count_;
  still_hash_ = making_hash_;
  still_base_ = hashes[0];
  still_items_.assign(order_.begin(), order_.begin() + static_cast<long>(making_count_));
  still_valid_ = true;
}

bool Renderer::UpdateStill(const std::vector<uint64_t>& hashes, const Color32& background) {
  if (hashes[0] != still_base_ || still_items_.size() != still_count_) return false;
  // The items that stood: by id, where they were among them.
  std::unordered_map<uint64_t, size_t> held;
  for (size_t k = 0; k < still_items_.size(); ++k) held[still_items_[k].id] = k;
  // The still items now reach as far as the last of them still shown; those among them
  // that are new, changed or gone change the picture where they are and were.
  size_t count = 0;
  for (size_t k = 0; k < order_.size(); ++k)
    if (held.count(order_[k].id)) count = k + 1;
  if (count == 0) return false;
  SDL_Rect screen{0, 0, width_, height_}, area{0, 0, 0, 0};
  auto add = [&](const Box& b) {
    SDL_Rect r{b.x, b.y, b.w, b.h}, on;
    if (!SDL_IntersectRect(&r, &screen, &on)) return;
    if (SDL_RectEmpty(&area)) area = on;
    else SDL_UnionRect(&area, &on, &area);
  };
  std::vector<bool> kept(still_items_.size(), false);
  std::vector<uint64_t> changed;
  size_t last = 0;  // the place among the old items of the last one kept as it was
  for (size_t k = 0; k < count; ++k) {
    const Layer& now = order_[k];
    auto it = held.find(now.id);
    if (it == held.end()) {
      add(now.rect);
      continue;
    }
    const Layer& was = still_items_[it->second];
    kept[it->second] = true;
    if (was.sig != now.sig) {
      // One that changed the frame before as well moves: it leaves the still picture.
      if (patched_frame_ + 1 == frame_ && patched_.count(now.id)) return false;
      changed.push_back(now.id);
      add(was.rect);
      add(now.rect);
      continue;
    }
    // Unchanged items that changed places among themselves change the picture anywhere
    // they meet: composed whole.
    if (it->second < last) return false;
    last = it->second;
  }
  for (size_t k = 0; k < still_items_.size(); ++k)
    if (!kept[k]) add(still_items_[k].rect);
  if (2L * area.w * area.h > long{width_} * height_) return false;
  ++stats_.stills_updated;
  patched_.clear();
  patched_.insert(changed.begin(), changed.end());
  patched_frame_ = frame_;
  if (!SDL_RectEmpty(&area)) {
    SDL_SetRenderTarget(renderer_, still_);
    DrawFromBackground(background, count, area);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  still_count_ = count;
  still_hash_ = hashes[count];
  still_items_.assign(order_.begin(), order_.begin() + static_cast<long>(count));
  return true;
}

bool Renderer::MakeStill(size_t count, const Color32& background) {
  if (!still_) {
    // In the screen's own layout, so its copy is a plain one.
    const Uint32 format =
        surface_ || !window_ ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : SDL_GetWindowPixelFormat(window_);
    still_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!still_)
      still_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!still_) return false;
    SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
  }
  // The next band: meanwhile the frames copy the rows made and draw the others whole.
  const int rows = (height_ + kStillBands - 1) / kStillBands;
  const SDL_Rect band{0, still_rows_, width_, std::min(rows, height_ - still_rows_)};
  if (!ComposeOnScreen(count, background, band)) {
    SDL_SetRenderTarget(renderer_, still_);
    DrawFromBackground(background, count, band);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  still_rows_ += band.h;
  ++stats_.still_bands;
  if (still_rows_ < height_) return false;
  still_rows_ = 0;
  ++stats_.stills_made;
  return true;
}

void Renderer::DrawFromBackground(const Color32& background, size_t count, const SDL_Rect& area) {
  if (TopCover(0, count, area) == count) {
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &area);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  DrawItems(0, count, area);
}

size_t Renderer::TopCover(size_t from, size_t to, const SDL_Rect& area) {
  for (size_t k = to; k-- > from;) {
    // The footprint holds what the item draws, with a pixel to spare on each side.
    const Box& r = order_[k].rect;
    if (r.x > area.x || r.y > area.y || r.x + r.w < area.x + area.w || r.y + r.h < area.y + area.h) continue;
    const size_t i = order_[k].item;
    if (items_[i].text || clipped_[i] || plans_[i].flat) continue;
    Object& o = *items_[i].object;
    const Vec3 s = o.lossyScale();
    if (o.rotation() != 0 || s.x < 0 || s.y < 0 || o.sprite()->color.ToBytes().a != 255) continue;
    SDL_FRect dst;
    const Texture* t = SpriteTexture(o, plans_[i], dst);
    // An opaque picture is copied, not blended, to where SDL puts it: its corner and size
    // taken toward zero.
    if (!t || !t->opaque) continue;
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    if (x <= area.x && y <= area.y && x + static_cast<int>(dst.w) >= area.x + area.w &&
        y + static_cast<int>(dst.h) >= area.y + area.h)
      return k;
  }
  return to;
}

void Renderer::DrawItems(size_t from, size_t to, const SDL_Rect& area) {
  // What an opaque picture covers all of is not drawn under it.
  if (const size_t cover = TopCover(from, to, area); cover < to) from = cover;
  SDL_Rect whole = area, cut;
  SDL_RenderSetClipRect(renderer_, &whole);
  paint_clip_ = &whole;
  for (size_t k = from; k < to; ++k) {
    const Layer& l = order_[k];
    SDL_Rect footprint{l.rect.x, l.rect.y, l.rect.w, l.rect.h};
    if (!SDL_HasIntersection(&footprint, &whole)) continue;
    const size_t i = l.item;
    if (clipped_[i]) {
      cut = clips_[i];
      if (!SDL_IntersectRect(&cut, &whole, &cut)) continue;
      SDL_RenderSetClipRect(renderer_, &cut);
      paint_clip_ = &cut;
    } else if (paint_clip_ != &whole) {
      SDL_RenderSetClipRect(renderer_, &whole);
      paint_clip_ = &whole;
    }
    if (items_[i].text) DrawText(*items_[i].object, text_plans_[i]);
    else DrawSprite(*items_[i].object, plans_[i]);
  }
  paint_clip_ = nullptr;
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::Paint(const Color32& background, bool partial, const std::vector<SDL_Rect>& dirty) {
  ++stats_.painted_frames;
  SDL_Texture* kept = KeptPicture();
  if (kept) SDL_SetRenderTarget(renderer_, kept);
  const std::vector<SDL_Rect> whole{{0, 0, width_, height_}};
  SDL_Rect changed{0, 0, 0, 0};
  for (const SDL_Rect& area : partial ? dirty : whole) {
    PaintArea(background, area);
    if (SDL_RectEmpty(&changed)) changed = area;
    else SDL_UnionRect(&changed, &area, &changed);
  }
  if (kept) SDL_SetRenderTarget(renderer_, nullptr);
  if (!fresh_) unshown_ = {changed.x, changed.y, changed.w, changed.h};
  else {
    SDL_Rect was{unshown_.x, unshown_.y, unshown_.w, unshown_.h}, both;
    SDL_UnionRect(&was, &changed, &both);
    unshown_ = {both.x, both.y, both.w, both.h};
  }
  fresh_ = true;
}

void Renderer::PaintArea(const Color32& background, const SDL_Rect& area) {
  stats_.redrawn_pixels += static_cast<long>(area.w) * area.h;
  if (still_valid_) {
    if (TopCover(still_count_, order_.size(), area) == order_.size() && !CopyStill(area))
      SDL_RenderCopy(renderer_, still_, &area, &area);
    DrawItems(still_count_, order_.size(), area);
  } else {
    // The rows of a still picture under way are copied as the whole one would be; the
    // rest is drawn from the background up.
    const SDL_Rect made{0, 0, width_, still_rows_};
    SDL_Rect above{0, 0, 0, 0}, below = area;
    if (SDL_IntersectRect(&area, &made, &above)) {
      SDL_RenderCopy(renderer_, still_, &above, &above);
      DrawItems(making_count_, order_.size(), above);
      below = {area.x, above.y + above.h, area.w, area.y + area.h - above.y - above.h};
    }
    if (!SDL_RectEmpty(&below)) DrawFromBackground(background, order_.size(), below);
  }
}

Renderer::Texture* Renderer::StretchedBitmap(const std::string& of, Texture& bitmap, int w, int h, Stretching how) {
  if (w < 1 || h < 1 || w > 2 * width_ || h > 2 * height_) return nullptr;
  const std::string key = of + "~" + std::to_string(w) + "x" + std::to_string(h);
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.used = frame_;
    if (how == Stretching::kForLoad) it->second.prepared = true;
    // Still being stretched for the scene being loaded, and wanted now: finished first.
    else if (std::any_of(stretching_.begin(), stretching_.end(),
                         [&](const Stretch& s) { return s.to == it->second.texture; }))
      StretchesDone();
    return it->second.texture ? &it->second : nullptr;
  }
  if (how == Stretching::kOnlyKept) return nullptr;
  Texture t;
  t.path = bitmap.path;
  t.used = frame_;
  t.w = w;
  t.h = h;
  t.prepared = how == Stretching::kForLoad;
  t.whole = bitmap.whole;
  // A stand-in's size is its own; a bitmap's is the one to stretch it to again for a load.
  if (of == bitmap.path) stretched_sizes_[bitmap.path] = {w, h};
  if ((t.texture = StretchReadable(bitmap.texture, w, h, how))) {
    ++stats_.stretched;
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.opaque = bitmap.opaque;
  } else if ((t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h))) {
    ++stats_.stretched;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t.texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureColorMod(bitmap.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(bitmap.texture, 255);
    SDL_SetTextureBlendMode(bitmap.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, bitmap.texture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    // A change of target forgets the cut of the one before.
    SDL_RenderSetClipRect(renderer_, paint_clip_);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.opaque = bitmap.opaque;
  }
  auto& slot = textures_[key] = t;
  return slot.texture ? &slot : nullptr;
}

void Renderer::Present() {
  if (!renderer_ || !window_) return;
  const auto start = std::chrono::steady_clock::now();
  struct Timed {
    double& seconds;
    std::chrono::steady_clock::time_point start;
    ~Timed() { seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  } timed{stats_.paint_time, start};
  // Nothing new: the window shows the last picture still.
  if (!fresh_ && !(exposed_ && (software_ || kept_picture_))) return;
  ++stats_.presented;
#ifdef __EMSCRIPTEN__
  if (on_canvas_) {
    // The page's pixels are the picture: the part drawn again goes to the canvas (all of
    // it when the canvas lost its own).
    SDL_RenderFlush(renderer_);
    const SDL_Rect part = exposed_ ? SDL_Rect{0, 0, surface_->w, surface_->h}
                                   : SDL_Rect{unshown_.x, unshown_.y + band_, unshown_.w, unshown_.h};
    ShowOnCanvas(*surface_, part);
    fresh_ = exposed_ = false;
    return;
  }
#endif
  if (software_ && !exposed_ && unshown_.w * unshown_.h < width_ * height_) {
    // The window's pixels are the picture: only the part drawn again goes to the screen.
    SDL_RenderFlush(renderer_);
    SDL_Rect part{unshown_.x, unshown_.y + band_, unshown_.w, unshown_.h};  // below a tall window's top band
    SDL_UpdateWindowSurfaceRects(window_, &part, 1);
    fresh_ = false;
    return;
  }
  if (kept_picture_) SDL_RenderCopy(renderer_, kept_picture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  fresh_ = exposed_ = false;
}

ImageRGB Renderer::Capture() {
  ImageRGB img;
  if (!renderer_) return img;
  ScreenReady();
  img.width = width_;
  img.height = height_;
  img.pixels.resize(static_cast<size_t>(width_) * height_ * 3);
  if (kept_picture_) SDL_SetRenderTarget(renderer_, kept_picture_);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, img.pixels.data(), width_ * 3);
  if (kept_picture_) SDL_SetRenderTarget(renderer_, nullptr);
  return img;
}

}  // namespace engine
