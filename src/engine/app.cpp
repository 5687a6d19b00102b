#include "engine/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/product.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/system_language.h"
#include "engine/user_folders.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
extern "C" void slinghoops_audio_helpers();
#endif

namespace engine {

namespace {


void ToggleFullscreen(SDL_Window* window) {
  bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Window coordinates to drawable pixels with the origin at the bottom left.
Vec2 ToScreen(SDL_Window* window, Engine& e, int x, int y) {
  int ww = e.screen_width(), wh = e.screen_height();
  if (window) SDL_GetWindowSize(window, &ww, &wh);
  float sx = ww ? static_cast<float>(e.screen_width()) / ww : 1, sy = wh ? static_cast<float>(e.screen_height()) / wh : 1;
  return {x * sx, e.screen_height() - y * sy};
}

// The keys the game reads, from the keyboard's.
bool GameKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: key = Key::Escape; return true;
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_SPACE: key = Key::Space; return true;
    default: return false;
  }
}

// ...and from a gamepad's buttons: A, B as the back key, the d-pad as the arrows.
bool GameKey(SDL_GameControllerButton button, Key& key) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: key = Key::PadA; return true;
    case SDL_CONTROLLER_BUTTON_B: key = Key::Escape; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = Key::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = Key::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key = Key::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = Key::Down; return true;
    default: return false;
  }
}

void QueueKey(Engine& e, Key key, bool down) {
  InputEvent k;
  k.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  k.key = key;
  e.QueueInput(k);
}

void QueueStick(Engine& e, Vec2 at) {
  InputEvent s;
  s.kind = InputEvent::Kind::Stick;
  s.stick = at;
  e.QueueInput(s);
}

// A pad's left stick, each axis from -1 to 1 with y up (SDL's axes point down).
Vec2 LeftStick(SDL_GameController* pad) {
  auto axis = [pad](SDL_GameControllerAxis a) {
    return std::max(-1.0f, SDL_GameControllerGetAxis(pad, a) / 32767.0f);
  };
  return {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
}

void PadEvent(Engine& e, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
        const char* name = SDL_GameControllerName(pad);
        Debug(std::string("gamepad connected: ") + (name ? name : "unnamed"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(ev.cdevice.which)) {
        Debug("gamepad disconnected");
        SDL_GameControllerClose(pad);
        // What it held goes with it.
        QueueStick(e, {0, 0});
        for (Key k : {Key::PadA, Key::Escape, Key::Left, Key::Right, Key::Up, Key::Down}) QueueKey(e, k, false);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(ev.caxis.which)) QueueStick(e, LeftStick(pad));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Key key;
      if (GameKey(static_cast<SDL_GameControllerButton>(ev.cbutton.button), key))
        QueueKey(e, key, ev.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void HandleEvent(SDL_Window* window, Engine& e, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      e.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      e.NotifyPause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      e.NotifyPause(false);
      break;
    case SDL_WINDOWEVENT:
      // The window put away or left for another pauses the game, as a phone's home
      // screen does; coming back to it is coming to the foreground.
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        e.SetScreenSize(ev.window.data1, ev.window.data2);
      } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        e.NotifyPause(true);
      } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        e.NotifyPause(false);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) break;
      Key key;
      if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && window) ToggleFullscreen(window);
      else if (GameKey(ev.key.keysym.sym, key)) QueueKey(e, key, ev.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT) {
        InputEvent p;
        p.action = ev.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up;
        p.screen = ToScreen(window, e, ev.button.x, ev.button.y);
        e.QueueInput(p);
      }
      break;
    case SDL_MOUSEWHEEL: {
      InputEvent w;
      w.kind = InputEvent::Kind::Wheel;
      float notches = ev.wheel.preciseY;
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      w.wheel = notches;
      e.QueueInput(w);
      break;
    }
    case SDL_MOUSEMOTION: {
      InputEvent p;
      p.action = PointerAction::Move;
      p.screen = ToScreen(window, e, ev.motion.x, ev.motion.y);
      e.QueueInput(p);
      break;
    }
    default:
      PadEvent(e, ev);
      break;
  }
}

