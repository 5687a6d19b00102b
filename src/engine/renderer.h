#pragma once
// Drawing through SDL's renderer: into a window, or offscreen into a surface with the
// software renderer (headless runs, tests, screenshots). Sprites and texts are drawn in
// depth order, far first. SVG art is rasterised at the size it takes on the screen, so it
// stays crisp at any window size:
//   - a sprite is rasterised once at its exact size in pixels and copied 1:1 from then on;
//     only while its size changes from frame to frame (a pop-up growing) is it drawn from
//     art a size step above, so the steps are reused;
//   - a sprite bigger than the screen keeps only the part of it on the screen;
//   - art that is one plain rectangle over its canvas (a dim layer) is a filled rectangle;
//   - textures of sizes no longer drawn go at the end of the frame (after a second unseen);
//   - the frame's missing art is made on helper threads (art_maker.h), several at once,
//     and kept in the raster cache on disk (raster_cache.h), so the next start reads
//     pixels instead; a window's frame goes on meanwhile with another size of the picture
//     stretched in its place, while the first frame of a scene, a screenshot's frame and
//     offscreen frames wait for it; in a window, a big picture of the run's first frames
//     not in the cache is drawn from a small raster of it stretched, until it is made;
//   - a scene being loaded has the art of its first frame made during the load (Prepare);
//   - the picture stays from frame to frame (in the offscreen surface or the software
//     renderer's window, else in a texture copied to the screen), and only the parts of the screen where an item
//     changed, appeared or went are drawn again (a few rectangles); a frame where nothing did draws nothing,
//     and a window is not presented again (renderer_compose.cpp);
//   - the items under all that moves (a backdrop, a dim, the still scene under a menu)
//     are composed once into an opaque still picture, a band a frame, copied where the
//     screen is drawn again; only what moves is blended over it (renderer_compose.cpp); a
//     change among them in a small part of the screen draws the still picture again only
//     there;
//   - a bitmap drawn at another size than its own is stretched once, to a texture of the
//     size it is drawn at.
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "engine/pixel_blend.h"
#include "engine/png.h"
#include "engine/raster.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Scene;
class Object;
class Resources;
class RasterCache;
struct SpriteUse;
class ArtMaker;
struct MadeArt;

// What the renderer has done, for tests and benchmarks.
struct RenderStats {
  long rasterised = 0;      // pictures made from SVG art
  long cache_reads = 0;     // pictures read from the raster cache instead
  long flat_fills = 0;      // plain-rectangle art drawn as filled rectangles
  long dims_made = 0;       // textures made for dims (software renderer)
  long textures = 0;        // textures alive after the last frame
  long texture_bytes = 0;   // their pixels
  long dim_bytes = 0;       // the pixels of the dims' textures alive after the last frame
  long labels = 0;          // label textures alive after the last frame
  long fonts = 0;           // fonts open after the last frame (one a file and size)
  long frames = 0;          // frames drawn
  long redrawn_pixels = 0;  // screen pixels drawn again, all frames together
  long blended_pixels = 0;  // pixels blended over others (not copied), all frames together
  long painted_frames = 0;  // frames whose picture was drawn anew (not the last one kept)
  long presented = 0;       // pictures put on the window
  long stills_made = 0;     // still pictures composed whole
  long still_bands = 0;     // bands of them composed (a band a frame)
  long stills_updated = 0;  // still pictures drawn again only where their items changed
  long stretched = 0;       // bitmaps stretched to a size they are drawn at
  long taken_pixels = 0;    // pixels of finished pictures taken into textures
  double art_seconds = 0;   // spent ordering, waiting for and taking in art, all frames together
  double still_time = 0;    // seconds spent composing the still picture and drawing into it
  double paint_time = 0;    // seconds spent drawing the picture and putting it on the window
};

