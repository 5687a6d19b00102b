#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/art_maker.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/page_canvas.h"
#include "engine/raster_cache.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/threads.h"

namespace engine {

namespace {
constexpr float kPixelsPerUnit = 100;  // a sprite's natural size: its pixels / 100

// Rasterised sizes come in steps of about 6 %, so a growing pop-up reuses its sizes and
// every drawn sprite is scaled down by less than that (no visible softening).
int SizeStep(float px) {
  if (px <= 8) return std::max(1, static_cast<int>(std::ceil(px)));
  float step = std::ceil(Ln(px / 8.0f) / Ln(1.06f));
  return std::min(4096, static_cast<int>(std::ceil(8.0f * Pow(1.06f, step))));
}

bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// How far from the screen's corner anything drawn may reach, in pixels, and the tallest
// line of text: whatever the game or its files give an object (a position or a scale out
// of all proportion), the rectangles SDL is handed stay well within its whole numbers.
// An item that reaches further is not drawn; a plain rectangle is cut to the screen.
constexpr double kFarthestPixel = 1 << 22;
constexpr float kTallestLine = 4096;

bool WithinReach(double x, double y, double w, double h) {
  for (double v : {x, y, x + w, y + h})
    if (!(std::fabs(v) <= kFarthestPixel)) return false;
  return true;
}

// A length in whole pixels, from 0 to the farthest reach (a NaN is 0).
int ReachPixels(double v) {
  return static_cast<int>(std::lround(std::clamp(std::isnan(v) ? 0 : v, -kFarthestPixel, kFarthestPixel)));
}

constexpr size_t kKeptDims = 2;              // dims of two colours lie on the screen together
constexpr int kDimRows = 32;                 // a dim's texture: a band this tall, copied down the screen
constexpr uint64_t kUnseenFrames = 60;       // a texture not drawn for a second goes
constexpr uint64_t kUnusedFontFrames = 600;  // ...a font not used for ten seconds
// A window's frame takes in at most this many pixels of the helpers' pictures (a texture's
// upload is a copy of them on the frame's thread); the rest come in the next frames.
constexpr long kTakenPixels = 1 << 20;

// Whether the machine has a GPU to draw with at all (Linux's render nodes, or NVIDIA's own
// device): without one a GL rasterises on the processor, and only costs its start.
bool HasGpu() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
#else
  return true;
#endif
}

// Whether the renderer is a GL that rasterises on the processor (a machine without a GPU):
// it draws and sends the whole window every frame, where the software renderer draws and
// sends only what changed.
bool GlWithoutGpu(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = get ? reinterpret_cast<const char*>(get(kGlRenderer)) : nullptr;
  return name &&
         (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software Rasterizer"));
}
}  // namespace

Renderer::Renderer(Resources& resources, SDL_Window* window, int w, int h, const std::string& cache_dir)
    : resources_(resources),
      window_(window),
      width_(w),
      height_(h),
      cache_(std::make_unique<RasterCache>(cache_dir)),
      maker_(std::make_unique<ArtMaker>(*cache_)) {
  if (!TTF_WasInit()) TTF_Init();
  if (window_) {
#ifdef __EMSCRIPTEN__
    // The page draws into pixels of its own, put on its canvas where they changed.
    on_canvas_ = !PageDrawsWithWebGl();
#endif
    if (on_canvas_) {
      int pw = 0, ph = 0;
      SDL_GetWindowSizeInPixels(window_, &pw, &ph);
      NewScreen(pw, ph);
    }
    if (!on_canvas_ && HasGpu())
      renderer_ = SDL_CreateRenderer(window_, -1,
                                     SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ && GlWithoutGpu(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (!on_canvas_ && !renderer_) {
      // Into the window's own pixels, sent to the screen where they changed (SDL would
      // otherwise send them whole every frame through a GL texture).
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_) FitToWindow();
  } else {
    NewScreen(w, h);
  }
  if (!renderer_) Debug(std::string("error: no renderer: ") + SDL_GetError());
  else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void Renderer::DropDims() {
  for (Dim& d : dims_)
    if (d.texture) SDL_DestroyTexture(d.texture);
  dims_.clear();
}

SDL_Texture* Renderer::DimTexture(uint32_t colour) {
  for (Dim& d : dims_)
    if (d.colour == colour) {
      d.used = frame_;
      return d.texture;
    }
  // A third colour first lets go of those not drawn in this frame (one a screen left
  // behind), so that no more than two are kept.
  while (dims_.size() >= kKeptDims) {
    auto oldest =
        std::min_element(dims_.begin(), dims_.end(), [](const Dim& a, const Dim& b) { return a.used < b.used; });
    if (oldest->used == frame_) break;
    if (oldest->texture) SDL_DestroyTexture(oldest->texture);
    dims_.erase(oldest);
  }
  Dim d{colour, nullptr, frame_};
  ++stats_.dims_made;
  // Filled in place: the software renderer's texture is its own pixels, no copy made.
  const int rows = std::min(height_, kDimRows);
  d.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, rows);
  void* pixels = nullptr;
  int pitch = 0;
  if (d.texture && SDL_LockTexture(d.texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < rows; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
      std::fill(row, row + width_, colour);
    }
    SDL_UnlockTexture(d.texture);
    SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
  } else if (d.texture) {
    SDL_DestroyTexture(d.texture);
    d.texture = nullptr;
  }
  dims_.push_back(d);
  return d.texture;
}

void Renderer::DropTextures() {
  StretchesDone();
  DropDims();
  // Pictures coming in start their strips again in new textures.
  for (Upload& u : uploads_) {
    if (u.texture) SDL_DestroyTexture(u.texture);
    u.texture = nullptr;
    u.rows = 0;
  }
  for (auto& [k, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : texts_)
    if (t.tex.texture) SDL_DestroyTexture(t.tex.texture);
  textures_.clear();
  texts_.clear();
}

Renderer::~Renderer() {
  // The helpers stop first: they may be making pictures straight into textures.
  for (Upload& u : uploads_) maker_->Release(*u.made);
  maker_.reset();
  DropTextures();
  DropPictures();
  for (auto& [k, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  ScreenReady();
  if (surface_) SDL_FreeSurface(surface_);
  std::free(screen_pixels_);
}

void Renderer::NewScreen(int w, int h) {
  // Fresh pages of the system are zero already: the first touch of each, a good part of
  // a big screen's making, happens on a helper, not on the way to the first frame.
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  screen_pixels_ = std::calloc(bytes, 1);
  surface_ = screen_pixels_
                 ? SDL_CreateRGBSurfaceWithFormatFrom(screen_pixels_, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888)
                 : nullptr;
  if (screen_pixels_ && kHelperThreads)
    touching_ = std::thread([page = static_cast<volatile char*>(screen_pixels_), bytes] {
      for (size_t at = 0; at < bytes; at += 4096) page[at] = 0;
    });
  width_ = w;
  height_ = h;
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
}

void Renderer::ScreenReady() {
  if (touching_.joinable()) touching_.join();
}

void Renderer::Resize(int w, int h) {
  if (on_canvas_) {
    // The page's pixels follow the canvas's size.
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (!surface_ || w != surface_->w || h != surface_->h) RemakeScreen(w, h);
  }
  if (window_) {
    FitToWindow();
    DropDims();  // made again at the new size
    DropPictures();
    return;
  }
  if (w != width_ || h != height_) RemakeScreen(w, h);
}

void Renderer::RemakeScreen(int w, int h) {
  // Textures belong to the renderer: start over with a fresh one, once no picture is being
  // made into one of them.
  if (std::any_of(ordered_.begin(), ordered_.end(), [](const auto& o) { return o.second.into != nullptr; }))
    TakeMade(Wait::kAll);
  DropTextures();
  DropPictures();
  kept_ = false;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  ScreenReady();
  if (surface_) SDL_FreeSurface(surface_);
  std::free(screen_pixels_);
  NewScreen(w, h);
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  software_ = renderer_ != nullptr;
}

void Renderer::FitToWindow() {
  // The game is laid out for screens from 4:3 to wider: a window made taller than that
  // (its bottom edge dragged down) shows the game at 4:3 across its width, centred, with
  // bands of the cleared background above and below, rather than a layout that breaks.
  constexpr int kNarrowW = 4, kNarrowH = 3;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  width_ = w;
  height_ = std::min(h, w * kNarrowH / kNarrowW);
  band_ = (h - height_) / 2;
  SDL_Rect inside{0, band_, width_, height_};
  SDL_RenderSetViewport(renderer_, band_ > 0 ? &inside : nullptr);
}

const Renderer::Art* Renderer::ArtOf(const std::string& path) {
  auto it = art_.find(path);
  if (it != art_.end()) return it->second.natural.x > 0 ? &it->second : nullptr;
  Art& art = art_[path];
  if (const auto* bytes = resources_.Bytes(path)) {
    art.svg = EndsWith(resources_.FileOf(path), ".svg");
    if (art.svg) {
      art.info = ReadSvgInfo(*bytes);
      art.content = RasterCache::ContentHash(*bytes);
      if (art.info.ok) art.natural = {art.info.width / kPixelsPerUnit, art.info.height / kPixelsPerUnit};
    } else if (SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)) {
      art.natural = {s->w / kPixelsPerUnit, s->h / kPixelsPerUnit};
      SDL_FreeSurface(s);
    }
  }
  if (art.natural.x == 0) {
    resources_.ReportBroken(path, "error: no sprite '" + path + "'");
    return nullptr;
  }
  return &art;
}

Vec2 Renderer::SpriteSize(const std::string& path) {
  const Art* art = ArtOf(path);
  return art ? art->natural : Vec2{0, 0};
}

bool Renderer::PlanSprite(Object& o, float ppu, SpritePlan& plan, bool noted) {
  Sprite& sp = *o.sprite();
  if (sp.path.empty() || sp.color.ToBytes().a == 0) return false;
  const Art* art = ArtOf(sp.path);
  if (!art) return false;
  Vec3 s = o.lossyScale();
  float w = art->natural.x * std::fabs(s.x) * ppu, h = art->natural.y * std::fabs(s.y) * ppu;
  if (w < 0.5f || h < 0.5f) return false;
  Vec3 p = o.position();
  float cx = (p.x - cam_x_) * ppu + width_ * 0.5f, cy = height_ * 0.5f - (p.y - cam_y_) * ppu;
  int iw = std::max(1, ReachPixels(w)), ih = std::max(1, ReachPixels(h));
  auto seen = steady_.find(o.id());
  bool changing = seen != steady_.end() && (seen->second.w != iw || seen->second.h != ih);
  bool moved = seen != steady_.end() && (seen->second.x != cx || seen->second.y != cy);
  if (noted) steady_[o.id()] = {iw, ih, cx, cy, frame_};
  plan = SpritePlan{};
  plan.art = art;
  plan.path = sp.path;
  bool turned = o.rotation() != 0;
  plan.dst = {cx - w * 0.5f, cy - h * 0.5f, w, h};
  // Off the screen altogether (a turned sprite may still reach in: draw it).
  if (!turned && (plan.dst.x > width_ || plan.dst.y > height_ || plan.dst.x + w < 0 || plan.dst.y + h < 0))
    return false;
  plan.flat = art->svg && art->info.flat && !turned;
  const double left = static_cast<double>(cx) - w * 0.5, top = static_cast<double>(cy) - h * 0.5;
  if (plan.flat) {
    // Filled only where it is on the screen, however far it reaches.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(w) || !std::isfinite(h)) return false;
    double x0 = std::max(left, 0.0), y0 = std::max(top, 0.0);
    double x1 = std::min(left + w, static_cast<double>(width_)), y1 = std::min(top + h, static_cast<double>(height_));
    plan.dst = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                static_cast<float>(y1 - y0)};
    return true;
  }
  if (!WithinReach(left, top, w, h)) return false;
  if (!art->svg) {
    plan.key = sp.path;
    return true;
  }
  plan.exact = !changing;
  if (plan.exact) {
    // Exact size, on whole pixels: copied 1:1.
    plan.out_w = iw;
    plan.out_h = ih;
    plan.dst = {std::round(cx - iw * 0.5f), std::round(cy - ih * 0.5f), static_cast<float>(iw), static_cast<float>(ih)};
  } else {
    plan.out_w = SizeStep(w);
    plan.out_h = SizeStep(h);
  }
  plan.part = {0, 0, plan.out_w, plan.out_h};
  // Bigger than the screen and standing still: only the part on the screen is kept.
  bool flipped = s.x < 0 || s.y < 0;
  if (plan.exact && !turned && !flipped && !moved && (iw > width_ || ih > height_)) {
    int x0 = std::max(0, static_cast<int>(-plan.dst.x)), y0 = std::max(0, static_cast<int>(-plan.dst.y));
    int x1 = std::min(iw, static_cast<int>(width_ - plan.dst.x)),
        y1 = std::min(ih, static_cast<int>(height_ - plan.dst.y));
    if (x1 <= x0 || y1 <= y0) return false;
    plan.part = {x0, y0, x1 - x0, y1 - y0};
    plan.dst = {plan.dst.x + x0, plan.dst.y + y0, static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
  }
  char key[96];
  std::snprintf(key, sizeof key, "@%dx%d+%d,%d,%dx%d", plan.out_w, plan.out_h, plan.part.x, plan.part.y, plan.part.w,
                plan.part.h);
  plan.key = sp.path + key;
  return true;
}

void Renderer::Prepare(const SpriteUse& use, float ppu, Vec2 camera) {
  const Art* art = ArtOf(use.path);
  if (art && !art->svg && renderer_) {
    // A bitmap is stretched to the size the scene lays it out at, which its file does not
    // say: to the size it had when it was last stretched (a shade over the screen is
    // stretched to the screen's), on a helper while the frames go on. Only a window's
    // frames show a switch, and there the stretch would fall on the new scene's first.
    auto size = stretched_sizes_.find(use.path);
    if (size == stretched_sizes_.end() || !window_ || !software_ || !kHelperThreads) return;
    if (Texture* bitmap = BitmapTexture(use.path)) {
      bitmap->prepared = true;
      StretchedBitmap(use.path, *bitmap, size->second.first, size->second.second, Stretching::kForLoad);
    }
    return;
  }
  if (!art || !art->svg || art->info.flat || !renderer_) return;
  float w = art->natural.x * std::fabs(use.scale_x) * ppu, h = art->natural.y * std::fabs(use.scale_y) * ppu;
  if (w < 0.5f || h < 0.5f) return;
  int iw = std::max(1, ReachPixels(w)), ih = std::max(1, ReachPixels(h));
  // Where the sprite stands in the scene's file, worked out as the frame will.
  const float cx = (use.x - camera.x) * ppu + width_ * 0.5f, cy = height_ * 0.5f - (use.y - camera.y) * ppu;
  // Off the screen there (another page of a shop): the first frame does not draw it.
  if (use.placed && (cx - w * 0.5f > width_ || cy - h * 0.5f > height_ || cx + w * 0.5f < 0 || cy + h * 0.5f < 0))
    return;
  PixelRect part{0, 0, iw, ih};
  if (iw > width_ || ih > height_) {
    // Art bigger than the screen keeps only the part that shows (nothing turned or flipped).
    if (!use.placed || use.scale_x < 0 || use.scale_y < 0) return;
    float left = std::round(cx - iw * 0.5f), top = std::round(cy - ih * 0.5f);
    int x0 = std::max(0, static_cast<int>(-left)), y0 = std::max(0, static_cast<int>(-top));
    int x1 = std::min(iw, static_cast<int>(width_ - left)), y1 = std::min(ih, static_cast<int>(height_ - top));
    if (x1 <= x0 || y1 <= y0) return;
    part = {x0, y0, x1 - x0, y1 - y0};
  }
  char key[96];
  std::snprintf(key, sizeof key, "@%dx%d+%d,%d,%dx%d", iw, ih, part.x, part.y, part.w, part.h);
  Missing m{use.path + key, use.path, art, iw, ih, part};
  auto it = textures_.find(m.key);
  if (it != textures_.end()) {
    it->second.prepared = true;
    return;
  }
  if (std::none_of(missing_.begin(), missing_.end(), [&](const Missing& x) { return x.key == m.key; }))
    missing_.push_back(std::move(m));
}

void Renderer::PrepareScene(Scene& scene, Scene* layer) {
  items_.clear();
  Collect(scene, false);
  if (layer) Collect(*layer, true);
  for (const Item& it : items_) {
    if (it.text) continue;
    const Camera& c = it.layer ? layer->camera() : scene.camera();
    cam_x_ = c.position.x;
    cam_y_ = c.position.y;
    SpritePlan p;
    if (!PlanSprite(*it.object, height_ / (2.0f * c.orthographicSize), p, false) || p.flat || !p.art->svg) continue;
    if (auto t = textures_.find(p.key); t != textures_.end()) {
      t->second.prepared = true;
      continue;
    }
    if (std::none_of(missing_.begin(), missing_.end(), [&](const Missing& m) { return m.key == p.key; }))
      missing_.push_back({p.key, p.path, p.art, p.out_w, p.out_h, p.part});
  }
  items_.clear();
  MakePrepared(false);
}

void Renderer::MakePrepared(bool finish) {
  const auto start = std::chrono::steady_clock::now();
  // Kept for the scene's first frames however long they take to come.
  for (const Missing& m : missing_) prepared_.insert(m.key);
  OrderMissing();
  TakeMade(finish ? Wait::kAll : Wait::kFinished);
  stats_.art_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t Renderer::prepared_under_way() const {
  return prepared_.size() + static_cast<size_t>(std::count_if(stretching_.begin(), stretching_.end(),
                                                              [](const Stretch& s) { return s.for_load && !*s.done; }));
}

bool Renderer::MakeMissing(bool entering) {
  const auto start = std::chrono::steady_clock::now();
  OrderMissing();
  // Offscreen (tests, screenshots, the bot's runs) every frame shows its art finished, as
  // does a frame asked to; the first frame of each scene waits for it too, in a window for
  // all but the pictures for later (small rasters of them stand in); a window's other
  // frames go on meanwhile, each showing what it has.
  const bool all = offscreen() || finish_art_;
  finish_art_ = false;
  // A frame that waits for the helpers stretches its bitmaps meanwhile, not after. So does
  // a window's first frame of a scene after another on the software renderer, whose
  // stretches are slow (a screen's shade some 10 ms at 2400x1080): if it stretched any,
  // the last picture stays on the screen and the next frame draws the new scene, one
  // frame later at a switch, which no player can tell.
  const bool spread = entering && !all && software_ && stats_.painted_frames > 0;
  const long stretched = stats_.stretched;
  if ((all || entering) && (!ordered_.empty() || spread)) StretchBitmaps();
  TakeMade(all ? Wait::kAll : entering ? Wait::kAllButLater : Wait::kOneMore);
  // Those for a scene being loaded are taken in as they are done, by its first frame at
  // the latest.
  StretchesDone(entering);
  if (!all) StandIn();
  stats_.art_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return spread && stats_.stretched > stretched;
}

namespace {
constexpr const char* kStandIn = "~small";  // after a picture's key: the small raster standing in for it
constexpr long kStandInPixels = 64 * 1024;  // at most, in a stand-in
}  // namespace

void Renderer::OrderMissing() {
  // The big pictures first: they take the longest, and a frame that waits waits for them.
  std::stable_partition(missing_.begin(), missing_.end(),
                        [](const Missing& m) { return static_cast<long>(m.part.w) * m.part.h >= kBigPicture; });
  for (const Missing& m : missing_) {
    if (textures_.count(m.key) || ordered_.count(m.key)) continue;
    const bool later = OrderStandIn(m.key, m.path, *m.art, m.out_w, m.out_h, m.part);
    // Offscreen, where every frame waits for its art, a texture is its own pixels: a big
    // picture is made straight into its texture, so that no second copy of it is held
    // while it comes in. (A window's frames go on meanwhile and take it in a strip a frame.)
    SDL_Texture* into = nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (offscreen() && software_ && static_cast<long>(m.part.w) * m.part.h >= kBigPicture &&
        (into = NewTexture(SDL_PIXELFORMAT_ARGB8888, m.part.w, m.part.h)) &&
        SDL_LockTexture(into, nullptr, &pixels, &pitch) != 0) {
      SDL_DestroyTexture(into);
      into = nullptr;
      pixels = nullptr;
    }
    ordered_[m.key] = {m.path, m.out_w, m.out_h, m.part, into};
    auto [bytes, file] = ArtFile(m.path);
    maker_->Order({m.key,
                   bytes,
                   m.art->info,
                   {m.art->content, m.out_w, m.out_h, m.part},
                   later,
                   true,
                   pixels,
                   pitch,
                   std::move(file)});
  }
  missing_.clear();
}

bool Renderer::OrderStandIn(const std::string& key, const std::string& path, const Art& art, int out_w, int out_h,
                            PixelRect part) {
  // The run's first frame in a window shows soon: a big picture it would wait for (not in
  // the cache: on a first start) stands in as a small raster of it, stretched, until
  // the helpers have it whole. Offscreen frames always wait for their art.
  const long pixels = static_cast<long>(part.w) * part.h;
  if (offscreen() || frame_ > 1 || pixels < kBigPicture || cache_->Has({art.content, out_w, out_h, part})) return false;
  const int f = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pixels) / kStandInPixels)));
  auto down = [f](int v) { return std::max(1, v / f); };
  PixelRect small{part.x / f, part.y / f, down(part.w), down(part.h)};
  const int small_w = std::max(down(out_w), small.x + small.w), small_h = std::max(down(out_h), small.y + small.h);
  const std::string stand_in = key + kStandIn;
  ordered_[stand_in] = {path, small_w, small_h, small};
  auto [bytes, file] = ArtFile(path);
  maker_->Order(
      {stand_in, bytes, art.info, {art.content, small_w, small_h, small}, false, false, nullptr, 0, std::move(file)});
  return true;
}

std::pair<const std::vector<unsigned char>*, std::string> Renderer::ArtFile(const std::string& path) {
  // The frame reads no file: one let go is read by the helper that needs it.
  if (resources_.Holds(path)) return {resources_.Bytes(path), ""};
  return {nullptr, resources_.FileOf(path)};
}

void Renderer::TakeMade(Wait wait) {
  if (ordered_.empty()) return;
  if (wait == Wait::kAllButLater || wait == Wait::kAll) {
    UploadStrips(std::numeric_limits<long>::max());
    WaitForArt(wait == Wait::kAll);
    return;
  }
  const long left = UploadStrips(kTakenPixels);
  if (left <= 0) return;
  for (MadeArt& made : maker_->Take(left, wait == Wait::kOneMore)) {
    // A picture bigger than a frame's share comes in a strip a frame, from the next one on.
    if (made.pixels && !made.in_place && long{made.w} * made.h > kTakenPixels)
      uploads_.push_back({std::make_unique<MadeArt>(std::move(made)), nullptr, 0});
    else AddTexture(made);
  }
}

void Renderer::WaitForArt(bool later_too) {
  // Each picture's pixels are let go as soon as its texture holds them: the pictures
  // finished first do not wait beside the textures of the rest (big ones on the software
  // renderer are made in their textures).
  std::unordered_map<std::string, SDL_Texture*> filled;
  std::vector<MadeArt*> fresh;
  for (bool more = true; more;) {
    fresh.clear();
    more = maker_->WaitForMore(later_too, fresh);
    for (MadeArt* made : fresh) {
      if (!made->pixels || made->in_place) continue;
      // One that does not go in is made again when taken, the way that says what went wrong.
      SDL_Texture* t = MakeTexture(made->pixels);
      if (!t) continue;
      stats_.taken_pixels += long{made->w} * made->h;
      filled[made->key] = t;
      maker_->Release(*made);
    }
  }
  // Taken in their order, as they were ordered.
  for (MadeArt& made : maker_->Finish(later_too)) {
    SDL_Texture* t = nullptr;
    if (auto it = filled.find(made.key); it != filled.end()) {
      t = it->second;
      filled.erase(it);
    }
    AddTexture(made, t);
  }
}

long Renderer::UploadStrips(long pixels) {
  while (!uploads_.empty() && pixels > 0) {
    Upload& u = uploads_.front();
    SDL_Surface* s = u.made->pixels;
    if (!u.texture) {
      u.texture = NewTexture(s->format->format, s->w, s->h);
      if (!u.texture) {
        // Made at once, the way it reports what went wrong.
        MadeArt made = std::move(*u.made);
        uploads_.pop_front();
        AddTexture(made);
        continue;
      }
    }
    const int rows = static_cast<int>(std::clamp<long>(pixels / s->w, 1, s->h - u.rows));
    const SDL_Rect strip{0, u.rows, s->w, rows};
    SDL_UpdateTexture(u.texture, &strip, static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(u.rows) * s->pitch,
                      s->pitch);
    u.rows += rows;
    pixels -= long{rows} * s->w;
    stats_.taken_pixels += long{rows} * s->w;
    if (u.rows < s->h) break;
    MadeArt made = std::move(*u.made);
    SDL_Texture* texture = u.texture;
    uploads_.pop_front();
    AddTexture(made, texture);
  }
  return pixels;
}

void Renderer::StandIn() {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!shown_[i] || items_[i].text) continue;
    SpritePlan& p = plans_[i];
    if (p.flat || !p.art->svg || textures_.count(p.key)) continue;
    // Still in the making: its own small raster stands in, else the nearest other size
    // of the whole picture, stretched to its place; without one the sprite waits, unseen,
    // for its picture.
    if (auto small = textures_.find(p.key + kStandIn); small != textures_.end() && small->second.texture) {
      small->second.used = frame_;
      p.key = small->first;
      continue;
    }
    const bool whole = p.part.x == 0 && p.part.y == 0 && p.part.w == p.out_w && p.part.h == p.out_h;
    const std::string* best = nullptr;
    int best_off = 0;
    for (const auto& [key, t] : textures_) {
      if (!whole || !t.whole || !t.texture || t.path != p.path) continue;
      int off = std::abs(t.w - p.out_w) + std::abs(t.h - p.out_h);
      if (!best || off < best_off) best = &key, best_off = off;
    }
    if (best) p.key = *best;
    else shown_[i] = false;
  }
}

