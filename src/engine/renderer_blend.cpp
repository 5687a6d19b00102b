// The software renderer's 1:1 copies of pictures, blended (or copied) by our own loops
// (pixel_blend.h) straight into the screen's pixels: the same bytes as SDL's blit, several
// times faster. Everything else (stretches, turns, tints, a picture drawn into a texture)
// stays with SDL.
#include <SDL.h>

#include "engine/pixel_blend.h"
#include "engine/renderer.h"

namespace engine {

SDL_Texture* Renderer::NewTexture(const SDL_Surface* s) {
  // Streaming, so that its pixels can be read for the blend: the software renderer keeps
  // them as they are either way.
  const bool readable = software_ && s->format->format == SDL_PIXELFORMAT_ARGB8888;
  return SDL_CreateTexture(renderer_, s->format->format,
                           readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, s->w, s->h);
}

SDL_Texture* Renderer::MakeTexture(SDL_Surface* s) {
  if (!software_ || s->format->format != SDL_PIXELFORMAT_ARGB8888) return SDL_CreateTextureFromSurface(renderer_, s);
  SDL_Texture* t = NewTexture(s);
  if (t && (SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0 ||
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND) != 0)) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

SDL_Texture* Renderer::ReadableCopy(SDL_Texture* target, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* pixels = nullptr;
  int pitch = 0;
  if (t && SDL_GetRenderTarget(renderer_) == target && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
    const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
    SDL_UnlockTexture(t);
    if (read == 0) return t;
  }
  if (t) SDL_DestroyTexture(t);
  return nullptr;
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

bool Renderer::CopyStill(const SDL_Rect& area) {
  if (!software_ || !still_ || SDL_GetRenderTarget(renderer_)) return false;
  if (window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) return false;
  SDL_Surface* screen = surface_ ? surface_ : SDL_GetWindowSurface(window_);
  Uint32 format = 0;
  if (!screen || SDL_MUSTLOCK(screen) || SDL_QueryTexture(still_, &format, nullptr, nullptr, nullptr) != 0 ||
      format != screen->format->format)
    return false;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_Rect on{area.x + viewport.x, area.y + viewport.y, area.w, area.h};
  const SDL_Rect whole{0, 0, screen->w, screen->h};
  if (!SDL_IntersectRect(&on, &whole, &on) || on.x != area.x + viewport.x || on.y != area.y + viewport.y ||
      on.w != area.w || on.h != area.h)
    return false;
  SDL_RenderFlush(renderer_);
  // The still picture's pixels read straight into the screen's.
  SDL_SetRenderTarget(renderer_, still_);
  const int done = SDL_RenderReadPixels(
      renderer_, &area, format,
      static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(on.y) * screen->pitch + static_cast<size_t>(on.x) * 4,
      screen->pitch);
  SDL_SetRenderTarget(renderer_, nullptr);
  return done == 0;
}

}  // namespace engine