class Renderer {
 public:
  // window null: offscreen, w x h pixels. cache_dir: where rasterised art is kept ("" for
  // nowhere).
  Renderer(Resources& resources, SDL_Window* window, int w, int h, const std::string& cache_dir = "");
  ~Renderer();
  bool ok() const { return renderer_ != nullptr; }
  bool offscreen() const { return window_ == nullptr; }
  // A frame that is not drawn (offscreen runs that draw one frame in N) still counts for
  // how long a texture has gone unseen.
  void SkipFrame() { ++frame_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // A window narrower than the game's narrowest shape (4:3, see FitToWindow) shows the
  // game at the window's width between bands above and below: the band's height and the
  // window's drawable height, in pixels (0 and height() otherwise).
  int band() const { return band_; }
  int window_height() const { return height_ + 2 * band_; }
  // Offscreen: a new surface of that size. Windowed: reads the drawable size again.
  void Resize(int w, int h);

  // Draws the scene and, over it, a layer with its own camera (the platform's ads and
  // screens); the layer's object ids must not meet the scene's (see Scene's first_id).
  void Draw(Scene& scene, Scene* layer = nullptr);
  // Puts the picture on the window when it is new (or the window asked for it again).
  void Present();
  // Whether the last frame drew anything new (a still screen's frames draw nothing).
  bool painted() const { return painted_; }
  // Whether the items under what moves are composed into a still picture (the default):
  // an unwatched run that draws one frame in many keeps the memory instead.
  void ComposeStill(bool on) { compose_still_ = on; }
  // The window's picture was lost (uncovered, or its contents gone): shown again.
  void Expose() { exposed_ = true; }
  // The renderer's textures lost their pixels (the render targets, or the whole device
  // on a lost context): the kept pictures and, with lost_art, every texture are made anew.
  void Invalidate(bool lost_art);
  ImageRGB Capture();
  // For a scene being loaded: the art of a sprite it shows at its world scale (and, for
  // art bigger than the screen, its place seen from the camera), at the pixels a world unit
  // its screen will have, made (read from the raster cache or rasterised) from the next
  // MakePrepared on and kept for the scene's first frames. In a window drawn by the
  // software renderer, a bitmap it shows is stretched on a helper to the size it was last
  // stretched to (a shade laid over the screen), so the scene's first frame need not.
  void Prepare(const SpriteUse& use, float pixels_per_unit, Vec2 camera);
  // For the run's first scene, laid out and about to show its first frame: the art of its
  // sprites (and the layer's) planned as that frame will plan it, prepared and ordered.
  void PrepareScene(Scene& scene, Scene* layer = nullptr);
  // Orders the art prepared so far; finish: waits for it (offscreen loads).
  void MakePrepared(bool finish);
  // The pictures made for the scene being loaded that are still in the making (and its
  // bitmaps being stretched).
  size_t prepared_under_way() const;
  // Whether pictures are in the making (ordered and not yet taken), such as those a
  // window's first frame drew small.
  bool making_art() const { return !ordered_.empty(); }
  // The next frame waits for its art to be finished (a screenshot is taken of it).
  void FinishArt() { finish_art_ = true; }
  // A sprite's natural size in world units (its pixels / 100), zero when missing.
  Vec2 SpriteSize(const std::string& path);
  // The size a label takes in world units (before its object's scale).
  Vec2 TextSize(const Object& o);
  // The same, measured at the size the label is drawn on this screen (so its lines break
  // where they will be seen to break), in its object's own units.
  Vec2 LabelSize(Object& o);
  SDL_Renderer* sdl() { return renderer_; }
  const RenderStats& stats() const { return stats_; }
  RasterCache* raster_cache() { return cache_.get(); }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;
    PixelRect inside;  // of a picture not opaque all over: its opaque middle, if any
    uint64_t used = 0;
    std::string path;
    bool prepared = false;  // for the scene being loaded: kept until it is drawn
    bool whole = true;      // the whole picture, not a part of it
  };
  struct Area {
    float x = 0, y = 0, w = 0, h = 0;  // on the screen, in pixels
  };
  // A resource's art, read once.
  struct Art {
    bool svg = false;
    SvgInfo info;
    uint64_t content = 0;
    Vec2 natural{0, 0};  // world units
  };
  // How one sprite is drawn this frame.
  struct SpritePlan {
    const Art* art = nullptr;
    std::string path, key;
    int out_w = 0, out_h = 0;
    PixelRect part;
    Area dst;
    bool exact = false;
    bool flat = false;
  };
  // How one label is drawn this frame.
  struct TextPlan {
    SDL_Texture* texture = nullptr;
    Area dst;
    float fx = 0, fy = 0;  // the anchor, as fractions of the size
    Color32 colour;
    std::string key;
  };
  // What an item put on the screen: a hash of all that decides its pixels, and where.
  struct Box {
    int x, y, w, h;
  };
  struct Drawn {
    uint64_t sig = 0;
    Box rect{};
  };
  // Art to make before the frame is drawn.
  struct Missing {
    std::string key, path;
    const Art* art;
    int out_w, out_h;
    PixelRect part;
    SDL_Surface* pixels = nullptr;
  };
  struct TextCache {
    std::string key;
    Texture tex;
    uint64_t used = 0;            // the frame that last drew it, or found it off the screen
    int line_w = -1, line_h = 0;  // a line's size measured without rendering it (0: not one line)
  };
  struct Item {
    Object* object;
    float z;
    int order;
    bool text;
    bool layer = false;  // of the layer over the scene, seen by the layer's camera
  };
  static uint64_t Mix(uint64_t h, uint64_t v);
  const Art* ArtOf(const std::string& path);
  uint64_t Signature(Object& o, const Item& it, size_t i) const;
  // False when the sprite shows nothing this frame. noted: its size and place are kept
  // for the next frame's plan (whether it is changing size or moving).
  bool PlanSprite(Object& o, float ppu, SpritePlan& plan, bool noted = true);
  // Orders the art still to make (missing_) from the helpers and takes what they finished,
  // waiting for all of it where the frame must show it (the first of a scene: entering;
  // in a window, the pictures for later stand in as small rasters meanwhile). True where
  // the frame keeps the last picture: a window's first frame of a scene that stretched
  // bitmaps (software renderer) leaves drawing the scene to the next.
  bool MakeMissing(bool entering);
  void OrderMissing();
  // Whether a picture is ordered for later, with a small raster of it to stand in first.
  bool OrderStandIn(const std::string& key, const std::string& path, const Art& art, int out_w, int out_h,
                    PixelRect part);
  // What the frame takes: the pictures finished; those and, without helper threads, one
  // more of those for later made now; all but those for later; all.
  enum class Wait { kFinished, kOneMore, kAllButLater, kAll };
  // A bitmap's copy at another size: stretched now, stretched on a helper ahead of the
  // frame that draws it, stretched on a helper for the scene being loaded while the
  // frames of the one before go on, or only the one already made.
  enum class Stretching { kNow, kAhead, kForLoad, kOnlyKept };
  void TakeMade(Wait wait);
  // What an order of the art needs of its file: its bytes, or where it is.
  std::pair<const std::vector<unsigned char>*, std::string> ArtFile(const std::string& path);
  // Waits for the pictures (all, or all but those for later) and takes them in their
  // order; meanwhile those finished go into textures and give their pixels back.
  void WaitForArt(bool later_too);
  // A sprite whose picture is still in the making is drawn from another size of it.
  void StandIn();
  // uploaded: the texture its pixels went to already (a strip a frame, or while a frame
  // waited for the rest); null: made from them now.
  void AddTexture(MadeArt& made, SDL_Texture* uploaded = nullptr);
  // The next strips of the big pictures coming in, up to `pixels` of them; returns what is
  // left of that.
  long UploadStrips(long pixels);
  Texture* BitmapTexture(const std::string& path);
  // The bitmap stretched to the size the sprite is drawn at, or null where it is drawn as
  // it is (or, kOnlyKept, not stretched yet); the frame's bitmaps stretched so, ahead of
  // drawing.
  Texture* AtDrawnSize(const Object& o, const SpritePlan& plan, Texture& bitmap, Stretching how = Stretching::kNow);
  void StretchBitmaps();
  TTF_Font* Font(const std::string& path, int px);
  // The texture a sprite is drawn from and where it lands (dst), as DrawSprite draws it;
  // null where there is none to draw.
  Texture* SpriteTexture(const Object& o, const SpritePlan& plan, SDL_FRect& dst);
  void DrawSprite(Object& o, const SpritePlan& plan);
  // A 1:1 copy of a picture with an opaque middle at x, y: the middle copied, the rest blended.
  void CopyAroundInside(const Texture& t, int x, int y);
  // A texture of the picture (on the software renderer, one whose pixels can be read).
  SDL_Texture* MakeTexture(SDL_Surface* s);
  // An empty texture a picture's pixels can go to (a strip at a time), of the kind
  // MakeTexture makes for pixels of that format.
  SDL_Texture* NewTexture(uint32_t format, int w, int h);
  // On the software renderer, a copy of the part of a texture (null: all of it) that lands
  // 1:1 at dst is blended (or copied) into the screen's pixels by our own loops
  // (renderer_blend.cpp): false where SDL must draw it (a stretch, a tint, a texture drawn
  // into, an unknown format). one_colour: the part is all that colour (a dim's band).
  bool CopyOneToOne(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& dst,
                    std::optional<uint32_t> one_colour = std::nullopt);
  // On the software renderer, the still picture's area copied onto the screen by plain
  // row copies: false where SDL must copy it.
  bool CopyStill(const SDL_Rect& area);
  // On the software renderer, a band of the still picture drawn on the screen by our own
  // loops (the still items from the background up), read into the still picture, and what
  // moves drawn over it again there: false where it must be drawn into the still picture
  // by SDL (nothing is drawn then).
  bool ComposeOnScreen(size_t count, const Color32& background, const SDL_Rect& band);
  // The screen's pixels at the area (where the software renderer draws them, the area
  // whole on them, in the still picture's layout), else null.
  uint8_t* ScreenPixelsAt(const SDL_Rect& area, int& pitch);
  // On the software renderer, a bitmap's texture stretched to w x h as SDL's renderer
  // stretches a copy of it into a texture, into one whose pixels can be read (its copies
  // then blend by our own loop); null where SDL must stretch it. kAhead: stretched on a
  // helper, finished by StretchesDone before anything draws; kForLoad: on a helper too,
  // taken in once done, by the loaded scene's first frame at the latest.
  SDL_Texture* StretchReadable(SDL_Texture* bitmap, int w, int h, Stretching how);
  // Waits for the stretches on the helpers; for_load_too: also for those for the scene
  // being loaded (else only those of them done are taken in).
  void StretchesDone(bool for_load_too = true);
  struct Stretch {
    SDL_Texture* from;
    SDL_Texture* to;
    std::thread work;
    bool for_load = false;
    std::unique_ptr<std::atomic<bool>> done;
  };
  std::vector<Stretch> stretching_;
  // The size each bitmap was last stretched to: a scene being loaded has it stretched to
  // that size ahead (its file cannot say the size: the scene lays the bitmap out).
  std::unordered_map<std::string, std::pair<int, int>> stretched_sizes_;
  bool PlanText(Object& o, float ppu, TextPlan& plan);
  // The screen rectangle that clips an object: that of its nearest masking UiRect.
  bool ClipOf(const Object& o, float ppu, SDL_Rect& out) const;
  // Whether a laid-out element reaches into a clip rectangle at all.
  bool Overlaps(const Object& o, float ppu, const SDL_Rect& clip) const;
  void DrawText(Object& o, const TextPlan& plan);
  // Counts the pixels of a blended copy or fill at dst, as far as the clip lets it reach.
  void CountBlended(float x, float y, float w, float h);
  // The stages of a frame, in order. A new scene drops what belonged to the last one.
  void EnterScene(Scene& scene);
  // Appends one scene's items to items_, far first.
  void Collect(Scene& from, bool in_layer);
  // What each item needs this frame (plans_, text_plans_, shown_, clips_), and the art
  // still to make (missing_).
  void PlanItems(Scene& scene, Scene* layer);
  // Where each shown item lands on the screen, and what decides its pixels.
  std::unordered_map<uint64_t, Drawn> Footprints();
  // Whether only the parts of the kept picture where an item changed, appeared or went are
  // drawn again (those parts in dirty, a few rectangles), not the whole screen.
  bool Damage(const std::unordered_map<uint64_t, Drawn>& now, const Color32& background,
              std::vector<SDL_Rect>& dirty) const;
  // The still picture of this frame: kept when its items are the same and where they
  // were, composed again once the items under all that moves have stood for a while.
  void Compose(const Color32& background);
  // Composes the next band of the still picture from the first count items; true once
  // the picture is whole.
  bool MakeStill(size_t count, const Color32& background);
  // A still picture whose items changed in a small part of the screen is drawn again only
  // there: false where most of the screen changed (it is composed whole).
  bool UpdateStill(const std::vector<uint64_t>& hashes, const Color32& background);
  // Draws the shown items from..to of order_ (far first), cut to the area, but for those
  // an opaque one over them hides there.
  void DrawItems(size_t from, size_t to, const SDL_Rect& area);
  // The nearest of order_'s items from..to-1 that leaves nothing under it showing in the
  // area (an opaque picture over all of it, untinted in alpha, not turned); `to` if none.
  size_t TopCover(size_t from, size_t to, const SDL_Rect& area);
  // The area filled with the background, then the first `count` items of order_ over it.
  void DrawFromBackground(const Color32& background, size_t count, const SDL_Rect& area);
  // The still picture (or the background) where the screen is drawn again (the whole
  // screen, or partial: the dirty rectangles), the moving items over it; into the kept
  // picture.
  void Paint(const Color32& background, bool partial, const std::vector<SDL_Rect>& dirty);
  void PaintArea(const Color32& background, const SDL_Rect& area);
  // Whether the picture stays from one frame to the next.
  bool KeepsPicture();
  // The texture the picture is kept in between frames in a window drawn by the GPU (null
  // where the screen's own pixels keep it, and where the renderer has no render targets).
  SDL_Texture* KeptPicture();
  void DropPictures();
  // A bitmap (the texture `of` names) at a size of its own: stretched once to that size
  // (kAhead, kForLoad: see StretchReadable; kOnlyKept: the copy already made, else none).
  Texture* StretchedBitmap(const std::string& of, Texture& bitmap, int w, int h, Stretching how = Stretching::kNow);
  // A bitmap's file decoded to ARGB8888 pixels (null where it cannot be).
  SDL_Surface* DecodedBitmap(const std::string& path);
  void Evict();
  void DropTextures();