void Renderer::AddTexture(MadeArt& made, SDL_Texture* uploaded) {
  auto order = ordered_.find(made.key);
  if (order == ordered_.end()) {
    maker_->Release(made);
    if (uploaded) SDL_DestroyTexture(uploaded);
    return;
  }
  const Ordered o = order->second;
  ordered_.erase(order);
  if (o.into) {
    SDL_UnlockTexture(o.into);
    if (made.in_place) {
      uploaded = o.into;
      stats_.taken_pixels += long{made.w} * made.h;
      SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
    } else {
      SDL_DestroyTexture(o.into);
    }
  }
  if (!made.note.empty()) Debug(made.note);
  Texture t;
  t.path = o.path;
  t.used = frame_;
  t.whole = o.part.x == 0 && o.part.y == 0 && o.part.w == o.out_w && o.part.h == o.out_h;
  t.prepared = prepared_.erase(made.key) > 0;
  if (made.pixels || uploaded) {
    ++(made.from_cache ? stats_.cache_reads : stats_.rasterised);
    t.opaque = made.opaque;
    t.inside = made.inside;
    if (!uploaded) stats_.taken_pixels += long{made.w} * made.h;
    t.texture = uploaded ? uploaded : MakeTexture(made.pixels);
    t.w = made.w;
    t.h = made.h;
    maker_->Release(made);
    if (t.texture) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  }
  if (!t.texture)
    resources_.ReportBroken(
        o.path, "error: cannot draw '" + o.path + "': " + (made.error.empty() ? SDL_GetError() : made.error));
  textures_[made.key] = t;
}

