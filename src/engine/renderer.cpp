#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace engine {

namespace {
constexpr float kPixelsPerUnit = 100;  // a sprite's natural size: its pixels / 100
constexpr size_t kMaxTextures = 600;

// Rasterised sizes come in steps of about 6 %, so a growing pop-up reuses its sizes and
// every drawn sprite is scaled down by less than that (no visible softening).
int SizeStep(float px) {
  if (px <= 8) return std::max(1, static_cast<int>(std::ceil(px)));
  float step = std::ceil(std::log(px / 8.0f) / std::log(1.06f));
  return std::min(4096, static_cast<int>(std::ceil(8.0f * std::pow(1.06f, step))));
}

bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The pixel size an SVG declares in its width and height attributes.
bool SvgSize(const std::vector<unsigned char>& bytes, float& w, float& h) {
  std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 2048));
  size_t svg = head.find("<svg");
  if (svg == std::string::npos) return false;
  auto attr = [&](const char* name, float& out) {
    std::string key = std::string(" ") + name + "=\"";
    size_t at = head.find(key, svg);
    if (at == std::string::npos) return false;
    out = std::strtof(head.c_str() + at + key.size(), nullptr);
    return out > 0;
  };
  return attr("width", w) && attr("height", h);
}

// Whether art covers its whole canvas. Full-canvas art rasterised at a size that is not a
// whole multiple of its own leaves its last row or column partly (or not at all) covered:
// those edge pixels take their inner neighbour's colour, solid, so the art still counts as
// opaque and is copied, not blended. The difference is under a pixel at its edge.
bool MakeOpaque(SDL_Surface* s) {
  if (s->format->BytesPerPixel != 4) return false;
  if (!s->format->Amask) return true;
  const Uint32 amask = s->format->Amask;
  SDL_LockSurface(s);
  auto at = [&](int x, int y) -> Uint32& { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x]; };
  auto edge = [&](int x, int y) { return x == 0 || y == 0 || x == s->w - 1 || y == s->h - 1; };
  bool opaque = s->w >= 3 && s->h >= 3;
  for (int y = 1; y < s->h - 1 && opaque; ++y)
    for (int x = 1; x < s->w - 1; ++x)
      if ((at(x, y) & amask) != amask) {
        opaque = false;
        break;
      }
  if (opaque)
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (edge(x, y) && (at(x, y) & amask) != amask)
          at(x, y) = at(std::clamp(x, 1, s->w - 2), std::clamp(y, 1, s->h - 2));
  SDL_UnlockSurface(s);
  return opaque;
}
}  // namespace

