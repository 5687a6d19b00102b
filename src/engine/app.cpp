#include "engine/app.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/log.h"
#include "engine/renderer.h"

namespace engine {

namespace {
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string Home() { return EnvOr("HOME", "."); }

void ToggleFullscreen(SDL_Window* window) {
  bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Window coordinates to drawable pixels with the origin at the bottom left.
Vec2 ToScreen(SDL_Window* window, Engine& e, int x, int y) {
  int ww, wh;
  SDL_GetWindowSize(window, &ww, &wh);
  float sx = ww ? static_cast<float>(e.screen_width()) / ww : 1, sy = wh ? static_cast<float>(e.screen_height()) / wh : 1;
  return {x * sx, e.screen_height() - y * sy};
}

void PollWindow(SDL_Window* window, Engine& e) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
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
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          e.SetScreenSize(ev.window.data1, ev.window.data2);
        } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          e.NotifyPause(true);
        } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) {
          e.NotifyPause(false);
        }
        break;
      case SDL_KEYDOWN:
        if (ev.key.repeat) break;
        if (ev.key.keysym.sym == SDLK_F11) ToggleFullscreen(window);
        else if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK ||
                 ev.key.keysym.sym == SDLK_LEFT || ev.key.keysym.sym == SDLK_RIGHT) {
          InputEvent k;
          k.kind = InputEvent::Kind::Key;
          k.key = ev.key.keysym.sym == SDLK_LEFT    ? Key::Left
                  : ev.key.keysym.sym == SDLK_RIGHT ? Key::Right
                                                    : Key::Escape;
          e.QueueInput(k);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) {
          InputEvent p;
          p.action = ev.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up;
          p.screen = ToScreen(window, e, ev.button.x, ev.button.y);
          e.QueueInput(p);
        }
        break;
      case SDL_MOUSEMOTION: {
        InputEvent p;
        p.action = PointerAction::Move;
        p.screen = ToScreen(window, e, ev.motion.x, ev.motion.y);
        e.QueueInput(p);
        break;
      }
      default:
        break;
    }
  }
}
}  // namespace

std::string DefaultDataDir() { return EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/slinghoops"; }
std::string DefaultCacheDir() { return EnvOr("XDG_CACHE_HOME", Home() + "/.cache") + "/slinghoops"; }

std::string UsageText() {
  return "usage: slinghoops [switches]\n"
         "  --headless            no window and no sound: draw offscreen (screenshots still work)\n"
         "  --data-dir DIR        where the save file and the game-services store live\n"
         "                        (default: $XDG_DATA_HOME/slinghoops, ~/.local/share/slinghoops)\n"
         "  --cache-dir DIR       where shared screenshots and rasterised art go\n"
         "                        (default: $XDG_CACHE_HOME/slinghoops, ~/.cache/slinghoops)\n"
         "  --lang it|en|NAME     the language instead of the system's\n"
         "  --scene NAME          the scene to start with\n"
         "  --frames N            quit after N frames\n"
         "  --fixed-dt S          every frame lasts S seconds (repeatable runs)\n"
         "  --input FILE          a script of pointer and key events by frame number\n"
         "  --screenshot F:PATH   write a PNG of frame F (may be given several times)\n"
         "  --size WxH            the screen size in pixels (default 1280x720)\n"
         "  --log FILE            write the log to FILE\n"
         "  --print-save [PATH]   print a save file as JSON (default: the player's own) and exit\n"
         "  --ads fill|fail|slow|off  what the stand-in ad network does\n"
         "  --help                this text\n";
}

bool ParseCommandLine(int argc, char** argv, const std::vector<std::string>& game_switches, RunOptions& o,
                      std::string& error) {
  o.engine.assets_dir = o.engine.assets_dir.empty() ? std::string() : o.engine.assets_dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.engine.headless = true;
    else if (a == "--data-dir") { if (!value(o.engine.data_dir)) return false; }
    else if (a == "--cache-dir") { if (!value(o.engine.cache_dir)) return false; }
    else if (a == "--assets") { if (!value(o.engine.assets_dir)) return false; }
    else if (a == "--lang") { if (!value(o.engine.language)) return false; }
    else if (a == "--scene") { if (!value(o.scene)) return false; }
    else if (a == "--input") { if (!value(o.input_script)) return false; }
    else if (a == "--log") { if (!value(o.log_file)) return false; }
    else if (a == "--frames") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.frames = std::strtol(v.c_str(), &end, 10);
      if (*end || o.frames < 0) { error = "--frames needs a whole number"; return false; }
    } else if (a == "--fixed-dt") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.engine.fixed_dt = std::strtod(v.c_str(), &end);
      if (*end || o.engine.fixed_dt <= 0 || o.engine.fixed_dt > 1) { error = "--fixed-dt needs seconds between 0 and 1"; return false; }
    } else if (a == "--size") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
        error = "--size needs WIDTHxHEIGHT";
        return false;
      }
      o.engine.width = w;
      o.engine.height = h;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      auto colon = v.find(':');
      std::string frame = colon == std::string::npos ? std::string() : v.substr(0, colon);
      char* end = nullptr;
      long f = frame.empty() ? -1 : std::strtol(frame.c_str(), &end, 10);
      if (f < 0 || *end || colon + 1 >= v.size()) {
        error = "--screenshot needs FRAME:PATH";
        return false;
      }
      o.screenshots.push_back({f, v.substr(colon + 1)});
    } else if (a.rfind("--", 0) == 0 &&
               std::find(game_switches.begin(), game_switches.end(), a) != game_switches.end()) {
      // A game switch; its value is optional when the next word is another switch.
      std::string val;
      if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) val = argv[++i];
      o.extra.push_back({a, val});
    } else {
      error = "unknown switch " + a;
      return false;
    }
  }
  if (o.engine.data_dir.empty()) o.engine.data_dir = DefaultDataDir();
  if (o.engine.cache_dir.empty()) o.engine.cache_dir = DefaultCacheDir();
  return true;
}