Renderer::Texture* Renderer::BitmapTexture(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) {
    it->second.used = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  Texture t;
  t.path = path;
  t.used = frame_;
  if (SDL_Surface* s = DecodedBitmap(path)) {
    t.texture = MakeTexture(s);
    t.w = s->w;
    t.h = s->h;
    t.opaque = MakeOpaque(s);
    if (!t.opaque) t.inside = OpaqueInside(s->pixels, s->pitch, s->w, s->h);
    SDL_FreeSurface(s);
    if (t.texture) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  }
  if (!t.texture) resources_.ReportBroken(path, "error: cannot draw '" + path + "': " + SDL_GetError());
  auto& slot = textures_[path] = t;
  return slot.texture ? &slot : nullptr;
}

SDL_Surface* Renderer::DecodedBitmap(const std::string& path) {
  const auto* bytes = resources_.Bytes(path);
  if (!bytes) return nullptr;
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = converted;
  }
  return s;
}

void Renderer::Evict() {
  // A texture not drawn this frame goes when another size of its art was (it will not be
  // drawn at the old size again), or when nothing has drawn it for a while.
  std::unordered_map<std::string, bool> drawn;
  for (auto& [k, t] : textures_)
    if (t.used == frame_) drawn[t.path] = true;
  for (auto it = textures_.begin(); it != textures_.end();) {
    const Texture& t = it->second;
    // The first frame of a scene shows what the scene before it no longer needs: the last
    // scene's pictures go then rather than lie beside the new scene's for a second.
    bool gone = !t.prepared && t.used != frame_ &&
                (drawn.count(t.path) || frame_ - t.used > kUnseenFrames || frame_ == entered_);
    if (gone) {
      if (t.texture) SDL_DestroyTexture(t.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // With them go the files of art nothing shows or is making (its size and kind stay):
  // the art a long run has shown is not all kept.
  if (frame_ == entered_)
    for (const auto& entry : art_) {
      const std::string& path = entry.first;
      if (!entry.second.svg ||
          std::any_of(textures_.begin(), textures_.end(), [&](const auto& t) { return t.second.path == path; }) ||
          std::any_of(ordered_.begin(), ordered_.end(), [&](const auto& o) { return o.second.path == path; }))
        continue;
      resources_.Forget(path);
    }
  // Labels and sprites that were not drawn this frame: objects gone or hidden (every ad
  // and every scene brings new ones). A label not drawn for a while is made again when
  // it shows; a sprite's size and place matter only from one frame to the next.
  std::erase_if(texts_, [&](auto& entry) {
    if (frame_ - entry.second.used <= kUnseenFrames) return false;
    if (entry.second.tex.texture) SDL_DestroyTexture(entry.second.tex.texture);
    return true;
  });
  std::erase_if(steady_, [&](const auto& entry) { return entry.second.seen != frame_; });
  // A font goes with the last scene's pictures, or when nothing has asked for it for a
  // while; one that did not open stays, told once.
  std::erase_if(fonts_, [&](auto& entry) {
    const uint64_t unused = frame_ - entry.second.used;
    if (!entry.second.font || unused == 0 || (frame_ != entered_ && unused <= kUnusedFontFrames)) return false;
    TTF_CloseFont(entry.second.font);
    return true;
  });
  std::erase_if(dims_, [&](const Dim& d) {
    if (frame_ - d.used <= kUnseenFrames) return false;
    if (d.texture) SDL_DestroyTexture(d.texture);
    return true;
  });
#ifdef __GLIBC__
  // The last scene's things have gone: the heap gives the system back the pages they
  // leave free between those of the new one. That takes some milliseconds: on the first
  // frame after the scene's first that blends little, a second later at the latest.
  if (frame_ == entered_) trim_due_ = true;
  else if (trim_due_ && (frame_ - entered_ > kUnseenFrames ||
                         8 * (stats_.blended_pixels - blended_before_) < long{width_} * height_)) {
    malloc_trim(0);
    trim_due_ = false;
  }
#endif
  stats_.textures = static_cast<long>(textures_.size());
  stats_.labels = std::count_if(texts_.begin(), texts_.end(), [](const auto& t) { return t.second.tex.texture; });
  stats_.fonts = static_cast<long>(fonts_.size());
  stats_.texture_bytes = 0;
  for (auto& [k, t] : textures_) stats_.texture_bytes += 4L * t.w * t.h;
  stats_.dim_bytes = 4L * width_ * std::min(height_, kDimRows) *
                     std::count_if(dims_.begin(), dims_.end(), [](const Dim& d) { return d.texture != nullptr; });
}

TTF_Font* Renderer::Font(const std::string& path, int px) {
  auto key = std::make_pair(path, px);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    TTF_Font* f = nullptr;
    if (const auto* bytes = resources_.Bytes(path))
      f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, px);
    if (!f) resources_.ReportBroken(path, "error: no font '" + path + "'");
    it = fonts_.emplace(key, OpenFont{f, frame_}).first;
  }
  it->second.used = frame_;
  return it->second.font;
}

Renderer::Texture* Renderer::AtDrawnSize(const Object& o, const SpritePlan& plan, Texture& bitmap, Stretching how) {
  // A bitmap at another size than its own: stretched once to that size, in whole pixels
  // (toward zero, as the renderer places a stretched copy), and copied from then on.
  if (o.rotation() != 0 || (std::fabs(plan.dst.w - bitmap.w) <= 1 && std::fabs(plan.dst.h - bitmap.h) <= 1))
    return nullptr;
  return StretchedBitmap(plan.path, bitmap, static_cast<int>(plan.dst.w), static_cast<int>(plan.dst.h), how);
}

void Renderer::StretchBitmaps() {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!shown_[i] || items_[i].text || plans_[i].flat || plans_[i].art->svg) continue;
    if (Texture* t = BitmapTexture(plans_[i].path)) AtDrawnSize(*items_[i].object, plans_[i], *t, Stretching::kAhead);
  }
}

