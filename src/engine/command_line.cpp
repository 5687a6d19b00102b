/*
 * Holds the usage text and turns the program's arguments into RunOptions. ParseCommandLine walks
 * the words from left to right, splits off a value joined by "=", and tries the engine's own
 * switches before those in game_switches, whose values it checks against the rules each one
 * carries and passes on as text. The first mistake ends the walk with a message in `error`, and
 * `o` then keeps whatever was set before it. Default folders are looked up only once every word
 * has been accepted.
 */
#include "engine/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/product.h"

namespace engine {

// The bounds here are plain text, while ParseCommandLine checks against constants such as
// kMinScreenSide, so a changed bound has to be changed in both. Switches such as --ads, --autoplay
// and --replay have no branch of their own there: they are accepted only when game_switches lists
// them.
std::string UsageText() {
  const std::string& name = product().name;
  return "usage: " + name +
         " [switches]\n"
         "  --headless            no window and no sound: draw offscreen (screenshots still work)\n"
         "  --data-dir DIR        where the save file and the game-services store live\n"
         "                        (default: $XDG_DATA_HOME/" +
         name + ", ~/.local/share/" + name +
         ")\n"
         "  --cache-dir DIR       where shared screenshots and rasterised art go\n"
         "                        (default: $XDG_CACHE_HOME/" +
         name + ", ~/.cache/" + name +
         ")\n"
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
         "  --services ok|fail|URL  the stand-in game services sign the player in or fail to\n"
         "                        (default ok), or the game services of the server at URL\n"
         "                        (http://HOST:PORT; also the data folder's server.txt)\n"
         "  --autoplay N          a bot plays N throws as a player would, logs each one and a\n"
         "                        summary, checks the game's books after every throw, and quits\n"
         "                        (headless, every frame lasts 1/60 s unless --fixed-dt says)\n"
         "  --seed S              the bot's seed, 0 to 4294967295 (default 1; needs --autoplay)\n"
         "  --replay FILE         play a recorded game (the data folder's replays/) back in the\n"
         "                        window (the arrow keys: x1, x2, x8), nothing saved; with\n"
         "                        --headless to its end, printing its score, lives and points\n"
         "                        earned: exit 0 when it ended as recorded, 1 naming the first\n"
         "                        second that differs\n"
         "  --help                this text\n"
         "A switch's value may also come in the same word, as --switch=VALUE: the way to give\n"
         "one that starts with -- (--data-dir=--saves), which alone would be the next switch.\n";
}

namespace {

// A bound as a switch's message shows it: 0.0001, 1.
std::string Decimal(double d) {
  char text[32];
  // %g drops trailing zeros; std::to_string would show 0.0001 as 0.000100 and 1 as 1.000000.
  std::snprintf(text, sizeof text, "%g", d);
  return text;
}

// A whole number from `min` to `max`, in decimal digits alone: no sign, no spaces, no
// fraction, nothing after it, and no value that does not fit.
bool WholeNumber(const std::string& text, long long min, long long max, long long& out) {
  // Any number of 18 digits fits in a long long, so std::stoll cannot throw once this test is
  // passed. Leading zeros are allowed but count towards the 18: "007" is 7. On a refusal `out`
  // keeps its old value.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  long long v = std::stoll(text);
  if (v < min || v > max) return false;
  out = v;
  return true;
}

// The type of the variable passed as `out` picks between the two overloads. The check is made in
// long long, and as both bounds are longs, the cast back loses nothing.
bool WholeNumber(const std::string& text, long min, long max, long& out) {
  long long v = 0;
  if (!WholeNumber(text, static_cast<long long>(min), static_cast<long long>(max), v)) return false;
  out = static_cast<long>(v);
  return true;
}

}  // namespace

// A switch given twice overwrites its earlier value, except that screenshots and the game's
// switches are appended, so each of those is kept in the order given.
bool ParseCommandLine(int argc, char** argv, const std::vector<GameSwitch>& game_switches, RunOptions& o,
                      std::string& error) {
  // The largest frame number a switch takes: about 1600 years at 60 frames a second.
  // (Less where a long is 32 bits, as in the browser: over a year.)
  constexpr long kMostFrames =
      static_cast<long>(std::min<long long>(3'000'000'000'000, std::numeric_limits<long>::max()));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A value given in the same word, as --switch=VALUE: the only way to one that starts
    // with "--", which standing alone would be taken for the next switch.
    std::optional<std::string> joined;
    // Cut at the first "=", so a value may hold more of them: --log=a=b.txt is --log with
    // "a=b.txt". A word that does not start with "--" is left whole.
    if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      joined = a.substr(eq + 1);
      a.resize(eq);
    }
    // For a switch whose value is missing. It returns false so that callers can return its result
    // directly. The hint is for the likes of --data-dir --saves, where the next word looks like a
    // switch and was not taken.
    auto needs = [&](const std::string& accepts) {
      error = a + " needs " + accepts;
      if (!joined && i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) == 0)
        error += " (a value that starts with -- is given as " + a + "=VALUE)";
      return false;
    };
    // The word after the switch (or after its "="), which may be empty only where
    // `may_be_empty` says; never the next switch.
    std::string v;
    // Taking the next word also moves `i` past it, so the loop does not read it again as a switch.
    // The switches that check their value further pass `may_be_empty`, so that an empty one
    // reaches that check and is refused with the value quoted: --frames "" gives "--frames '':
    // needs ...".
    auto value = [&](const std::string& accepts, bool may_be_empty = false) {
      if (joined) v = *joined;
      else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) v = argv[++i];
      else return needs(accepts);
      return may_be_empty || !v.empty() ? true : needs(accepts);
    };
    // For a value that is there but wrong; it quotes `v`, so value() must have run first.
    auto refuse = [&](const std::string& accepts) {
      error = a + " '" + v + "': needs " + accepts;
      return false;
    };
    // A switch on its own: "=" and anything after it is a mistake.
    auto alone = [&](bool& set) {
      // `joined` is set even when nothing follows the "=", so --headless= is refused too.
      if (joined) {
        error = a + " takes no value";
        return false;
      }
      set = true;
      return true;
    };
    // These wordings serve both needs() and refuse(), so a missing value and a wrong one are told
    // the same rule.
    const std::string frames = "a whole number of frames from 0 to " + std::to_string(kMostFrames);
    const std::string seconds = "seconds from " + Decimal(kShortestFixedDt) + " to " + Decimal(kLongestFixedDt);
    const std::string size =
        "WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinScreenSide) + " to " + std::to_string(kMaxScreenSide);
    const std::string shot = "FRAME:PATH, a frame number and the PNG file to write";
    if (a == "--help" || a == "-h") {
      // The walk goes on after --help, so a mistake in a later word still makes the call fail.
      if (!alone(o.help)) return false;
    } else if (a == "--headless") {
      if (!alone(o.engine.headless)) return false;
    } else if (a == "--time-first-frame") {
      if (!alone(o.engine.time_first_frame)) return false;
    } else if (a == "--data-dir") {
      if (!value("a folder")) return false;
      o.engine.data_dir = v;
    } else if (a == "--cache-dir") {
      if (!value("a folder")) return false;
      o.engine.cache_dir = v;
    } else if (a == "--assets") {
      if (!value("a folder")) return false;
      o.engine.assets_dir = v;
    } else if (a == "--lang") {
      if (!value("a language: it, en or a name")) return false;
      o.engine.language = v;
    } else if (a == "--scene") {
      if (!value("a scene name")) return false;
      o.scene = v;
    } else if (a == "--input") {
      if (!value("an input script file")) return false;
      o.input_script = v;
    } else if (a == "--log") {
      if (!value("a file to write the log to")) return false;
      o.log_file = v;
    } else if (a == "--frames") {
      if (!value(frames, true)) return false;
      if (!WholeNumber(v, 0, kMostFrames, o.frames)) return refuse(frames);
    } else if (a == "--fixed-dt") {
      if (!value(seconds, true)) return false;
      char* end = nullptr;
      // strtod stops at the first character it cannot read, so `*end` catches "0.5s". The range
      // test is written as a negated "inside" because strtod also reads "nan", for which every
      // comparison is false: dt < min || dt > max would let it through.
      double dt = std::strtod(v.c_str(), &end);
      // Shorter, a run of a few game seconds would take more frames than anyone waits for;
      // longer, or not a number, the game's clock would leap.
      if (v.empty() || *end || !(dt >= kShortestFixedDt && dt <= kLongestFixedDt)) return refuse(seconds);
      o.engine.fixed_dt = dt;
    } else if (a == "--size") {
      if (!value(size, true)) return false;
      // Split at the first "x": 1280x720 gives 1280 and 720, while 64x64x2 leaves "64x2" for the
      // height, which is refused for its letter. The options change only when both sides are good.
      auto x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !WholeNumber(v.substr(0, x), kMinScreenSide, kMaxScreenSide, w) ||
          !WholeNumber(v.substr(x + 1), kMinScreenSide, kMaxScreenSide, h))
        return refuse(size);
      o.engine.width = static_cast<int>(w);
      o.engine.height = static_cast<int>(h);
    } else if (a == "--screenshot") {
      if (!value(shot, true)) return false;
      // Split at the first colon, so the path may hold others: 5:a:b.png is frame 5 and "a:b.png".
      // With no path, as in "5:", it is refused.
      auto colon = v.find(':');
      long f = 0;
      if (colon == std::string::npos || !WholeNumber(v.substr(0, colon), 0, kMostFrames, f) || colon + 1 >= v.size())
        return refuse(shot);
      o.screenshots.push_back({f, v.substr(colon + 1)});
    } else if (auto g = std::find_if(game_switches.begin(), game_switches.end(),
                                     [&](const GameSwitch& s) { return s.name == a; });
               g != game_switches.end()) {
      // The engine's switches are tried first, so a game switch of the same name as one of them
      // never gets here.
      std::string accepts = "a value";
      // A range with max below min means that the value is not a number and no range is checked.
      const bool number = g->max >= g->min;
      if (number) accepts = "a whole number from " + std::to_string(g->min) + " to " + std::to_string(g->max);
      // A list of values replaces the range in the message, though a range, if there is one, is
      // still checked below. Values a and b with the prefix p read "one of a|b|p...".
      if (!g->values.empty()) {
        accepts = "one of ";
        for (size_t k = 0; k < g->values.size(); ++k) accepts += (k ? "|" : "") + g->values[k];
        for (const std::string& p : g->prefixes) accepts += "|" + p + "...";
      }
      // A value that may stand alone does so when the next word is another switch.
      if (joined) v = *joined;
      else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) v = argv[++i];
      else if (!g->value_optional) return needs(accepts);
      // Something must follow the prefix: the prefix alone does not count.
      auto prefixed = [&] {
        return std::any_of(g->prefixes.begin(), g->prefixes.end(),
                           [&](const std::string& p) { return v.size() > p.size() && v.rfind(p, 0) == 0; });
      };
      // The prefixes widen the list of values and are looked at only when there is one. When an
      // optional value was left out, `v` is empty and goes through the same checks.
      if (!g->values.empty() && std::find(g->values.begin(), g->values.end(), v) == g->values.end() && !prefixed())
        return refuse(accepts);
      // `n` serves the check alone; the value is handed on as the text that was typed.
      long long n = 0;
      if (number && !WholeNumber(v, g->min, g->max, n)) return refuse(accepts);
      o.extra.push_back({a, v});
    } else {
      // Words that are no switch at all end here as well, since every value was taken along with
      // its switch.
      error = "unknown switch " + a;
      return false;
    }
  }
  // A default folder that is not where the player would look for it is said, with where it is.
  std::string note;
  // The --data-dir and --cache-dir branches refuse an empty value, so an empty folder here means
  // that none was given.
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

}  // namespace engine