namespace {

void PollWindow(SDL_Window* window, Engine& e) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) HandleEvent(window, e, ev);
}

// The icon the desktop shows for the window (its task bar, its switcher), from SVG art.
void SetWindowIcon(SDL_Window* window, const std::vector<unsigned char>* bytes) {
  if (!bytes) return;
  SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* icon = in ? IMG_LoadSizedSVG_RW(in, 64, 64) : nullptr;
  if (in) SDL_RWclose(in);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The signal that asked the run to end, 0 while none has.
volatile std::sig_atomic_t quit_signal = 0;

void OnQuitSignal(int signal) { quit_signal = signal; }

#ifdef __EMSCRIPTEN__
// In the page the browser calls each frame from its animation callback; the run keeps
// what the frames need on the heap, since the page outlives the call that started it.
struct PageRun {
  std::unique_ptr<Engine> engine;
  long frames_left = -1;
  long since_sync = 0;
  bool drawn = false;
  // The engine's work per frame (before drawing), summed for the page's script.
  double work = 0;
  long work_frames = 0;
};
// The page's one run, for the calls of the page's script below.
PageRun* page_run = nullptr;

// The player's folder out to the browser's storage (the store takes one change at a
// time: a sync asked for during another follows it).
void StoreData() { EM_ASM({ Module['slinghoopsSync'](); }); }
// ...and at once, for a page that is being hidden or going away.
void StoreDataNow() { EM_ASM({ Module['slinghoopsStoreNow'](); }); }

void PageFrame(void* arg) {
  auto& run = *static_cast<PageRun*>(arg);
  bool more = run.frames_left != 0 && run.engine->Frame();
  if (run.frames_left > 0) --run.frames_left;
  run.work += run.engine->frame_work();
  ++run.work_frames;
  if (!run.drawn) {
    // When the first frame reached the screen, on the page's clock (from its loading).
    run.drawn = true;
    EM_ASM({ Module['firstFrameAt'] = performance.now(); });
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
    EM_ASM({ Module['slinghoopsLeavePage'](); });
  }
}

// A hidden page (another tab, the phone's home screen) pauses the game, which saves,
// and the save goes to the storage at once: the browser may end a hidden page.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  auto& run = *static_cast<PageRun*>(arg);
  run.engine->NotifyPause(e->hidden);
  if (e->hidden) StoreDataNow();
  return EM_FALSE;
}

// The canvas's size on the page, in CSS pixels.
EM_JS(double, CanvasCssWidth, (), { return Module['canvas'].getBoundingClientRect().width; });
EM_JS(double, CanvasCssHeight, (), { return Module['canvas'].getBoundingClientRect().height; });

EM_JS(void, BrowserLanguage, (char* out, int size), { stringToUTF8(String(navigator.language), out, size); });
#endif

// Input scripts are small: a line per event.
constexpr size_t kMaxInputScriptBytes = 16 << 20;
}  // namespace

// The handler goes after one signal: a second one, for a run that does not end, ends it
// at once.
void CatchQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigset_t quit;
  sigemptyset(&quit);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaction(signal, &action, nullptr);
    sigaddset(&quit, signal);
  }
  sigprocmask(SIG_UNBLOCK, &quit, nullptr);
}

#ifdef __EMSCRIPTEN__
// The page's folders: the data one is kept in the browser's storage, the cache lives
// as long as the page.
std::string DefaultDataDir(std::string* note) {
  if (note) note->clear();
  return "/data";
}
std::string DefaultCacheDir(std::string* note) {
  if (note) note->clear();
  return "/tmp/" + product().name;
}
#else
std::string DefaultDataDir(std::string* note) {
  return UserFolder("XDG_DATA_HOME", "/.local/share", note) + "/" + product().name;
}
std::string DefaultCacheDir(std::string* note) {
  return UserFolder("XDG_CACHE_HOME", "/.cache", note) + "/" + product().name;
}
#endif

std::string AssetsBesideBinary(const std::string& relative, const std::string& built) {
  std::error_code ec;
  std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return built;
  std::filesystem::path beside = (binary.parent_path() / relative).lexically_normal();
  return std::filesystem::is_directory(beside / "scenes", ec) ? beside.string() : built;
}