Renderer::Texture* Renderer::SpriteTexture(const Object& o, const SpritePlan& plan, SDL_FRect& dst) {
  Texture* t = plan.art->svg ? nullptr : BitmapTexture(plan.path);
  if (plan.art->svg) {
    auto it = textures_.find(plan.key);
    if (it == textures_.end() || !it->second.texture) return nullptr;
    t = &it->second;
    t->used = frame_;
  }
  if (!t) return nullptr;
  dst = {plan.dst.x, plan.dst.y, plan.dst.w, plan.dst.h};
  // A small raster standing in for a big picture is stretched once too, as a bitmap is: a
  // window's first frames draw it, each a whole screen's stretch on the software renderer.
  const Vec3 scale = o.lossyScale();
  const bool stand_in = software_ && plan.art->svg && EndsWith(plan.key, kStandIn) && o.rotation() == 0 &&
                        scale.x > 0 && scale.y > 0 && (std::fabs(dst.w - t->w) > 1 || std::fabs(dst.h - t->h) > 1);
  Texture* at_size = stand_in ? StretchedBitmap(plan.key, *t, static_cast<int>(dst.w), static_cast<int>(dst.h))
                              : (plan.art->svg ? nullptr : AtDrawnSize(o, plan, *t));
  if (at_size) {
    t = at_size;
    dst = {std::trunc(dst.x), std::trunc(dst.y), static_cast<float>(t->w), static_cast<float>(t->h)};
  }
  // Within rounding of the texture's own size: drawn at that size, on whole pixels, so the
  // copy is a plain one and not a stretch.
  if (std::fabs(dst.w - t->w) <= 1 && std::fabs(dst.h - t->h) <= 1) {
    dst.x = std::round(dst.x + (dst.w - t->w) * 0.5f);
    dst.y = std::round(dst.y + (dst.h - t->h) * 0.5f);
    dst.w = static_cast<float>(t->w);
    dst.h = static_cast<float>(t->h);
  }
  return t;
}

