// Start-up and memory of the game against the bare program of the same libraries
// (bare/bare_start.cpp), side by side in one run: every iteration starts the bare program
// and then the game, and the counters give the medians of both, their ratio and their peak
// memory. The game starts as a player starts it, on the main menu; the time is to the
// menu's first drawn frame (both print when it reached the screen, the game with
// --time-first-frame); the whole run, with its tear-down, is the "_run" figures.
//   - first start: no save and the raster cache empty (new folders each time);
//   - second start: the save and the cache left by the start before;
//   - 600 frames with the pause menu open, and without it: wall time a frame and peak memory.
// The starts at 1280 x 720 and at a phone's 2400 x 1080 (both programs at that size).
// Headless always; in a window too when there is a display (run it under xvfb-run):
//
//   bench_start_up --benchmark_min_warmup_time=0
//   xvfb-run -a -s "-screen 0 1280x720x24" bench_start_up --benchmark_filter=Window
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path Scratch() {
  static fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "slinghoops-start-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()) ? pattern : "/tmp");
  }();
  return dir;
}

struct RunResult {
  double seconds = 0;      // the whole run
  double first_frame = 0;  // from the start to the first frame on the screen
  double mib = 0;          // peak resident memory
  bool ok = false;
};

// Runs the program with its output into `report`, and reads when its first frame was
// presented from there.
RunResult Run(std::vector<std::string> args, const fs::path& report) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  RunResult r;
  fs::remove(report);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0) return r;
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.mib = use.ru_maxrss / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&io);
  std::ifstream in(report);
  const std::string key = "first frame: presented at ";
  for (std::string line; std::getline(in, line);)
    if (auto at = line.find(key); at != std::string::npos)
      r.first_frame =
          std::stod(line.substr(at + key.size())) - std::chrono::duration<double>(start.time_since_epoch()).count();
  r.ok = r.ok && r.first_frame > 0;
  return r;
}

RunResult Run(std::vector<std::string> args) { return Run(std::move(args), Scratch() / "report.txt"); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

std::vector<std::string> Bare(bool window, int w, int h) {
  std::vector<std::string> a{SLINGHOOPS_BARE};
  if (!window) a.push_back("--headless");
  a.insert(a.end(), {"--size", Size(w, h)});
  a.push_back(std::string(SLINGHOOPS_ASSETS) + "/texture/ball55.svg");
  a.push_back(std::string(SLINGHOOPS_ASSETS) + "/font/font.ttf");
  return a;
}

// A run of the game over the data and cache folders given: on the main menu, as a player
// starts it, unless a scene is named.
std::vector<std::string> Game(bool window, const fs::path& data, const fs::path& cache, long frames = 1,
                              const std::string& scene = "", int w = 1280, int h = 720) {
  std::vector<std::string> a{SLINGHOOPS_BINARY, "--frames",    std::to_string(frames), "--data-dir",
                             data.string(),     "--cache-dir", cache.string(),         "--time-first-frame"};
  if (!scene.empty()) a.insert(a.end(), {"--scene", scene});
  if (!window) a.push_back("--headless");
  a.insert(a.end(), {"--size", Size(w, h)});
  return a;
}

void StartUp(benchmark::State& state, bool window, bool warm) {
  if (window && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const std::string kind = (window ? "window-" : "headless-") + Size(w, h);
  const fs::path warm_cache = Scratch() / ("cache-" + kind), warm_data = Scratch() / ("data-" + kind);
  if (warm) Run(Game(window, warm_data, warm_cache, 1, "", w, h));  // writes the save, fills the cache
  std::vector<double> bare_s, game_s, bare_run, game_run, bare_mib, game_mib;
  int n = 0;
  for (auto _ : state) {
    RunResult b = Run(Bare(window, w, h));
    const std::string cold = std::to_string(n++);
    fs::path cache = warm ? warm_cache : Scratch() / ("cold-cache-" + cold);
    fs::path data = warm ? warm_data : Scratch() / ("cold-data-" + cold);
    RunResult g = Run(Game(window, data, cache, 1, "", w, h));
    if (!b.ok || !g.ok) {
      state.SkipWithError("a run failed");
      return;
    }
    if (!warm) fs::remove_all(cache), fs::remove_all(data);
    state.SetIterationTime(g.first_frame);
    bare_s.push_back(b.first_frame);
    game_s.push_back(g.first_frame);
    bare_run.push_back(b.seconds);
    game_run.push_back(g.seconds);
    bare_mib.push_back(b.mib);
    game_mib.push_back(g.mib);
  }
  state.counters["bare_ms"] = Median(bare_s) * 1000;
  state.counters["game_ms"] = Median(game_s) * 1000;
  state.counters["ratio"] = Median(game_s) / Median(bare_s);
  state.counters["bare_run_ms"] = Median(bare_run) * 1000;
  state.counters["game_run_ms"] = Median(game_run) * 1000;
  state.counters["bare_MiB"] = Median(bare_mib);
  state.counters["game_MiB"] = Median(game_mib);
}

void BM_StartUpHeadlessFirst(benchmark::State& s) { StartUp(s, false, false); }
void BM_StartUpHeadlessSecond(benchmark::State& s) { StartUp(s, false, true); }
void BM_StartUpWindowFirst(benchmark::State& s) { StartUp(s, true, false); }
void BM_StartUpWindowSecond(benchmark::State& s) { StartUp(s, true, true); }
BENCHMARK(BM_StartUpHeadlessFirst)
    ->Args({1280, 720})
    ->Args({2400, 1080})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpHeadlessSecond)
    ->Args({1280, 720})
    ->Args({2400, 1080})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWindowFirst)
    ->Args({1280, 720})
    ->Args({2400, 1080})
    ->Iterations(11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWindowSecond)
    ->Args({1280, 720})
    ->Args({2400, 1080})
    ->Iterations(11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A long headless run of the game scene, with the pause menu opened at frame 3 (its button
// pressed and let go as a player does) or not: the time of a frame, and the peak memory.
void LongRun(benchmark::State& state, bool paused) {
  constexpr long kFrames = 600;
  const fs::path cache = Scratch() / "cache-headless", data = Scratch() / "data-long";
  const fs::path script = Scratch() / "pause.txt";
  std::ofstream(script) << "3 down 1235 675\n4 up 1235 675\n";  // the pause button, top right
  Run(Game(false, data, cache, 1, "Game"));
  std::vector<double> ms, mib;
  for (auto _ : state) {
    std::vector<std::string> args = Game(false, data, cache, kFrames, "Game");
    args.insert(args.end(), {"--fixed-dt", "0.0166"});
    if (paused) args.insert(args.end(), {"--input", script.string()});
    RunResult r = Run(args);
    if (!r.ok) {
      state.SkipWithError("the run failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    ms.push_back(r.seconds * 1000 / kFrames);
    mib.push_back(r.mib);
  }
  state.counters["ms_a_frame"] = Median(ms);
  state.counters["peak_MiB"] = Median(mib);
}
void BM_600FramesPaused(benchmark::State& s) { LongRun(s, true); }
void BM_600FramesPlaying(benchmark::State& s) { LongRun(s, false); }
BENCHMARK(BM_600FramesPaused)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_600FramesPlaying)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
