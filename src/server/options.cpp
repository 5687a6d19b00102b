/*
 * Turns the command line into either a full set of options or a text and an exit code.
 * ParseOptions walks the arguments once, left to right, and the first bad one ends the walk, as
 * does a request for help. Values are range-checked with ParseCount as they are read, while checks
 * and defaults that depend on several switches wait until the walk is over. The options are handed
 * over only at the very end, so a caller that finds none must print the text and stop.
 */
#include "server/options.h"

#include <cstdlib>
#include <string_view>

#include "server/requests.h"

namespace server {
namespace {

// The defaults quoted here are typed by hand, apart from the initialisers in Options; change both
// together.
constexpr const char* kHelp = R"(Usage: slinghoops-server [OPTIONS]

The game services' server: accounts, cloud saves, leaderboards and achievements, with
every submitted game played back by the game before its score is entered.

  --db URL              sqlite:PATH (default: sqlite:DATA/server.db) or
                        postgresql://USER@HOST:PORT/NAME
  --listen HOST:PORT    where to listen (default 127.0.0.1:8787; port 0: any free one)
  --data-dir DIR        the server's folder (default: $XDG_DATA_HOME/slinghoops-server,
                        else ~/.local/share/slinghoops-server)
  --verifier PATH       the game's binary that plays replays back (default: slinghoops
                        beside this program)
  --workers N           playbacks at a time (default: one per core but one)
  --threads N           requests answered at a time (default 32)
  --cors-origin ORIGIN  the one web origin whose pages may call the server (default: none)
  --tls-cert FILE       serve HTTPS with this certificate chain (PEM) ...
  --tls-key FILE        ... and its private key (PEM)
  --max-replay-kb N     largest replay taken (default 512)
  --verify-cpu-s N      CPU seconds one playback may take (default 20)
  --verify-frames N     frames one replay may have (default 216000, an hour)
  --verify-memory-mb N  memory one playback may take (default 1024; 0: no limit)
  --address-rate N      requests a minute from one address (default 600)
  --account-rate N      requests a minute of one account (default 240)
  --save-rate N         cloud saves a minute of one account (default 20)
  --game-rate N         games submitted a minute of one account (default 12)
  --help                this text
)";

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the directory the server was started in.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/slinghoops-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/slinghoops-server";
  return "slinghoops-server";
}

}  // namespace

Parsed ParseOptions(int argc, char** argv) {
  Parsed p;
  Options o;
  auto fail = [&](const std::string& what) {
    p.exit_code = 2;
    p.text = "slinghoops-server: " + what + " (see --help)\n";
    return p;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      p.text = kHelp;
      return p;
    }
    // From here on a switch needs a value, so a lone unknown switch and a known one at the end of
    // the line both stop here.
    if (i + 1 >= argc) return fail("unknown switch or missing value: " + std::string(a));
    std::string v = argv[++i];
    auto count = [&](int64_t max) -> std::optional<int64_t> { return ParseCount(v, max); };
    if (a == "--db") {
      o.db = v;
    } else if (a == "--listen") {
      // The last colon splits the value, so "[::1]:8080" gives host "[::1]" and port 8080. ":8080"
      // is refused for its empty host, "localhost:" for its empty port.
      size_t colon = v.rfind(':');
      std::optional<int64_t> port = colon == std::string::npos ? std::nullopt : ParseCount(v.substr(colon + 1), 65535);
      if (!port || colon == 0) return fail("--listen takes HOST:PORT, not " + v);
      o.host = v.substr(0, colon);
      o.port = static_cast<int>(*port);
    } else if (a == "--data-dir") {
      o.data_dir = v;
    } else if (a == "--verifier") {
      o.verifier = v;
    } else if (a == "--cors-origin") {
      o.cors_origin = v;
    } else if (a == "--tls-cert") {
      o.tls_cert = v;
    } else if (a == "--tls-key") {
      o.tls_key = v;
    } else {
      // The cap keeps the later arithmetic in range: 1,000,000,000 MB turned into bytes is about
      // 1.05e15, well within 64 bits.
      std::optional<int64_t> n = count(1'000'000'000);
      if (!n) return fail(std::string(a) + " takes a whole number, not " + v);
      // The range is part of each condition, so "--workers 0" matches no branch and ends in the
      // last else, with the same message as an unknown switch.
      if (a == "--workers" && *n >= 1 && *n <= 256) o.workers = static_cast<int>(*n);
      else if (a == "--threads" && *n >= 1 && *n <= 1024) o.threads = static_cast<int>(*n);
      else if (a == "--max-replay-kb" && *n >= 1 && *n <= 64 * 1024)
        o.max_replay_bytes = static_cast<size_t>(*n) * 1024;
      else if (a == "--verify-cpu-s" && *n >= 1 && *n <= 3600) o.limits.cpu_seconds = static_cast<int>(*n);
      else if (a == "--verify-frames" && *n >= 1) o.limits.max_frames = *n;
      else if (a == "--verify-memory-mb") o.limits.memory_mb = *n;
      else if (a == "--address-rate" && *n >= 1) o.address_rate = static_cast<double>(*n);
      else if (a == "--account-rate" && *n >= 1) o.account_rate = static_cast<double>(*n);
      else if (a == "--save-rate" && *n >= 1) o.save_rate = static_cast<double>(*n);
      else if (a == "--game-rate" && *n >= 1) o.game_rate = static_cast<double>(*n);
      else return fail("unknown switch or value out of range: " + std::string(a) + " " + v);
    }
  }
  if (o.tls_cert.empty() != o.tls_key.empty()) return fail("--tls-cert and --tls-key go together");
  if (o.data_dir.empty()) o.data_dir = DefaultDataDir();
  // Must follow the line above, as the path is built from the final folder: "--data-dir /srv/x"
  // gives "sqlite:/srv/x/server.db".
  if (o.db.empty()) o.db = "sqlite:" + o.data_dir + "/server.db";
  p.options = o;
  return p;
}

}  // namespace server