#ifdef __EMSCRIPTEN__
std::string PlatformLanguage() {
  char code[64];
  BrowserLanguage(code, sizeof code);
  return engine::LanguageNameFromLocale(code);
}
#else
std::string PlatformLanguage() { return engine::DesktopSystemLanguage(); }
#endif

#ifdef __EMSCRIPTEN__
EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

void OpenExternally(const std::string& url, const std::string&, std::shared_ptr<UrlOpening> opening) {
  OpenInNewTab(url.c_str());
  opening->Set(UrlOpening::State::kOpened);
}
#else
extern "C" char** environ;

void OpenExternally(const std::string& url, const std::string& opener, std::shared_ptr<UrlOpening> opening) {
  // Straight to the opener, no shell in between.
  const std::string program = opener.empty() ? "xdg-open" : opener;
  pid_t pid;
  const char* argv[] = {program.c_str(), url.c_str(), nullptr};
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    opening->Set(UrlOpening::State::kFailed);
    return;
  }
  // The opener returns once the browser has it (or has found none); reap it and hear how
  // it ended without holding up the game.
  std::thread([pid, opening = std::move(opening)] {
    int status = 0;
    const bool ended_well = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    opening->Set(ended_well ? UrlOpening::State::kOpened : UrlOpening::State::kFailed);
  }).detach();
}
#endif

WindowPlace FitWindow(int w, int h, int area_x, int area_y, int area_w, int area_h) {
  WindowPlace p{0, 0, w, h};
  if (w > area_w || h > area_h) {
    // The larger shrink of the two sides, rounded down so that neither side overflows.
    if (static_cast<long long>(w) * area_h > static_cast<long long>(h) * area_w) {
      p.w = area_w;
      p.h = static_cast<int>(static_cast<long long>(h) * area_w / w);
    } else {
      p.h = area_h;
      p.w = static_cast<int>(static_cast<long long>(w) * area_h / h);
    }
    p.w = std::max(p.w, 1);
    p.h = std::max(p.h, 1);
  }
  p.x = area_x + (area_w - p.w) / 2;
  p.y = area_y + (area_h - p.h) / 2;
  return p;
}

std::string UsageText() {
  const std::string& name = product().name;
  return "usage: " + name + " [switches]\n"
         "  --headless            no window and no sound: draw offscreen (screenshots still work)\n"
         "  --data-dir DIR        where the save file and the game-services store live\n"
         "                        (default: $XDG_DATA_HOME/" + name + ", ~/.local/share/" + name + ")\n"
         "  --cache-dir DIR       where shared screenshots and rasterised art go\n"
         "                        (default: $XDG_CACHE_HOME/" + name + ", ~/.cache/" + name + ")\n"
         "  --assets DIRS         the game's content from these folders instead of its own,\n"
         "                        ':'-separated and searched in order (a folder of changed\n"
         "                        files first, then the game's own, tries out the changes)\n"
         "  --lang it|en|NAME     the language instead of the system's\n"
         "  --scene NAME          the scene to start with\n"
         "  --frames N            quit after N frames\n"
         "  --fixed-dt S          every frame lasts S seconds, 0.0001 to 1 (repeatable runs)\n"
         "  --input FILE          a script of pointer, key and gamepad events by frame number\n"
         "  --screenshot F:PATH   write a PNG of frame F (may be given several times)\n"
         "  --size WxH            the screen size in pixels (default 1280x720; 64 to 8192 each)\n"
         "  --log FILE            write the log to FILE (a run that cannot write all of it\n"
         "                        ends with exit code 1)\n"
         "  --time-first-frame    print when the first frame reached the screen (seconds on the\n"
         "                        system's monotonic clock), for measuring the start-up\n"
         "  --print-save [PATH]   print a save file as JSON (default: the player's own) and exit\n"
         "  --ads fill|fail|slow|off  what the stand-in ad network does: serve every ad after a\n"
         "                        moment (the default), fail every load, answer too late, or no ads\n"
         "  --services ok|fail    whether the stand-in game services sign the player in (default ok)\n"
         "  --autoplay N          a bot plays N throws as a player would, logs each one and a\n"
         "                        summary, checks the game's books after every throw, and quits\n"
         "                        (headless, every frame lasts 1/60 s unless --fixed-dt says)\n"
         "  --seed S              the bot's seed, 0 to 4294967295 (default 1; needs --autoplay)\n"
         "  --help                this text\n"
         "A switch's value may also come in the same word, as --switch=VALUE: the way to give\n"
         "one that starts with -- (--data-dir=--saves), which alone would be the next switch.\n";
}