  // The surface drawn into and its software renderer, w x h pixels.
  void NewScreen(int w, int h);
  // ...made again at another size, the textures and pictures dropped.
  void RemakeScreen(int w, int h);

  Resources& resources_;
  SDL_Window* window_;
  // Offscreen, and in the page, the picture is drawn into this surface; the page puts it
  // on its canvas (page_canvas.h).
  SDL_Surface* surface_ = nullptr;
  bool on_canvas_ = false;
  // The offscreen screen's pixels are ours (zeroed pages, first touched on a helper while
  // the first frame's work goes on); ScreenReady waits for that before they are used.
  void ScreenReady();
  void* screen_pixels_ = nullptr;
  std::thread touching_;
  SDL_Renderer* renderer_ = nullptr;
  // The screen within the window: its drawable size, or a band-framed part of it.
  void FitToWindow();
  int width_, height_;
  int band_ = 0;
  uint64_t frame_ = 0;
  uint64_t scene_ = 0;    // the serial of the scene drawn last
  uint64_t entered_ = 0;  // the frame it was first drawn in
  float cam_x_ = 0, cam_y_ = 0;
  std::unordered_map<std::string, Texture> textures_;
  // Dims over the whole screen, for the software renderer: a blended fill is slow, a
  // texture of the dim's colour blends twice as fast; a band of the screen's width, copied
  // down the screen, costs no more and keeps a screen's memory. One a colour, since
  // dims of two colours often lie on the screen together (a menu's under an alert's); a
  // dim not drawn for a while goes like any texture.
  struct Dim {
    uint32_t colour = 0;
    SDL_Texture* texture = nullptr;
    uint64_t used = 0;
  };
  std::vector<Dim> dims_;
  SDL_Texture* DimTexture(uint32_t colour);
  void DropDims();
  bool software_ = false;
  // How SDL's blit blends and copies onto the screen's pixel format (found once for each).
  uint32_t blend_format_ = 0;
  BlendRule blend_rule_ = BlendRule::None;
  CopyRule copy_rule_ = CopyRule::None;
  std::unordered_map<std::string, Art> art_;
  std::unique_ptr<RasterCache> cache_;
  std::unique_ptr<ArtMaker> maker_;  // after the cache: it goes first
  struct Ordered {
    std::string path;
    int out_w = 0, out_h = 0;
    PixelRect part;
    SDL_Texture* into = nullptr;  // locked: the helpers put the pixels straight into it
  };
  std::unordered_map<std::string, Ordered> ordered_;  // by key: pictures in the making
  std::unordered_set<std::string> prepared_;          // ... of those, made for the scene being loaded
  // Big pictures made and taken in a strip a frame, in order: their texture (made at the
  // first strip) and the rows it has.
  struct Upload {
    std::unique_ptr<MadeArt> made;
    SDL_Texture* texture = nullptr;
    int rows = 0;
  };
  std::deque<Upload> uploads_;
  bool finish_art_ = false;
  bool trim_due_ = false;    // the heap is to be trimmed since the last scene went
  long blended_before_ = 0;  // stats_.blended_pixels when this frame began
  long taken_before_ = 0;    // stats_.taken_pixels when this frame began
  std::vector<SpritePlan> plans_;
  std::vector<TextPlan> text_plans_;
  std::vector<SDL_Rect> clips_;  // per item: the viewport that cuts it, if any
  std::vector<bool> clipped_;    // per item: whether clips_ cuts it
  std::vector<bool> shown_;      // per item: whether it shows anything this frame
  // Offscreen, the picture stays between frames: only where an item changed, appeared or
  // went is drawn again.
  std::unordered_map<uint64_t, Drawn> drawn_;
  bool kept_ = false;
  Color32 kept_background_;
  // The shown items in drawing order, with what decides their pixels and where they land.
  struct Layer {
    size_t item;
    uint64_t id, sig;
    Box rect;
  };
  std::vector<Layer> order_;
  std::vector<std::pair<uint64_t, uint64_t>> last_order_;  // the frame before's ids and signatures
  SDL_Texture* kept_picture_ = nullptr;
  bool no_kept_picture_ = false;  // the renderer cannot draw into a texture
  // The still picture: the background and the first still_count_ items of order_, whose
  // ids and signatures (and the background) hash to still_hash_.
  SDL_Texture* still_ = nullptr;
  bool compose_still_ = true;
  size_t still_count_ = 0;
  uint64_t still_hash_ = 0;
  uint64_t still_base_ = 0;         // the hash of the background alone
  std::vector<Layer> still_items_;  // what the still picture holds, far first
  // The items whose change the still picture last took in, and the frame it did.
  std::unordered_set<uint64_t> patched_;
  uint64_t patched_frame_ = 0;
  bool still_valid_ = false;  // this frame
  // A still picture being composed, a band a frame: the rows done (0: none under way), and
  // the items it holds (the first making_count_ of order_, hashing to making_hash_).
  int still_rows_ = 0;
  size_t making_count_ = 0;
  uint64_t making_hash_ = 0;
  // For the last frames, how many first items were the same as the frame before's.
  std::vector<size_t> calm_;
  bool painted_ = false;  // the last frame drew a new picture
  bool fresh_ = false;    // ... not presented yet
  Box unshown_{};         // where the picture changed since it was last presented
  bool exposed_ = false;
  std::vector<Missing> missing_;
  SDL_Rect* paint_clip_ = nullptr;  // where the items being painted may reach (null: the screen)
  RenderStats stats_;
  // A font of each file at each size in use; one not used for a while goes (with the
  // glyphs it keeps), as labels do.
  struct OpenFont {
    TTF_Font* font = nullptr;
    uint64_t used = 0;  // the frame that last asked for it
  };
  std::map<std::pair<std::string, int>, OpenFont> fonts_;
  std::unordered_map<uint64_t, TextCache> texts_;
  std::vector<Item> items_;
  // Each sprite's size and place in the frame before: one that changes size is drawn from
  // art of a size step, one that stays put may keep only its part on the screen.
  struct Steady {
    int w = 0, h = 0;
    float x = 0, y = 0;
    uint64_t seen = 0;  // the frame that last drew it
  };
  std::unordered_map<uint64_t, Steady> steady_;
};

}  // namespace engine