int RunApplication(const RunOptions& o) {
  if (!o.log_file.empty() && !log().OpenFile(o.log_file)) {
    std::cerr << "slinghoops: cannot write the log file " << o.log_file << "\n";
    return 2;
  }
  EngineOptions eo = o.engine;
  SDL_Window* window = nullptr;
  if (!eo.headless) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // SDL falls back to a driver without a screen when there is no display; a window
    // there would show nothing to anyone.
    std::string driver = init && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!init || ((driver == "offscreen" || driver == "dummy") && !(asked && *asked))) {
      std::cerr << "slinghoops: there is no display to open the game's window on"
                << (init ? "" : std::string(" (") + SDL_GetError() + ")")
                << ".\nRun it with --headless to play it offscreen, for example:\n"
                   "  slinghoops --headless --frames 300 --screenshot 300:shot.png\n";
      SDL_Quit();
      return 3;
    }
    window = SDL_CreateWindow("Sling Hoops", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, eo.width, eo.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      std::cerr << "slinghoops: cannot open a window (" << SDL_GetError() << ").\nRun it with --headless.\n";
      return 3;
    }
    SDL_SetWindowMinimumSize(window, 480, 320);
    Debug(std::string("video: ") + SDL_GetCurrentVideoDriver());
    eo.render = false;  // the window's renderer replaces the offscreen one below
  }
  int code = 0;
  {
    Engine engine(eo);
    if (window) {
      auto r = std::make_unique<Renderer>(engine.resources(), window, eo.width, eo.height, eo.cache_dir);
      if (!r->ok()) {
        std::cerr << "slinghoops: cannot draw into the window (" << SDL_GetError() << ")\n";
        code = 3;
      }
      engine.UseRenderer(std::move(r));
      engine.poll_events = [window](Engine& e) { PollWindow(window, e); };
    }
    if (!o.input_script.empty()) {
      std::ifstream in(o.input_script);
      if (!in) {
        std::cerr << "slinghoops: cannot read the input script " << o.input_script << "\n";
        return 2;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      std::vector<ScriptedEvent> events;
      std::string error;
      if (!ParseInputScript(ss.str(), events, error)) {
        std::cerr << "slinghoops: " << error << "\n";
        return 2;
      }
      engine.SetInputScript(std::move(events));
    }
    for (auto& [frame, path] : o.screenshots) engine.AddScreenshot(frame, path);
    if (o.on_start) o.on_start(engine);
    if (code == 0) {
      if (!engine.StartWith(o.scene)) {
        std::cerr << "slinghoops: no scene named " << o.scene << "\n";
        code = 2;
      } else {
        engine.Run(o.frames);
        engine.Finish();
      }
    }
  }
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}

}  // namespace engine