namespace {

// A bound as a switch's message shows it: 0.0001, 1.
std::string Decimal(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", d);
  return text;
}

// A whole number from `min` to `max`, in decimal digits alone: no sign, no spaces, no
// fraction, nothing after it, and no value that does not fit.
bool WholeNumber(const std::string& text, long long min, long long max, long long& out) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  long long v = std::stoll(text);
  if (v < min || v > max) return false;
  out = v;
  return true;
}

bool WholeNumber(const std::string& text, long min, long max, long& out) {
  long long v = 0;
  if (!WholeNumber(text, static_cast<long long>(min), static_cast<long long>(max), v)) return false;
  out = static_cast<long>(v);
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, const std::vector<GameSwitch>& game_switches, RunOptions& o,
                      std::string& error) {
  // The largest frame number a switch takes: about 1600 years at 60 frames a second.
  // (Less where a long is 32 bits, as in the browser: over a year.)
  constexpr long kMostFrames = static_cast<long>(std::min<long long>(3'000'000'000'000, std::numeric_limits<long>::max()));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A value given in the same word, as --switch=VALUE: the only way to one that starts
    // with "--", which standing alone would be taken for the next switch.
    std::optional<std::string> joined;
    if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      joined = a.substr(eq + 1);
      a.resize(eq);
    }
    auto needs = [&](const std::string& accepts) {
      error = a + " needs " + accepts;
      if (!joined && i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) == 0)
        error += " (a value that starts with -- is given as " + a + "=VALUE)";
      return false;
    };
    // The word after the switch (or after its "="), which may be empty only where
    // `may_be_empty` says; never the next switch.
    std::string v;
    auto value = [&](const std::string& accepts, bool may_be_empty = false) {
      if (joined) v = *joined;
      else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) v = argv[++i];
      else return needs(accepts);
      return may_be_empty || !v.empty() ? true : needs(accepts);
    };
    auto refuse = [&](const std::string& accepts) {
      error = a + " '" + v + "': needs " + accepts;
      return false;
    };
    // A switch on its own: "=" and anything after it is a mistake.
    auto alone = [&](bool& set) {
      if (joined) {
        error = a + " takes no value";
        return false;
      }
      set = true;
      return true;
    };
    const std::string frames = "a whole number of frames from 0 to " + std::to_string(kMostFrames);
    const std::string seconds = "seconds from " + Decimal(kShortestFixedDt) + " to " + Decimal(kLongestFixedDt);
    const std::string size = "WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinScreenSide) + " to " +
                             std::to_string(kMaxScreenSide);
    const std::string shot = "FRAME:PATH, a frame number and the PNG file to write";
    if (a == "--help" || a == "-h") { if (!alone(o.help)) return false; }
    else if (a == "--headless") { if (!alone(o.engine.headless)) return false; }
    else if (a == "--time-first-frame") { if (!alone(o.engine.time_first_frame)) return false; }
    else if (a == "--data-dir") { if (!value("a folder")) return false; o.engine.data_dir = v; }
    else if (a == "--cache-dir") { if (!value("a folder")) return false; o.engine.cache_dir = v; }
    else if (a == "--assets") { if (!value("a folder")) return false; o.engine.assets_dir = v; }
    else if (a == "--lang") { if (!value("a language: it, en or a name")) return false; o.engine.language = v; }
    else if (a == "--scene") { if (!value("a scene name")) return false; o.scene = v; }
    else if (a == "--input") { if (!value("an input script file")) return false; o.input_script = v; }
    else if (a == "--log") { if (!value("a file to write the log to")) return false; o.log_file = v; }
    else if (a == "--frames") {
      if (!value(frames, true)) return false;
      if (!WholeNumber(v, 0, kMostFrames, o.frames)) return refuse(frames);
    } else if (a == "--fixed-dt") {
      if (!value(seconds, true)) return false;
      char* end = nullptr;
      double dt = std::strtod(v.c_str(), &end);
      // Shorter, a run of a few game seconds would take more frames than anyone waits for;
      // longer, or not a number, the game's clock would leap.
      if (v.empty() || *end || !(dt >= kShortestFixedDt && dt <= kLongestFixedDt)) return refuse(seconds);
      o.engine.fixed_dt = dt;
    } else if (a == "--size") {
      if (!value(size, true)) return false;
      auto x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !WholeNumber(v.substr(0, x), kMinScreenSide, kMaxScreenSide, w) ||
          !WholeNumber(v.substr(x + 1), kMinScreenSide, kMaxScreenSide, h))
        return refuse(size);
      o.engine.width = static_cast<int>(w);
      o.engine.height = static_cast<int>(h);
    } else if (a == "--screenshot") {
      if (!value(shot, true)) return false;
      auto colon = v.find(':');
      long f = 0;
      if (colon == std::string::npos || !WholeNumber(v.substr(0, colon), 0, kMostFrames, f) || colon + 1 >= v.size())
        return refuse(shot);
      o.screenshots.push_back({f, v.substr(colon + 1)});
    } else if (auto g = std::find_if(game_switches.begin(), game_switches.end(),
                                     [&](const GameSwitch& s) { return s.name == a; });
               g != game_switches.end()) {
      std::string accepts = "a value";
      const bool number = g->max >= g->min;
      if (number) accepts = "a whole number from " + std::to_string(g->min) + " to " + std::to_string(g->max);
      if (!g->values.empty()) {
        accepts = "one of ";
        for (size_t k = 0; k < g->values.size(); ++k) accepts += (k ? "|" : "") + g->values[k];
      }
      // A value that may stand alone does so when the next word is another switch.
      if (joined) v = *joined;
      else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) v = argv[++i];
      else if (!g->value_optional) return needs(accepts);
      if (!g->values.empty() && std::find(g->values.begin(), g->values.end(), v) == g->values.end())
        return refuse(accepts);
      long long n = 0;
      if (number && !WholeNumber(v, g->min, g->max, n)) return refuse(accepts);
      o.extra.push_back({a, v});
    } else {
      error = "unknown switch " + a;
      return false;
    }
  }
  // A default folder that is not where the player would look for it is said, with where it is.
  std::string note;
  if (o.engine.data_dir.empty()) {
    o.engine.data_dir = DefaultDataDir(&note);
    if (!note.empty()) o.notes.push_back(note + ": the save file is " + o.engine.data_dir + "/playerInfo.dat");
  }
  if (o.engine.cache_dir.empty()) {
    o.engine.cache_dir = DefaultCacheDir(&note);
    if (!note.empty()) o.notes.push_back(note + ": the cache folder is " + o.engine.cache_dir);
  }
  return true;
}