void Renderer::DrawSprite(Object& o, const SpritePlan& plan) {
  Color32 c = o.sprite()->color.ToBytes();
  if (plan.flat) {
    // A plain rectangle: filled, whatever its size, and only on the screen.
    const SvgInfo& f = plan.art->info;
    Uint8 r = static_cast<Uint8>(f.r * c.r / 255), g = static_cast<Uint8>(f.g * c.g / 255),
          b = static_cast<Uint8>(f.b * c.b / 255), a = static_cast<Uint8>(f.a * c.a / 255);
    SDL_FRect area{plan.dst.x, plan.dst.y, plan.dst.w, plan.dst.h}, on_screen;
    SDL_FRect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    ++stats_.flat_fills;
    if (!SDL_IntersectFRect(&area, &screen, &on_screen)) return;
    bool whole_screen = on_screen.w >= width_ && on_screen.h >= height_;
    if (software_ && whole_screen && a > 0 && a < 255) {
      uint32_t colour = (static_cast<uint32_t>(a) << 24) | (r << 16) | (g << 8) | b;
      if (SDL_Texture* dim = DimTexture(colour)) {
        CountBlended(0, 0, static_cast<float>(width_), static_cast<float>(height_));
        // The band copied down the screen, where the screen is drawn: each pixel blends as
        // under one screen-size copy, its row whole as there.
        const SDL_Rect screen_rect{0, 0, width_, height_};
        const SDL_Rect& area = paint_clip_ ? *paint_clip_ : screen_rect;
        const int rows = std::min(height_, kDimRows);
        for (int y = std::max(0, area.y) / rows * rows; y < std::min(height_, area.y + area.h); y += rows) {
          const SDL_Rect band{0, 0, width_, std::min(rows, height_ - y)}, to{0, y, width_, band.h};
          const SDL_FRect at{0, static_cast<float>(y), static_cast<float>(width_), static_cast<float>(band.h)};
          if (!CopyOneToOne(dim, &band, at, colour)) SDL_RenderCopy(renderer_, dim, &band, &to);
        }
        return;
      }
    }
    if (a < 255) CountBlended(on_screen.x, on_screen.y, on_screen.w, on_screen.h);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_RenderFillRectF(renderer_, &on_screen);
    return;
  }
  SDL_FRect dst;
  Texture* t = SpriteTexture(o, plan, dst);
  if (!t) return;
  Vec3 s = o.lossyScale();
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  const bool blended = !t->opaque || c.a != 255;
  SDL_SetTextureBlendMode(t->texture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  int flip = (s.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (s.y < 0 ? SDL_FLIP_VERTICAL : 0);
  float angle = -o.rotation();
  if (blended && c.a == 255 && t->inside.w > 0 && angle == 0 && flip == 0 && dst.w == t->w && dst.h == t->h) {
    CopyAroundInside(*t, static_cast<int>(dst.x), static_cast<int>(dst.y));
    return;
  }
  if (blended) CountBlended(dst.x, dst.y, dst.w, dst.h);
  if (angle == 0 && flip == 0) {
    if (!CopyOneToOne(t->texture, nullptr, dst)) SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
  } else SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Renderer::CopyAroundInside(const Texture& t, int x, int y) {
  const PixelRect& in = t.inside;
  // The opaque middle copied, then the bands above, below and beside it blended.
  const SDL_Rect parts[] = {{in.x, in.y, in.w, in.h},
                            {0, 0, t.w, in.y},
                            {0, in.y + in.h, t.w, t.h - in.y - in.h},
                            {0, in.y, in.x, in.h},
                            {in.x + in.w, in.y, t.w - in.x - in.w, in.h}};
  for (const SDL_Rect& part : parts) {
    if (part.w <= 0 || part.h <= 0) continue;
    const bool middle = &part == &parts[0];
    SDL_SetTextureBlendMode(t.texture, middle ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect to{x + part.x, y + part.y, part.w, part.h};
    const SDL_FRect at{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.w),
                       static_cast<float>(to.h)};
    if (!middle) CountBlended(at.x, at.y, at.w, at.h);
    if (!CopyOneToOne(t.texture, &part, at)) SDL_RenderCopy(renderer_, t.texture, &part, &to);
  }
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
  float line_px = l->font_size * l->character_size * 0.1f * kPixelsPerUnit;
  if (!(line_px <= kTallestLine)) return {0, 0};
  int px = std::max(1, static_cast<int>(std::lround(line_px)));
  TTF_Font* f = Font(l->font, px);
  if (!f) return {0, 0};
  int wrap = l->wrap_width > 0 ? std::max(1, ReachPixels(l->wrap_width * kPixelsPerUnit)) : 0;
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, l->text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  if (!s) return {0, 0};
  Vec2 size{s->w / kPixelsPerUnit, s->h / kPixelsPerUnit};
  SDL_FreeSurface(s);
  return size;
}

Vec2 Renderer::LabelSize(Object& o) {
  const TextLabel* l = o.text();
  if (!l || l->text.empty() || !o.scene().camera().orthographicSize) return {0, 0};
  float ppu = height_ / (2.0f * o.scene().camera().orthographicSize);
  float sy = std::fabs(o.lossyScale().y);
  if (sy == 0) return {0, 0};
  float line_px = l->font_size * l->character_size * 0.1f * sy * ppu;
  if (!(line_px <= kTallestLine)) return {0, 0};
  int px = std::max(2, static_cast<int>(std::lround(line_px)));
  TTF_Font* f = Font(l->font, px);
  if (!f) return {0, 0};
  int wrap = l->wrap_width > 0 ? std::max(1, ReachPixels(static_cast<double>(l->wrap_width) * sy * ppu)) : 0;
  int w = 0, h = 0;
  // Measured as a label is drawn: the wrapped block's height, line by line.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, l->text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  if (s) {
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
  }
  return {w / (sy * ppu), h / (sy * ppu)};
}

bool Renderer::Overlaps(const Object& o, float ppu, const SDL_Rect& clip) const {
  const UiRect* r = o.ui_rect();
  if (!r) return true;  // only laid-out elements know their extent before they are drawn
  Vec3 p = o.position();
  Vec3 s = o.lossyScale();
  float x = (p.x - cam_x_) * ppu + width_ * 0.5f, y = height_ * 0.5f - (p.y - cam_y_) * ppu;
  float w = r->size.x * std::fabs(s.x) * ppu, h = r->size.y * std::fabs(s.y) * ppu;
  return x < clip.x + clip.w && x + w > clip.x && y < clip.y + clip.h && y + h > clip.y;
}

bool Renderer::ClipOf(const Object& o, float ppu, SDL_Rect& out) const {
  const Object* m = &o;
  while (m && !(m->ui_rect() && m->ui_rect()->mask)) m = m->parent();
  if (!m) return false;
  Vec3 p = m->position();
  Vec3 s = m->lossyScale();
  Vec2 size = m->ui_rect()->size;
  float x = (p.x - cam_x_) * ppu + width_ * 0.5f, y = height_ * 0.5f - (p.y - cam_y_) * ppu;
  out = {ReachPixels(x), ReachPixels(y), ReachPixels(static_cast<double>(size.x) * std::fabs(s.x) * ppu),
         ReachPixels(static_cast<double>(size.y) * std::fabs(s.y) * ppu)};
  return true;
}

bool Renderer::PlanText(Object& o, float ppu, TextPlan& plan) {
  TextLabel& l = *o.text();
  if (l.text.empty()) return false;
  Color32 c = l.color.ToBytes();
  if (c.a == 0) return false;
  Vec3 s = o.lossyScale();
  float sy = std::fabs(s.y), sx = std::fabs(s.x);
  if (sx == 0 || sy == 0) return false;
  // The font is opened at the size the line takes on screen, so text is never scaled up.
  float line_px = l.font_size * l.character_size * 0.1f * sy * ppu;
  if (!(line_px <= kTallestLine)) return false;
  int px = static_cast<int>(std::lround(line_px));
  if (px < 2) return false;
  TTF_Font* f = Font(l.font, px);
  if (!f) return false;
  // Lines are laid out at the vertical scale and stretched by sx / sy after: wrap there too.
  int wrap = l.wrap_width > 0 ? std::max(1, ReachPixels(static_cast<double>(l.wrap_width) * sy * ppu)) : 0;
  // The label's colour is rendered into its texture: in the software renderer a blend
  // that also modulates the colour costs several times a plain one.
  std::string key = l.text + '\x1f' + l.font + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrap) + '\x1f' +
                    std::to_string(static_cast<int>(l.alignment)) + '\x1f' + std::to_string(c.r) + ',' +
                    std::to_string(c.g) + ',' + std::to_string(c.b);
  AnchorFractions(l.anchor, plan.fx, plan.fy);
  Vec3 p = o.position();
  float ax = (p.x - cam_x_) * ppu + width_ * 0.5f, ay = height_ * 0.5f - (p.y - cam_y_) * ppu;
  TextCache& cache = texts_[o.id()];
  if (cache.key != key) {
    if (cache.tex.texture) SDL_DestroyTexture(cache.tex.texture);
    cache = TextCache{key, {}};
  }
  if (!cache.tex.texture) {
    // A line of text off the screen (a shop's label on another page) is rendered when it
    // comes on: a switch's first frame would otherwise render every page's. Its size is
    // measured once, without rendering it.
    if (cache.line_w < 0) {
      int tw = 0, th = 0;
      const bool one = l.text.find('\n') == std::string::npos && TTF_SizeUTF8(f, l.text.c_str(), &tw, &th) == 0 &&
                       (wrap == 0 || tw <= wrap);
      cache.line_w = one ? tw : 0;
      cache.line_h = one ? th : 0;
    }
    if (cache.line_w > 0 && o.rotation() == 0) {
      const float w = cache.line_w * (sx / sy), h = static_cast<float>(cache.line_h), x = ax - plan.fx * w,
                  y = ay - plan.fy * h;
      // A line's height to spare each way: the rendered line may be a little taller.
      if (x >= width_ + h || y >= height_ + h || x + w <= -h || y + h <= -h) {
        cache.used = frame_;
        return false;
      }
    }
    TTF_SetFontWrappedAlign(f, l.alignment == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : l.alignment == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, l.text.c_str(), SDL_Color{c.r, c.g, c.b, 255}, wrap);
    if (!surf) return false;
    cache.tex.texture = MakeTexture(surf);
    cache.tex.w = surf->w;
    cache.tex.h = surf->h;
    SDL_FreeSurface(surf);
    if (!cache.tex.texture) return false;
    SDL_SetTextureBlendMode(cache.tex.texture, SDL_BLENDMODE_BLEND);
  }
  // Horizontal scale other than the vertical one stretches the rendered line.
  float w = cache.tex.w * (sx / sy), h = static_cast<float>(cache.tex.h);
  cache.used = frame_;
  plan.dst = {ax - plan.fx * w, ay - plan.fy * h, w, h};
  if (!WithinReach(plan.dst.x, plan.dst.y, w, h)) return false;
  plan.texture = cache.tex.texture;
  plan.colour = c;
  plan.key = std::move(key);
  return true;
}

void Renderer::DrawText(Object& o, const TextPlan& plan) {
  SDL_FRect dst{plan.dst.x, plan.dst.y, plan.dst.w, plan.dst.h};
  SDL_SetTextureAlphaMod(plan.texture, plan.colour.a);
  CountBlended(dst.x, dst.y, dst.w, dst.h);
  float angle = -o.rotation();
  if (angle == 0) SDL_RenderCopyF(renderer_, plan.texture, nullptr, &dst);
  else {
    SDL_FPoint centre{plan.fx * dst.w, plan.fy * dst.h};
    SDL_RenderCopyExF(renderer_, plan.texture, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
  }
}

uint64_t Renderer::Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

namespace {
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
}  // namespace

uint64_t Renderer::Signature(Object& o, const Item& it, size_t i) const {
  uint64_t h = Mix(o.id(), it.text ? 1 : 2);
  h = Mix(h, Bits(it.z));
  h = Mix(h, static_cast<uint64_t>(it.order));
  h = Mix(h, Bits(o.rotation()));
  Vec3 s = o.lossyScale();
  h = Mix(h, (s.x < 0) | ((s.y < 0) << 1));
  auto rect = [&](float x, float y, float w, float hh) {
    for (float f : {x, y, w, hh}) h = Mix(h, Bits(f));
  };
  if (it.text) {
    const TextPlan& t = text_plans_[i];
    rect(t.dst.x, t.dst.y, t.dst.w, t.dst.h);
    h = Mix(h, std::hash<std::string>{}(t.key));
    h = Mix(h, (uint64_t{t.colour.r} << 24) | (t.colour.g << 16) | (t.colour.b << 8) | t.colour.a);
  } else {
    const SpritePlan& p = plans_[i];
    rect(p.dst.x, p.dst.y, p.dst.w, p.dst.h);
    h = Mix(h, std::hash<std::string>{}(p.key.empty() ? p.path : p.key));
    // Art that is not made yet shows nothing: the item changes when it comes.
    auto art = p.flat || !p.art->svg ? textures_.end() : textures_.find(p.key);
    h = Mix(h, art == textures_.end() ? 2 : art->second.texture != nullptr);
    Color32 c = o.sprite()->color.ToBytes();
    h = Mix(h, (uint64_t{c.r} << 24) | (c.g << 16) | (c.b << 8) | c.a);
  }
  return h;
}

void Renderer::Draw(Scene& scene, Scene* layer) {
  if (!renderer_) return;
  ++frame_;
  blended_before_ = stats_.blended_pixels;
  taken_before_ = stats_.taken_pixels;
  const bool entering = scene_ != scene.serial();
  if (entering) EnterScene(scene);
  items_.clear();
  // The scene's items by depth, then the layer's over all of them.
  Collect(scene, false);
  if (layer) Collect(*layer, true);
  PlanItems(scene, layer);
  if (MakeMissing(entering)) {
    painted_ = false;
    Evict();
    return;
  }

  const Color32& background = scene.camera().background;
  std::unordered_map<uint64_t, Drawn> now = Footprints();
  std::vector<SDL_Rect> dirty;
  bool partial = Damage(now, background, dirty);
  // The screen's pages, first touched on a helper, are written from here on: the frame's
  // planning and its wait for art went on meanwhile.
  ScreenReady();
  const auto composing = std::chrono::steady_clock::now();
  Compose(background);
  const auto composed = std::chrono::steady_clock::now();
  stats_.still_time += std::chrono::duration<double>(composed - composing).count();
  drawn_ = std::move(now);
  kept_ = KeepsPicture();
  kept_background_ = background;
  ++stats_.frames;
  painted_ = !partial || !dirty.empty();
  // Nothing changed: the picture is the last one.
  if (painted_) Paint(background, partial, dirty);
  stats_.paint_time += std::chrono::duration<double>(std::chrono::steady_clock::now() - composed).count();
  Evict();
}

void Renderer::EnterScene(Scene& scene) {
  // Label textures belong to the objects of one scene.
  for (auto& [k, t] : texts_)
    if (t.tex.texture) SDL_DestroyTexture(t.tex.texture);
  texts_.clear();
  steady_.clear();
  scene_ = scene.serial();
  entered_ = frame_;
  kept_ = false;
  still_count_ = 0;
  still_rows_ = 0;
  last_order_.clear();
  calm_.clear();
  // What was made for this scene during its load is now under the usual rules.
  prepared_.clear();
  for (auto& [k, t] : textures_)
    if (t.prepared) {
      t.prepared = false;
      t.used = frame_;
    }
}

void Renderer::Collect(Scene& from, bool in_layer) {
  size_t first = items_.size();
  for (Object* o : from.objects()) {
    if (o->sprite()) items_.push_back({o, o->position().z, o->sprite()->order, false, in_layer});
    if (o->text()) items_.push_back({o, o->position().z, o->text()->order, true, in_layer});
  }
  std::stable_sort(items_.begin() + static_cast<long>(first), items_.end(), [](const Item& a, const Item& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.order < b.order;
  });
}

void Renderer::PlanItems(Scene& scene, Scene* layer) {
  // Each item is placed by the camera of its own scene.
  auto look = [&](const Item& it) {
    const Camera& c = it.layer ? layer->camera() : scene.camera();
    cam_x_ = c.position.x;
    cam_y_ = c.position.y;
    return height_ / (2.0f * c.orthographicSize);
  };
  plans_.assign(items_.size(), SpritePlan{});
  text_plans_.assign(items_.size(), TextPlan{});
  shown_.assign(items_.size(), false);
  // Elements inside a masking rectangle (a scrolling panel's viewport) are cut to it.
  clips_.assign(items_.size(), SDL_Rect{0, 0, 0, 0});
  clipped_.assign(items_.size(), false);
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    const float ppu = look(it);
    clipped_[i] = ClipOf(*it.object, ppu, clips_[i]);
    if (it.text) {
      // A text scrolled out of its viewport is not even made.
      if (clipped_[i] && !Overlaps(*it.object, ppu, clips_[i])) continue;
      shown_[i] = PlanText(*it.object, ppu, text_plans_[i]);
      continue;
    }
    if (!PlanSprite(*it.object, ppu, plans_[i])) continue;
    shown_[i] = true;
    const SpritePlan& p = plans_[i];
    if (p.flat) continue;
    // In use, even while the still picture holds it and it is not drawn.
    if (auto t = textures_.find(p.key); t != textures_.end()) {
      t->second.used = frame_;
      // A bitmap's copy at its drawn size too: were it let go, the next still picture
      // would stretch it again.
      if (!p.art->svg) AtDrawnSize(*it.object, p, t->second, Stretching::kOnlyKept);
      continue;
    }
    if (!p.art->svg) continue;
    if (std::none_of(missing_.begin(), missing_.end(), [&](const Missing& m) { return m.key == p.key; }))
      missing_.push_back({p.key, p.path, p.art, p.out_w, p.out_h, p.part});
  }
}

std::unordered_map<uint64_t, Renderer::Drawn> Renderer::Footprints() {
  std::unordered_map<uint64_t, Drawn> now;
  order_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!shown_[i]) continue;
    const Item& it = items_[i];
    const Area& d = it.text ? text_plans_[i].dst : plans_[i].dst;
    Object& o = *it.object;
    float left = d.x, top = d.y, right = d.x + d.w, bottom = d.y + d.h;
    if (o.rotation() != 0) {
      // Turned: the square around the circle through its corners.
      float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f, r = Hypot(d.w, d.h) * 0.5f;
      left = cx - r, right = cx + r, top = cy - r, bottom = cy + r;
    }
    // A pixel more on each side for the filtering of scaled copies.
    SDL_Rect rect{static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1, 0, 0};
    rect.w = static_cast<int>(std::ceil(right)) + 1 - rect.x;
    rect.h = static_cast<int>(std::ceil(bottom)) + 1 - rect.y;
    if (clipped_[i] && !SDL_IntersectRect(&rect, &clips_[i], &rect)) rect = {0, 0, 0, 0};
    uint64_t id = (o.id() << 1) | (it.text ? 1 : 0);
    Drawn& drawn = now[id];
    drawn.sig = Signature(o, it, i);
    drawn.rect = {rect.x, rect.y, rect.w, rect.h};
    order_.push_back({i, id, drawn.sig, drawn.rect});
  }
  return now;
}

