// The application in the browser's page: its folders, its language, its new tabs, the
// frames the browser drives, and what the page's script asks of the running game.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/app_host.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/raster_cache.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/system_language.h"

extern "C" void engine_audio_helpers();

namespace engine {

namespace {

// In the page the browser calls each frame from its animation callback; the run keeps
// what the frames need on the heap, since the page outlives the call that started it.
struct PageRun {
  std::unique_ptr<Engine> engine;
  long frames_left = -1;
  long since_sync = 0;
  bool drawn = false;
  bool art_stored = false;
  // The engine's work per frame (before drawing), summed for the page's script.
  double work = 0;
  long work_frames = 0;
  // The page is hidden; the phone is held upright (the page covers the game then).
  bool hidden = false;
  bool upright = false;
};
// The page's one run, for the calls of the page's script below.
PageRun* page_run = nullptr;

// The player's folder out to the browser's storage (the store takes one change at a
// time: a sync asked for during another follows it).
void StoreData() {
  EM_ASM({ Module['engineSync'](); });
}
// ...and at once, for a page that is being hidden or going away.
void StoreDataNow() {
  EM_ASM({ Module['engineStoreNow'](); });
}

void PageFrame(void* arg) {
  auto& run = *static_cast<PageRun*>(arg);
  bool more = run.frames_left != 0 && run.engine->Frame();
  if (run.frames_left > 0) --run.frames_left;
  run.work += run.engine->frame_work();
  ++run.work_frames;
  if (!run.drawn) {
    // When the first frame reached the screen, on the page's clock (from its loading);
    // what the page's scripts do then (the loading screen goes, the files are kept).
    run.drawn = true;
    EM_ASM({
      Module['firstFrameAt'] = performance.now();
      (Module['engineOnFirstFrame'] || []).forEach(function(then) { then(); });
    });
    // A game started upright stands paused from here (tools/web/orientation.js).
    EM_ASM({ Module['engineOrientation'](); });
  }
  // The art the first frame rasterised goes to the storage as soon as the pictures it drew
  // small are made too (a frame or two later), for a page left soon: a second visit then
  // reads every picture of its first frame whole, and reads them before its start, the
  // rest of the storage's art after its first frame (tools/web/storage.js).
  Renderer* r = run.engine->renderer();
  if (run.drawn && !run.art_stored && !(r && r->making_art())) {
    run.art_stored = true;
    std::string names;
    if (r && r->raster_cache())
      for (const std::string& name : r->raster_cache()->Used()) names += name + "\n";
    EM_ASM({ Module['engineFirstArt'](UTF8ToString($0)); }, names.c_str());
    StoreData();
  }
  // About once a second, whatever the game wrote since goes to the storage.
  if (++run.since_sync >= 60 || !more) {
    run.since_sync = 0;
    StoreData();
  }
  if (!more) {
    run.engine->Finish();
    StoreDataNow();
    emscripten_cancel_main_loop();
    // The player quit the game: the page goes back to where it was opened from.
    EM_ASM({ Module['engineLeavePage'](); });
  }
}

// A hidden page (another tab, the phone's home screen) pauses the game, which saves,
// and the save goes to the storage at once: the browser may end a hidden page.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  auto& run = *static_cast<PageRun*>(arg);
  run.hidden = e->hidden;
  run.engine->NotifyPause(run.hidden || run.upright);
  if (e->hidden) StoreDataNow();
  return EM_FALSE;
}

// The canvas's size on the page, in CSS pixels.
EM_JS(double, CanvasCssWidth, (), { return Module['canvas'].getBoundingClientRect().width; });
EM_JS(double, CanvasCssHeight, (), { return Module['canvas'].getBoundingClientRect().height; });

EM_JS(void, BrowserLanguage, (char* out, int size), { stringToUTF8(String(navigator.language), out, size); });

}  // namespace

// The page's folders: the data one is kept in the browser's storage; of the cache,
// the raster cache's folder ("/cache/raster") is kept there too (tools/web/storage.js),
// the rest lives as long as the page.
std::string DefaultDataDir(std::string* note) {
  if (note) note->clear();
  return "/data";
}
std::string DefaultCacheDir(std::string* note) {
  if (note) note->clear();
  return "/cache";
}

std::string PlatformLanguage() {
  char code[64];
  BrowserLanguage(code, sizeof code);
  return engine::LanguageNameFromLocale(code);
}

EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

void OpenExternally(const std::string& url, const std::string&, std::shared_ptr<UrlOpening> opening) {
  OpenInNewTab(url.c_str());
  opening->Set(UrlOpening::State::kOpened);
}