int RunApplication(const RunOptions& o) {
  // The rasteriser's helper threads would each keep a heap of their own, which holds on to
  // the memory of the art they made: one heap for the whole game keeps a cold start's
  // peak some 6 MiB lower at no cost in time we could measure.
  // (A C library without such heaps, as the page's, has no such setting.)
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 1);
#endif
  // The run's log goes to its file; nothing in the application reads it back.
  log().KeepLines(false);
  std::string log_error;
  if (!o.log_file.empty() && !log().OpenFile(o.log_file, log_error)) {
    std::cerr << product().name << ": cannot write the log file " << o.log_file << ": " << log_error << "\n";
    return 2;
  }
  for (const std::string& note : o.notes) ReportError(note);
  EngineOptions eo = o.engine;
#ifdef __EMSCRIPTEN__
  // The page's log is the browser's console.
  log().EchoToStderr(true);
  // The screen is the canvas as the page lays it out, in the screen's own pixels (SDL
  // multiplies by the device pixel ratio and follows the page's resizes and rotations).
  eo.width = std::clamp(static_cast<int>(CanvasCssWidth()), kMinScreenSide, kMaxScreenSide);
  eo.height = std::clamp(static_cast<int>(CanvasCssHeight()), kMinScreenSide, kMaxScreenSide);
  // Rasterised art is not kept in the page: its folder lives in memory, and making a
  // picture again costs less than keeping a copy of every one.
  const std::string raster_dir;