namespace {
// A frame's changes are drawn again in at most this many rectangles: changes far apart (a
// label in each corner) do not draw all the screen between them.
constexpr size_t kDirtyRects = 8;

long AreaOf(const SDL_Rect& r) { return long{r.w} * r.h; }

// Adds a changed rectangle to those of the frame, merged with any it meets or lies beside
// (their union costs little more than the two).
void AddDirty(std::vector<SDL_Rect>& dirty, SDL_Rect r) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t k = 0; k < dirty.size(); ++k) {
      SDL_Rect both;
      SDL_UnionRect(&dirty[k], &r, &both);
      if (!SDL_HasIntersection(&dirty[k], &r) && 4 * AreaOf(both) > 5 * (AreaOf(dirty[k]) + AreaOf(r))) continue;
      r = both;
      dirty.erase(dirty.begin() + static_cast<long>(k));
      merged = true;
      break;
    }
  }
  dirty.push_back(r);
}
}  // namespace

bool Renderer::Damage(const std::unordered_map<uint64_t, Drawn>& now, const Color32& background,
                      std::vector<SDL_Rect>& dirty) const {
  dirty.clear();
  if (!kept_ || background.r != kept_background_.r || background.g != kept_background_.g ||
      background.b != kept_background_.b)
    return false;
  SDL_Rect screen{0, 0, width_, height_};
  auto add = [&](const auto& from) {
    SDL_Rect r{from.x, from.y, from.w, from.h}, on;
    if (SDL_IntersectRect(&r, &screen, &on)) AddDirty(dirty, on);
  };
  for (auto& [id, d] : now) {
    auto was = drawn_.find(id);
    if (was == drawn_.end()) add(d.rect);
    else if (was->second.sig != d.sig) {
      add(d.rect);
      add(was->second.rect);
    }
  }
  for (auto& [id, d] : drawn_)
    if (!now.count(id)) add(d.rect);
  if (dirty.size() > kDirtyRects) {
    SDL_Rect all = dirty[0];
    for (const SDL_Rect& r : dirty) SDL_UnionRect(&all, &r, &all);
    dirty.assign(1, all);
  }
  return true;
}

void Renderer::CountBlended(float x, float y, float w, float h) {
  SDL_Rect screen{0, 0, width_, height_}, area{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), 0, 0};
  area.w = static_cast<int>(std::ceil(x + w)) - area.x;
  area.h = static_cast<int>(std::ceil(y + h)) - area.y;
  if (!SDL_IntersectRect(&area, paint_clip_ ? paint_clip_ : &screen, &area)) return;
  stats_.blended_pixels += static_cast<long>(area.w) * area.h;
}

}  // namespace engine
