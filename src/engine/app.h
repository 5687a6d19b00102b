#pragma once
// The application around the engine: the command line, the window (or the headless
// offscreen screen), the event loop and the run's switches for scripted runs.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct RunOptions {
  EngineOptions engine;
  std::string scene;         // start scene
  long frames = -1;          // quit after this many frames
  std::string input_script;  // file of scripted input
  std::vector<std::pair<long, std::string>> screenshots;
  std::string log_file;
  std::string window_icon;  // the art of the window's icon (a resource path), if any
  bool help = false;
  // Switches the engine does not know, left for the game: "--name" -> value ("" if none).
  std::vector<std::pair<std::string, std::string>> extra;
  // What the player is told at the start: a default folder that is not the usual one.
  std::vector<std::string> notes;
  // Runs once the engine exists, before the first scene loads (the game sets its state up).
  std::function<void(Engine&)> on_start;
};

// The screen size limits of --size, in pixels.
inline constexpr int kMinScreenSide = 64, kMaxScreenSide = 8192;
// The frame times --fixed-dt takes, in seconds.
inline constexpr double kShortestFixedDt = 1e-4, kLongestFixedDt = 1;

// A switch of the game's own, left in RunOptions::extra for the game.
struct GameSwitch {
  std::string name;                 // "--ads"
  std::vector<std::string> values;  // the values it accepts; empty: any value
  bool value_optional = false;      // it may stand alone (then its value is "")
  long long min = 0, max = -1;      // max >= min: a whole number from min to max
  // ...and with values, those beginning with one of these ("http://") as well.
  std::vector<std::string> prefixes;
};

// Parses the switches; false with a message saying what the malformed one accepts.
bool ParseCommandLine(int argc, char** argv, const std::vector<GameSwitch>& game_switches, RunOptions& out,
                      std::string& error);
// The default folders for the player's data and the cache, created when missing:
// $XDG_DATA_HOME/NAME and $XDG_CACHE_HOME/NAME, NAME the product's (engine/product.h;
// engine/user_folders.h).
// `note` (optional) gets why one is not where the variable or $HOME says, empty when it is.
std::string DefaultDataDir(std::string* note = nullptr);
std::string DefaultCacheDir(std::string* note = nullptr);
// The game's assets: the folder `relative` to the running binary's own when it holds
// scenes (an installed game, wherever it was installed), else `built` (the source tree's,
// for the binary in its build folder).
std::string AssetsBesideBinary(const std::string& relative, const std::string& built);
// SIGTERM, SIGINT and SIGHUP from here on end the run at its next frame as closing the
// window does (the quit hooks run and save); one that came before, while they were
// blocked, is taken now. The first thing a run does: the default action would end it
// without its save.
void CatchQuitSignals();
// Opens the window (or the offscreen screen), runs the scene until quit or the frame
// count, and returns the exit code.
int RunApplication(const RunOptions& options);

// One of SDL's events for the game: the window's (its size; minimised or left for another
// window, the game pauses), the keyboard's, the mouse's and a gamepad's (opened as it
// connects). `window` may be null: an event made up by a test, with no window to ask.
void HandleEvent(SDL_Window* window, Engine& e, const SDL_Event& ev);

// Where a window of w x h pixels goes on a display whose usable area (the screen less the
// desktop's panels) is the rectangle at (area_x, area_y) of area_w x area_h: as large as
// asked when that fits, else shrunk to fit with the same shape; centred in the area.
struct WindowPlace {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};
WindowPlace FitWindow(int w, int h, int area_x, int area_y, int area_w, int area_h);

// Opens an address outside the game: through `opener` (the desktop's own when empty), or
// in a new tab of the page. `opening` learns how it went: failed when the opener cannot
// be started or ends in failure, opened when it ends well (the page's tab always counts
// as opened: the browser does not say).
void OpenExternally(const std::string& url, const std::string& opener, std::shared_ptr<UrlOpening> opening);
// The user's language as an English name ("Italian", "English", ...): the desktop's
// locale settings, or the browser's language in the page.
std::string PlatformLanguage();
std::string UsageText();

}  // namespace engine