#else
  const std::string raster_dir = eo.cache_dir;
#endif
  SDL_Window* window = nullptr;
  if (!eo.headless) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // SDL falls back to a driver without a screen when there is no display; a window
    // there would show nothing to anyone.
    std::string driver = init && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!init || ((driver == "offscreen" || driver == "dummy") && !(asked && *asked))) {
      std::cerr << product().name << ": there is no display to open the game's window on"
                << (init ? "" : std::string(" (") + SDL_GetError() + ")")
                << ".\nRun it with --headless to play it offscreen, for example:\n"
                   "  " << product().name << " --headless --frames 300 --screenshot 300:shot.png\n";
      SDL_Quit();
      return 3;
    }
    // The window fits the first display's usable area; its frame, once the desktop has
    // put one around it, fits too. (The page's canvas is laid out by the page.)
    SDL_Rect area{0, 0, eo.width, eo.height};
#ifdef __EMSCRIPTEN__
    const bool known_area = false;
#else
    const bool known_area = SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
#endif
    WindowPlace place = FitWindow(eo.width, eo.height, area.x, area.y, area.w, area.h);
    window = SDL_CreateWindow(product().title.c_str(), known_area ? place.x : SDL_WINDOWPOS_CENTERED,
                              known_area ? place.y : SDL_WINDOWPOS_CENTERED, place.w, place.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      std::cerr << product().name << ": cannot open a window (" << SDL_GetError() << ").\nRun it with --headless.\n";
      return 3;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (known_area && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
        (top | left | bottom | right) != 0) {
      const WindowPlace inside = FitWindow(eo.width, eo.height, area.x + left, area.y + top, area.w - left - right,
                                           area.h - top - bottom);
      if (!(inside == place)) {
        place = inside;
        SDL_SetWindowSize(window, place.w, place.h);
        SDL_SetWindowPosition(window, place.x, place.y);
      }
    }
    eo.width = place.w;
    eo.height = place.h;
    SDL_SetWindowMinimumSize(window, std::min(480, place.w), std::min(320, place.h));
    {
      int x = 0, y = 0, w = 0, h = 0;
      SDL_GetWindowPosition(window, &x, &y);
      SDL_GetWindowSize(window, &w, &h);
      Debug("window: " + std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," +
            std::to_string(y) + (known_area ? " in a usable area of " + std::to_string(area.w) + "x" +
                                                  std::to_string(area.h) + " at " + std::to_string(area.x) + "," +
                                                  std::to_string(area.y)
                                            : " (the display's usable area is not known)"));
    }
    // Gamepads: each one is opened as it connects (those there already are announced at
    // once); a machine without any plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      Debug(std::string("gamepads: none can be used (") + SDL_GetError() + ")");
    Debug(std::string("video: ") + SDL_GetCurrentVideoDriver());
    eo.render = false;  // the window's renderer replaces the offscreen one below
  }
  int code = 0;
  {
    auto owned_engine = std::make_unique<Engine>(eo);
    Engine& engine = *owned_engine;
    if (window) {
      SetWindowIcon(window, engine.resources().Bytes(o.window_icon));
      auto r = std::make_unique<Renderer>(engine.resources(), window, eo.width, eo.height, raster_dir);
      if (!r->ok()) {
        std::cerr << product().name << ": cannot draw into the window (" << SDL_GetError() << ")\n";
        code = 3;
      }
      engine.UseRenderer(std::move(r));
    }
    if (!o.input_script.empty()) {
      std::vector<uint8_t> bytes;
      std::vector<ScriptedEvent> events;
      std::string error;
      if (!ReadAllBytes(o.input_script, kMaxInputScriptBytes, bytes, error)) {
        std::cerr << product().name << ": --input needs an input script file: " << error << "\n";
        return 2;
      }
      if (!ParseInputScript(std::string(bytes.begin(), bytes.end()), events, error)) {
        std::cerr << product().name << ": " << o.input_script << ": " << error << "\n";
        return 2;
      }
      engine.SetInputScript(std::move(events));
    }
    for (auto& [frame, path] : o.screenshots) engine.AddScreenshot(frame, path);
    // A logout, Ctrl-C or a closed terminal ends the run as closing the window does.
    engine.poll_events = [window](Engine& e) {
      if (window) PollWindow(window, e);
      if (quit_signal != 0) e.Quit();
    };
    if (o.on_start) o.on_start(engine);
    if (code == 0) {
      if (!engine.StartWith(o.scene)) {
        if (engine.SceneExists(o.scene))
          std::cerr << product().name << ": cannot start: the scene " << o.scene << " does not load (its problems are above)\n";
        else
          std::cerr << product().name << ": cannot start: no scene named " << o.scene << "\n";
        code = 2;
      } else {
#ifdef __EMSCRIPTEN__
        // The page runs on after this call: the browser drives the frames.
        slinghoops_audio_helpers();
        auto* run = new PageRun{std::move(owned_engine), o.frames};
        page_run = run;
        emscripten_set_visibilitychange_callback(run, EM_FALSE, OnVisibility);
        emscripten_set_main_loop_arg(PageFrame, run, 0, true);
#else
        // The first frame shows the first scene: without its pictures, its font or its
        // prefabs it would greet the player with an empty screen, or one short of a part.
        engine.Run(o.frames == 0 ? 0 : 1);
        if (engine.resources().unshown() > 0) {
          std::cerr << product().name << ": cannot start: the scene " << o.scene
                    << " cannot be shown as it is made (its problems are above)\n";
          code = 2;
        } else {
          engine.Run(o.frames < 0 ? -1 : std::max(0L, o.frames - 1));
        }
        engine.Finish();
        if (!engine.ScreenshotsWritten()) code = code ? code : 1;
        // Asked for a log and given less (standard error said so when it happened).
        if (log().file_failed()) code = code ? code : 1;
#endif
      }
    }
  }
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// What the page's script asks of the running game (tools/web/page.js).
extern "C" {

// The browser's back gesture is the back key.
EMSCRIPTEN_KEEPALIVE void slinghoops_back() {
  if (!engine::page_run) return;
  engine::InputEvent k;
  k.kind = engine::InputEvent::Kind::Key;
  k.key = engine::Key::Escape;
  engine::page_run->engine->QueueInput(k);
}

// The page is going away (closed, reloaded, navigated from): the game saves as when it
// goes to the background, and the save goes to the storage.
EMSCRIPTEN_KEEPALIVE void slinghoops_leave() {
  if (!engine::page_run) return;
  engine::page_run->engine->NotifyPause(true);
  engine::StoreDataNow();
}

// Where a finger presses the named object, for scripted play of the page: "X Y WX WY
// PPU W H", its press point in screen pixels from the bottom left, its world position,
// the screen's pixels per world unit and the screen's size; "" when it cannot be pressed.
EMSCRIPTEN_KEEPALIVE const char* slinghoops_locate(const char* name) {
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

// What the named label says ("" when there is none), as the player reads it.
EMSCRIPTEN_KEEPALIVE const char* slinghoops_text(const char* name) {
  static std::string answer;
  answer.clear();
  if (engine::page_run && engine::page_run->engine->scene())
    if (engine::Object* o = engine::page_run->engine->scene()->Find(name))
      if (o->text()) answer = o->text()->text;
  return answer.c_str();
}

// The engine's mean work per frame in milliseconds since the last call, and the frames.
EMSCRIPTEN_KEEPALIVE const char* slinghoops_frame_work() {
  static char text[64];
  if (!engine::page_run) return "";
  engine::PageRun& run = *engine::page_run;
  std::snprintf(text, sizeof text, "%.4f %ld", run.work_frames ? 1000 * run.work / run.work_frames : 0.0,
                run.work_frames);
  run.work = 0;
  run.work_frames = 0;
  return text;
}

}  // extern "C"
#endif
