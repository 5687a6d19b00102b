#include "engine/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/app_host.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/product.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace engine {

namespace {

void ToggleFullscreen(SDL_Window* window) {
  bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Window coordinates to the screen's pixels with the origin at the bottom left (the
// screen may lie between bands of a tall window, Renderer::band).
Vec2 ToScreen(SDL_Window* window, Engine& e, int x, int y) {
  int ww = e.screen_width(), wh = e.screen_height();
  if (window) SDL_GetWindowSize(window, &ww, &wh);
  const Renderer* r = window ? e.renderer() : nullptr;
  const int drawn_h = r ? r->window_height() : e.screen_height(), band = r ? r->band() : 0;
  float sx = ww ? static_cast<float>(e.screen_width()) / ww : 1, sy = wh ? static_cast<float>(drawn_h) / wh : 1;
  return {x * sx, e.screen_height() - (y * sy - band)};
}

// The keys the game reads, from the keyboard's.
bool GameKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: key = Key::Escape; return true;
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
  auto axis = [pad](SDL_GameControllerAxis a) { return std::max(-1.0f, SDL_GameControllerGetAxis(pad, a) / 32767.0f); };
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
    default: break;
  }
}

}  // namespace

void HandleEvent(SDL_Window* window, Engine& e, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT: e.Quit(); break;
    case SDL_APP_WILLENTERBACKGROUND: e.NotifyPause(true); break;
    case SDL_APP_DIDENTERFOREGROUND: e.NotifyPause(false); break;
    case SDL_WINDOWEVENT:
      // The window put away or left for another pauses the game, as a phone's home
      // screen does; coming back to it is coming to the foreground.
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        e.SetScreenSize(ev.window.data1, ev.window.data2);
      } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
        // Uncovered: the window's picture is put on the screen again.
        if (e.renderer()) e.renderer()->Expose();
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
        // SDL gives a finger's touch as the mouse too, from a mouse of its own.
        p.finger = ev.button.which == SDL_TOUCH_MOUSEID;
        e.QueueInput(p);
      }
      break;
    // The textures drawn into lost their pixels, or every texture did (a lost context):
    // the pictures are made anew.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (e.renderer()) e.renderer()->Invalidate(ev.type == SDL_RENDER_DEVICE_RESET);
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
    default: PadEvent(e, ev); break;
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

std::string AssetsBesideBinary(const std::string& relative, const std::string& built) {
  std::error_code ec;
  std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return built;
  std::filesystem::path beside = (binary.parent_path() / relative).lexically_normal();
  return std::filesystem::is_directory(beside / "scenes", ec) ? beside.string() : built;
}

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

namespace {

// The run's log into the file asked for, and what the player is told at the start; false
// (with the message said) when that file cannot be written.
bool StartRunLog(const RunOptions& o) {
  // The run's log goes to its file; nothing in the application reads it back.
  log().KeepLines(false);
  std::string log_error;
  if (!o.log_file.empty() && !log().OpenFile(o.log_file, log_error)) {
    std::cerr << product().name << ": cannot write the log file " << o.log_file << ": " << log_error << "\n";
    return false;
  }
  for (const std::string& note : o.notes) ReportError(note);
  return true;
}

// SDL's video on a driver with a screen; false (with the message said) when there is no
// display.
bool StartVideo() {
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
                 "  "
              << product().name << " --headless --frames 300 --screenshot 300:shot.png\n";
    SDL_Quit();
    return false;
  }
  return true;
}

// Once the desktop has put a frame around the window, the frame fits the usable area too.
void FitFrame(SDL_Window* window, const EngineOptions& eo, const SDL_Rect& area, WindowPlace& place) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || (top | left | bottom | right) == 0) return;
  const WindowPlace inside =
      FitWindow(eo.width, eo.height, area.x + left, area.y + top, area.w - left - right, area.h - top - bottom);
  if (inside == place) return;
  place = inside;
  SDL_SetWindowSize(window, place.w, place.h);
  SDL_SetWindowPosition(window, place.x, place.y);
}

// Where the window went, and in what usable area (null when it is not known).
void LogWindowPlace(SDL_Window* window, const SDL_Rect* area) {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  Debug("window: " + std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," +
        std::to_string(y) +
        (area ? " in a usable area of " + std::to_string(area->w) + "x" + std::to_string(area->h) + " at " +
                    std::to_string(area->x) + "," + std::to_string(area->y)
              : " (the display's usable area is not known)"));
}