namespace host {

std::string Prepare(EngineOptions& eo) {
  // The page's log is the browser's console.
  log().EchoToStderr(true);
  // The screen is the canvas as the page lays it out, in the screen's own pixels (SDL
  // multiplies by the device pixel ratio and follows the page's resizes and rotations).
  eo.width = std::clamp(static_cast<int>(CanvasCssWidth()), kMinScreenSide, kMaxScreenSide);
  eo.height = std::clamp(static_cast<int>(CanvasCssHeight()), kMinScreenSide, kMaxScreenSide);
  // Rasterised art is kept in the browser's storage, read back before the game starts:
  // a second visit draws its first frame without rasterising it again.
  return eo.cache_dir;
}

bool UsableArea(SDL_Rect&) { return false; }

int Run(std::unique_ptr<Engine>& owned_engine, const RunOptions& o) {
  // The page runs on after this call: the browser drives the frames.
  engine_audio_helpers();
  auto* run = new PageRun{std::move(owned_engine), o.frames};
  page_run = run;
  emscripten_set_visibilitychange_callback(run, EM_FALSE, OnVisibility);
  // The page's script learns the game's language, for its own screens.
  EM_ASM({ Module['gameLanguage'] = UTF8ToString($0); }, run->engine->SystemLanguage().c_str());
  emscripten_set_main_loop_arg(PageFrame, run, 0, true);
  return 0;
}

}  // namespace host

}  // namespace engine

// What the page's script asks of the running game (tools/web/page.js).
extern "C" {

// The browser's back gesture is the back key.
EMSCRIPTEN_KEEPALIVE void engine_back() {
  if (!engine::page_run) return;
  engine::InputEvent k;
  k.kind = engine::InputEvent::Kind::Key;
  k.key = engine::Key::Escape;
  engine::page_run->engine->QueueInput(k);
}

// The page is going away (closed, reloaded, navigated from): the game saves as when it
// goes to the background, and the save goes to the storage.
EMSCRIPTEN_KEEPALIVE void engine_leave() {
  if (!engine::page_run) return;
  engine::page_run->engine->NotifyPause(true);
  engine::StoreDataNow();
}

// The phone held upright (1) or turned back sideways (0), from the page's script
// (tools/web/orientation.js): upright, the game pauses as in the background and its
// frames stop, so that no time passes under the page's screen; sideways, they go on.
EMSCRIPTEN_KEEPALIVE void engine_turned(int upright) {
  if (!engine::page_run || engine::page_run->upright == (upright != 0)) return;
  engine::PageRun& run = *engine::page_run;
  run.upright = upright != 0;
  run.engine->NotifyPause(run.hidden || run.upright);
  if (run.upright) {
    engine::StoreDataNow();
    emscripten_pause_main_loop();
  } else {
    emscripten_resume_main_loop();
  }
}

// Where a finger presses the named object, for scripted play of the page: "X Y WX WY
// PPU W H", its press point in screen pixels from the bottom left, its world position,
// the screen's pixels per world unit and the screen's size; "" when it cannot be pressed.
EMSCRIPTEN_KEEPALIVE const char* engine_locate(const char* name) {
  static std::string answer;
  answer.clear();
  engine::Vec2 at;
  std::string why;
  if (!engine::page_run || !engine::page_run->engine->PressPoint(name, at, why)) return answer.c_str();
  engine::Engine& e = *engine::page_run->engine;
  engine::Vec3 w = e.scene()->Find(name)->position();
  float ppu = e.scene()->camera().PixelsPerUnit();
  char text[160];
  std::snprintf(text, sizeof text, "%.2f %.2f %.4f %.4f %.4f %d %d", at.x, at.y, w.x, w.y, ppu, e.screen_width(),
                e.screen_height());
  answer = text;
  return answer.c_str();
}

// What the named label says ("" when there is none), as the player reads it: a label of
// the scene, else of the layer over it (the platform's screens).
EMSCRIPTEN_KEEPALIVE const char* engine_text(const char* name) {
  static std::string answer;
  answer.clear();
  if (!engine::page_run || !engine::page_run->engine->scene()) return answer.c_str();
  engine::Engine& e = *engine::page_run->engine;
  engine::Object* o = e.scene()->Find(name);
  if (!o) o = e.layer().Find(name);
  if (o && o->text()) answer = o->text()->text;
  return answer.c_str();
}

// The engine's mean work per frame in milliseconds since the last call, and the frames.
EMSCRIPTEN_KEEPALIVE const char* engine_frame_work() {
  static char text[64];
  if (!engine::page_run) return "";
  engine::PageRun& run = *engine::page_run;
  std::snprintf(text, sizeof text, "%.4f %ld", run.work_frames ? 1000 * run.work / run.work_frames : 0.0,
                run.work_frames);
  run.work = 0;
  run.work_frames = 0;
  return text;
}

// The pictures rasterised and those read from the raster cache since the page opened:
// "RASTERISED READ".
EMSCRIPTEN_KEEPALIVE const char* engine_raster_counts() {
  static char text[64];
  text[0] = 0;
  if (engine::page_run && engine::page_run->engine->renderer()) {
    const engine::RenderStats& s = engine::page_run->engine->renderer()->stats();
    std::snprintf(text, sizeof text, "%ld %ld", s.rasterised, s.cache_reads);
  }
  return text;
}

}  // extern "C"
#endif