Renderer::Renderer(Resources& resources, SDL_Window* window, int w, int h)
    : resources_(resources), window_(window), width_(w), height_(h) {
  if (!TTF_WasInit()) TTF_Init();
  if (window_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  if (!renderer_) Debug(std::string("error: no renderer: ") + SDL_GetError());
  else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
  for (auto& [k, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : texts_)
    if (t.tex.texture) SDL_DestroyTexture(t.tex.texture);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::Resize(int w, int h) {
  if (window_) {
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    return;
  }
  if (w == width_ && h == height_) return;
  // Textures belong to the renderer: start over with a fresh one.
  for (auto& [k, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : texts_)
    if (t.tex.texture) SDL_DestroyTexture(t.tex.texture);
  textures_.clear();
  texts_.clear();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  width_ = w;
  height_ = h;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Vec2 Renderer::SpriteSize(const std::string& path) {
  auto it = natural_.find(path);
  if (it != natural_.end()) return it->second;
  Vec2 size{0, 0};
  if (const auto* bytes = resources_.Bytes(path)) {
    float w = 0, h = 0;
    if (SvgSize(*bytes, w, h)) {
      size = {w / kPixelsPerUnit, h / kPixelsPerUnit};
    } else if (SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)) {
      size = {s->w / kPixelsPerUnit, s->h / kPixelsPerUnit};
      SDL_FreeSurface(s);
    }
  }
  if (size.x == 0) Debug("error: no sprite '" + path + "'");
  natural_[path] = size;
  return size;
}

Renderer::Texture* Renderer::SpriteTexture(const std::string& path, int px_w, int px_h, bool exact) {
  const auto* bytes = resources_.Bytes(path);
  if (!bytes) return nullptr;
  auto known = is_svg_.find(path);
  if (known == is_svg_.end()) known = is_svg_.emplace(path, EndsWith(resources_.FileOf(path), ".svg")).first;
  bool svg = known->second;
  // Bitmaps load once at their own size; SVGs at the step above the drawn size.
  int step_w = 0, step_h = 0;
  if (svg && exact) {
    step_w = px_w;
    step_h = px_h;
  } else if (svg) {
    Vec2 n = SpriteSize(path);
    if (n.x >= n.y) {
      step_w = SizeStep(static_cast<float>(px_w));
      step_h = std::max(1, static_cast<int>(std::lround(step_w * n.y / n.x)));
    } else {
      step_h = SizeStep(static_cast<float>(px_h));
      step_w = std::max(1, static_cast<int>(std::lround(step_h * n.x / n.y)));
    }
  }
  std::string key = path + "@" + std::to_string(step_w) + "x" + std::to_string(step_h);
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    it->second.used = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* s = svg ? IMG_LoadSizedSVG_RW(rw, step_w, step_h) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  Texture t;
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    // In the screen's own pixel layout, a copy is a plain copy, with no conversion.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = converted;
  }
  if (s) {
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.w = s->w;
    t.h = s->h;
    t.opaque = MakeOpaque(s);
    SDL_FreeSurface(s);
    if (t.texture) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  } else {
    Debug("error: cannot draw '" + path + "': " + SDL_GetError());
  }
  t.used = frame_;
  Evict();
  auto& slot = textures_[key] = t;
  return slot.texture ? &slot : nullptr;
}

void Renderer::Evict() {
  if (textures_.size() < kMaxTextures) return;
  // Drop the textures not used for the longest time, keeping this frame's.
  std::vector<std::pair<uint64_t, std::string>> byAge;
  for (auto& [k, t] : textures_) byAge.push_back({t.used, k});
  std::sort(byAge.begin(), byAge.end());
  for (size_t i = 0; i < byAge.size() / 4; ++i) {
    auto it = textures_.find(byAge[i].second);
    if (it->second.used == frame_) break;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
  }
}

TTF_Font* Renderer::Font(const std::string& path, int px) {
  auto key = std::make_pair(path, px);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = nullptr;
  if (const auto* bytes = resources_.Bytes(path))
    f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, px);
  if (!f) Debug("error: no font '" + path + "'");
  fonts_[key] = f;
  return f;
}

void Renderer::DrawSprite(Object& o, float ppu) {
  Sprite& sp = *o.sprite();
  if (sp.path.empty()) return;
  Color32 c = sp.color.ToBytes();
  if (c.a == 0) return;
  Vec2 n = SpriteSize(sp.path);
  Vec3 s = o.lossyScale();
  float w = n.x * std::fabs(s.x) * ppu, h = n.y * std::fabs(s.y) * ppu;
  if (w < 0.5f || h < 0.5f) return;
  // A sprite that keeps its size for a few frames is drawn from art of exactly its size.
  int iw = std::max(1, static_cast<int>(std::lround(w))), ih = std::max(1, static_cast<int>(std::lround(h)));
  Steady& st = steady_[o.id()];
  if (st.w == iw && st.h == ih) ++st.frames;
  else st = {iw, ih, 0};
  bool exact = st.frames >= 3;
  Texture* t = SpriteTexture(sp.path, exact ? iw : static_cast<int>(std::ceil(w)), exact ? ih : static_cast<int>(std::ceil(h)), exact);
  if (!t) return;
  if (exact && t->w == iw && t->h == ih) {
    w = static_cast<float>(iw);
    h = static_cast<float>(ih);
  }
  Vec3 p = o.position();
  SDL_FRect dst{(p.x - cam_x_) * ppu + width_ * 0.5f - w * 0.5f, height_ * 0.5f - (p.y - cam_y_) * ppu - h * 0.5f, w, h};
  if (exact) {
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
  }
  if (dst.x > width_ || dst.y > height_ || dst.x + w < 0 || dst.y + h < 0) {
    float rot = o.rotation();
    if (rot == 0) return;  // rotated sprites may still reach in; draw them
  }
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  SDL_SetTextureBlendMode(t->texture, t->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  int flip = (s.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (s.y < 0 ? SDL_FLIP_VERTICAL : 0);
  float angle = -o.rotation();
  if (angle == 0 && flip == 0) SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
  else SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

namespace {
// Where the anchor point sits inside the text block, as fractions of its size.
void AnchorFractions(Anchor a, float& fx, float& fy) {
  int i = static_cast<int>(a);
  fx = (i % 3) * 0.5f;
  fy = (i / 3) * 0.5f;
}
}  // namespace

Vec2 Renderer::TextSize(const Object& o) {
  const TextLabel* l = const_cast<Object&>(o).text();
  if (!l || l->text.empty()) return {0, 0};
  int px = std::max(1, static_cast<int>(std::lround(l->font_size * l->character_size * 0.1f * kPixelsPerUnit)));
  TTF_Font* f = Font(l->font, px);
  if (!f) return {0, 0};
  int wrap = l->wrap_width > 0 ? static_cast<int>(l->wrap_width * kPixelsPerUnit) : 0;
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, l->text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  if (!s) return {0, 0};
  Vec2 size{s->w / kPixelsPerUnit, s->h / kPixelsPerUnit};
  SDL_FreeSurface(s);
  return size;
}

void Renderer::DrawText(Object& o, float ppu) {
  TextLabel& l = *o.text();
  if (l.text.empty()) return;
  Color32 c = l.color.ToBytes();
  if (c.a == 0) return;
  Vec3 s = o.lossyScale();
  float sy = std::fabs(s.y), sx = std::fabs(s.x);
  if (sx == 0 || sy == 0) return;
  // The font is opened at the size the line takes on screen, so text is never scaled up.
  float line_px = l.font_size * l.character_size * 0.1f * sy * ppu;
  int px = static_cast<int>(std::lround(line_px));
  if (px < 2) return;
  TTF_Font* f = Font(l.font, px);
  if (!f) return;
  // Lines are laid out at the vertical scale and stretched by sx / sy after: wrap there too.
  int wrap = l.wrap_width > 0 ? std::max(1, static_cast<int>(l.wrap_width * sy * ppu)) : 0;
  std::string key = l.text + '\x1f' + l.font + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrap) + '\x1f' +
                    std::to_string(static_cast<int>(l.alignment));
  TextCache& cache = texts_[o.id()];
  if (cache.key != key || !cache.tex.texture) {
    if (cache.tex.texture) SDL_DestroyTexture(cache.tex.texture);
    cache = TextCache{key, {}};
    TTF_SetFontWrappedAlign(f, l.alignment == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                               : l.alignment == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, l.text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (!surf) return;
    cache.tex.texture = SDL_CreateTextureFromSurface(renderer_, surf);
    cache.tex.w = surf->w;
    cache.tex.h = surf->h;
    SDL_FreeSurface(surf);
    if (!cache.tex.texture) return;
    SDL_SetTextureBlendMode(cache.tex.texture, SDL_BLENDMODE_BLEND);
  }
  // Horizontal scale other than the vertical one stretches the rendered line.
  float w = cache.tex.w * (sx / sy), h = static_cast<float>(cache.tex.h);
  float fx, fy;
  AnchorFractions(l.anchor, fx, fy);
  Vec3 p = o.position();
  float ax = (p.x - cam_x_) * ppu + width_ * 0.5f, ay = height_ * 0.5f - (p.y - cam_y_) * ppu;
  SDL_FRect dst{ax - fx * w, ay - fy * h, w, h};
  SDL_SetTextureColorMod(cache.tex.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(cache.tex.texture, c.a);
  float angle = -o.rotation();
  if (angle == 0) SDL_RenderCopyF(renderer_, cache.tex.texture, nullptr, &dst);
  else {
    SDL_FPoint centre{fx * w, fy * h};
    SDL_RenderCopyExF(renderer_, cache.tex.texture, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
  }
}

void Renderer::Draw(Scene& scene) {
  if (!renderer_) return;
  ++frame_;
  if (scene_ != &scene) {
    // Label textures belong to the objects of one scene.
    for (auto& [k, t] : texts_)
      if (t.tex.texture) SDL_DestroyTexture(t.tex.texture);
    texts_.clear();
    steady_.clear();
    scene_ = &scene;
  }
  Camera& cam = scene.camera();
  cam_x_ = cam.position.x;
  cam_y_ = cam.position.y;
  float ppu = height_ / (2.0f * cam.orthographicSize);
  SDL_SetRenderDrawColor(renderer_, cam.background.r, cam.background.g, cam.background.b, 255);
  SDL_RenderClear(renderer_);
  items_.clear();
  for (Object* o : scene.objects()) {
    if (o->sprite()) items_.push_back({o, o->position().z, o->sprite()->order, false});
    if (o->text()) items_.push_back({o, o->position().z, o->text()->order, true});
  }
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.order < b.order;
  });
  for (const Item& it : items_) {
    if (it.text) DrawText(*it.object, ppu);
    else DrawSprite(*it.object, ppu);
  }
}

void Renderer::Present() {
  if (renderer_ && window_) SDL_RenderPresent(renderer_);
}

ImageRGB Renderer::Capture() {
  ImageRGB img;
  if (!renderer_) return img;
  img.width = width_;
  img.height = height_;
  img.pixels.resize(static_cast<size_t>(width_) * height_ * 3);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, img.pixels.data(), width_ * 3);
  return img;
}

}  // namespace engine