// The window, fitted to the first display's usable area, its frame included; null (with
// the message said) when it cannot open. The screen's size becomes the window's. (The
// page's canvas is laid out by the page.)
SDL_Window* CreateFittedWindow(EngineOptions& eo) {
  SDL_Rect area{0, 0, eo.width, eo.height};
  const bool known_area = host::UsableArea(area);
  WindowPlace place = FitWindow(eo.width, eo.height, area.x, area.y, area.w, area.h);
  SDL_Window* window = SDL_CreateWindow(product().title.c_str(), known_area ? place.x : SDL_WINDOWPOS_CENTERED,
                                        known_area ? place.y : SDL_WINDOWPOS_CENTERED, place.w, place.h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::cerr << product().name << ": cannot open a window (" << SDL_GetError() << ").\nRun it with --headless.\n";
    return nullptr;
  }
  if (known_area) FitFrame(window, eo, area, place);
  eo.width = place.w;
  eo.height = place.h;
  SDL_SetWindowMinimumSize(window, std::min(480, place.w), std::min(320, place.h));
  LogWindowPlace(window, known_area ? &area : nullptr);
  return window;
}

// The game's window with its gamepads; null (with the message said) when there is none
// to open. The window's renderer then replaces the engine's offscreen one.
SDL_Window* OpenWindow(EngineOptions& eo) {
  if (!StartVideo()) return nullptr;
  SDL_Window* window = CreateFittedWindow(eo);
  if (!window) return nullptr;
  // Gamepads: each one is opened as it connects (those there already are announced at
  // once); a machine without any plays on.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Debug(std::string("gamepads: none can be used (") + SDL_GetError() + ")");
  Debug(std::string("video: ") + SDL_GetCurrentVideoDriver());
  eo.render = false;
  return window;
}

// The engine draws into the window, which shows the game's icon; false (with the message
// said) when it cannot draw there.
bool DrawIntoWindow(Engine& engine, SDL_Window* window, const RunOptions& o, const EngineOptions& eo,
                    const std::string& raster_dir) {
  SetWindowIcon(window, engine.resources().Bytes(o.window_icon));
  auto r = std::make_unique<Renderer>(engine.resources(), window, eo.width, eo.height, raster_dir);
  const bool ok = r->ok();
  if (!ok) std::cerr << product().name << ": cannot draw into the window (" << SDL_GetError() << ")\n";
  engine.UseRenderer(std::move(r));
  return ok;
}

// The scripted input of --input for the engine; false (with the message said) when the
// file cannot be read or does not parse.
bool LoadInputScript(Engine& engine, const std::string& path) {
  std::vector<uint8_t> bytes;
  std::vector<ScriptedEvent> events;
  std::string error;
  if (!ReadAllBytes(path, kMaxInputScriptBytes, bytes, error)) {
    std::cerr << product().name << ": --input needs an input script file: " << error << "\n";
    return false;
  }
  if (!ParseInputScript(std::string(bytes.begin(), bytes.end()), events, error)) {
    std::cerr << product().name << ": " << path << ": " << error << "\n";
    return false;
  }
  engine.SetInputScript(std::move(events));
  return true;
}

// The engine of the run, set up as the switches ask, its state the game's; null (with the
// message said) when the input script cannot be read. `code` becomes 3 when the window
// cannot be drawn into: the engine is there, but its scene does not start.
std::unique_ptr<Engine> SetUpEngine(const RunOptions& o, const EngineOptions& eo, SDL_Window* window,
                                    const std::string& raster_dir, int& code) {
  auto engine = std::make_unique<Engine>(eo);
  if (window && !DrawIntoWindow(*engine, window, o, eo, raster_dir)) code = 3;
  if (!o.input_script.empty() && !LoadInputScript(*engine, o.input_script)) return nullptr;
  for (auto& [frame, path] : o.screenshots) engine->AddScreenshot(frame, path);
  // A logout, Ctrl-C or a closed terminal ends the run as closing the window does.
  engine->poll_events = [window](Engine& e) {
    if (window) PollWindow(window, e);
    if (quit_signal != 0) e.Quit();
  };
  if (o.on_start) o.on_start(*engine);
  return engine;
}

// The frames: the first scene starts, and runs until the game quits or the frame count
// is reached; the run's exit code.
int PlayFrames(std::unique_ptr<Engine>& engine, const RunOptions& o) {
  if (!engine->StartWith(o.scene)) {
    if (engine->SceneExists(o.scene))
      std::cerr << product().name << ": cannot start: the scene " << o.scene
                << " does not load (its problems are above)\n";
    else std::cerr << product().name << ": cannot start: no scene named " << o.scene << "\n";
    return 2;
  }
  return host::Run(engine, o);
}

// The ending, once the engine is gone: the window closes and SDL ends.
void EndRun(SDL_Window* window) {
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace

int RunApplication(const RunOptions& o) {
  if (!StartRunLog(o)) return 2;
  EngineOptions eo = o.engine;
  const std::string raster_dir = host::Prepare(eo);
  SDL_Window* window = nullptr;
  if (!eo.headless && !(window = OpenWindow(eo))) return 3;
  int code = 0;
  {
    std::unique_ptr<Engine> engine = SetUpEngine(o, eo, window, raster_dir, code);
    if (!engine) return 2;
    if (code == 0) code = PlayFrames(engine, o);
  }
  EndRun(window);
  return code;
}

}  // namespace engine
