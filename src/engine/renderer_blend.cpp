// The software renderer's 1:1 copies of pictures, blended (or copied) by our own loops
// (pixel_blend.h) straight into the screen's pixels: the same bytes as SDL's blit, several
// times faster. Everything else (stretches, turns, tints, a picture drawn into a texture)
// stays with SDL.
#include <SDL.h>

#include <algorithm>

#include "engine/bitmap_stretch.h"
#include "engine/pixel_blend.h"
#include "engine/renderer.h"
#include "engine/threads.h"

namespace engine {

SDL_Texture* Renderer::NewTexture(uint32_t format, int w, int h) {
  // Streaming, so that its pixels can be read for the blend: the software renderer keeps
  // them as they are either way.
  const bool readable = software_ && format == SDL_PIXELFORMAT_ARGB8888;
  return SDL_CreateTexture(renderer_, format, readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
}

SDL_Texture* Renderer::MakeTexture(SDL_Surface* s) {
  if (!software_ || s->format->format != SDL_PIXELFORMAT_ARGB8888) return SDL_CreateTextureFromSurface(renderer_, s);
  SDL_Texture* t = NewTexture(s->format->format, s->w, s->h);
  if (t && (SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0 ||
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND) != 0)) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

bool Renderer::CopyOneToOne(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& dst,
                            std::optional<uint32_t> one_colour) {
  if (!software_ || SDL_GetRenderTarget(renderer_)) return false;
  if (window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) return false;
  SDL_Surface* screen = surface_ ? surface_ : SDL_GetWindowSurface(window_);
  if (!screen) return false;
  if (screen->format->format != blend_format_) {
    blend_format_ = screen->format->format;
    blend_rule_ = FindBlendRule(blend_format_);
    copy_rule_ = FindCopyRule(blend_format_);
  }
  return engine::CopyOneToOne(renderer_, screen, blend_rule_, copy_rule_, texture, part, dst, one_colour);
}

uint8_t* Renderer::ScreenPixelsAt(const SDL_Rect& area, int& pitch) {
  if (!software_ || !still_ || SDL_GetRenderTarget(renderer_)) return nullptr;
  if (window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) return nullptr;
  SDL_Surface* screen = surface_ ? surface_ : SDL_GetWindowSurface(window_);
  Uint32 format = 0;
  if (!screen || SDL_MUSTLOCK(screen) || SDL_QueryTexture(still_, &format, nullptr, nullptr, nullptr) != 0 ||
      format != screen->format->format)
    return nullptr;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_Rect on{area.x + viewport.x, area.y + viewport.y, area.w, area.h};
  const SDL_Rect whole{0, 0, screen->w, screen->h};
  if (!SDL_IntersectRect(&on, &whole, &on) || on.x != area.x + viewport.x || on.y != area.y + viewport.y ||
      on.w != area.w || on.h != area.h)
    return nullptr;
  pitch = screen->pitch;
  return static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(on.y) * screen->pitch +
         static_cast<size_t>(on.x) * 4;
}

bool Renderer::CopyStill(const SDL_Rect& area) {
  int pitch = 0;
  uint8_t* pixels = ScreenPixelsAt(area, pitch);
  Uint32 format = 0;
  if (!pixels || SDL_QueryTexture(still_, &format, nullptr, nullptr, nullptr) != 0) return false;
  SDL_RenderFlush(renderer_);
  // The still picture's pixels read straight into the screen's.
  SDL_SetRenderTarget(renderer_, still_);
  const int done = SDL_RenderReadPixels(renderer_, &area, format, pixels, pitch);
  SDL_SetRenderTarget(renderer_, nullptr);
  return done == 0;
}

bool Renderer::ComposeOnScreen(size_t count, const Color32& background, const SDL_Rect& band) {
  int pitch = 0;
  uint8_t* pixels = ScreenPixelsAt(band, pitch);
  if (!pixels) return false;
  // SDL blends into a texture at a third of our speed: the band is drawn where our own
  // blend draws, on the screen, and its pixels go into the still picture. The screen
  // there then shows this frame's picture again, with what moves drawn over it as Paint
  // would draw it: the same pixels it showed, where nothing changed.
  DrawFromBackground(background, count, band);
  SDL_RenderFlush(renderer_);
  if (SDL_UpdateTexture(still_, &band, pixels, pitch) != 0) return false;
  DrawItems(count, order_.size(), band);
  return true;
}

SDL_Texture* Renderer::StretchReadable(SDL_Texture* bitmap, int w, int h, Stretching how) {
  Uint32 format = 0;
  int access = 0, bw = 0, bh = 0;
  if (!software_ || SDL_QueryTexture(bitmap, &format, &access, &bw, &bh) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return nullptr;
  // A bitmap is read by one stretch at a time.
  if (std::any_of(stretching_.begin(), stretching_.end(), [&](const Stretch& s) { return s.from == bitmap; }))
    StretchesDone();
  SDL_Texture* t = NewTexture(SDL_PIXELFORMAT_ARGB8888, w, h);
  void *from = nullptr, *to = nullptr;
  int from_pitch = 0, to_pitch = 0;
  if (!t || SDL_LockTexture(bitmap, nullptr, &from, &from_pitch) != 0) {
    if (t) SDL_DestroyTexture(t);
    return nullptr;
  }
  if (SDL_LockTexture(t, nullptr, &to, &to_pitch) != 0) {
    SDL_UnlockTexture(bitmap);
    SDL_DestroyTexture(t);
    return nullptr;
  }
  // SDL's renderer stretches a plain copy (no blend, no tint) between pictures of one
  // layout with its linear stretch of the pixels; ours gives its bytes for less.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(from, bw, bh, 32, from_pitch, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, to_pitch, SDL_PIXELFORMAT_ARGB8888);
  auto stretch = [src, dst, rule = FindStretchRule()] {
    const bool done =
        src && dst && (StretchLinear(src, dst, rule) || SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return done;
  };
  if (how != Stretching::kNow && kHelperThreads && src && dst) {
    // On a helper while the frame waits for its art (done before the frame draws), or
    // while the frames of the scene before the one being loaded go on.
    auto done = std::make_unique<std::atomic<bool>>(false);
    stretching_.push_back({bitmap, t, std::thread([stretch, &flag = *done] {
                             stretch();
                             flag = true;
                           }),
                           how == Stretching::kForLoad, std::move(done)});
    return t;
  }
  const bool done = stretch();
  SDL_UnlockTexture(t);
  SDL_UnlockTexture(bitmap);
  if (!done) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

void Renderer::StretchesDone(bool for_load_too) {
  std::erase_if(stretching_, [&](Stretch& s) {
    if (s.for_load && !for_load_too && !*s.done) return false;
    s.work.join();
    SDL_UnlockTexture(s.to);
    SDL_UnlockTexture(s.from);
    return true;
  });
}

}  // namespace engine
