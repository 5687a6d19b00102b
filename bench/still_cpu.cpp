// The processor a still screen takes in a window, side by side in one run with the bare
// window (bare/bare_window.cpp: one texture presented at the same cap of 120 frames a
// second): the main menu with no input, and the pause menu (its button pressed by a
// script at the start, nothing after). Every iteration runs the three in turn, each for a
// few seconds after its start has settled; the counters give the medians of each, in
// cores (1 is a whole core), and the game's over the bare window's. Needs a display;
// SLINGHOOPS_GAME names another build of the game to measure (one from before a change):
//
//   xvfb-run -a -s "-screen 0 1280x720x24" bench_still_cpu
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr auto kSettle = std::chrono::milliseconds(2500), kMeasure = std::chrono::milliseconds(4000);

fs::path Scratch() {
  static fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "slinghoops-still-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()) ? pattern : "/tmp");
  }();
  return dir;
}

// The processor time the process has taken so far, in seconds (its threads together).
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i)
    if (i == 14 || i == 15) ticks += std::stod(f);  // utime, stime
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Starts the program, lets it settle, and gives the cores it takes for a while; -1 when it
// ended early.
double Cores(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&io);
  std::this_thread::sleep_for(kSettle);
  const double before = CpuSeconds(pid);
  const auto from = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kMeasure);
  const double after = CpuSeconds(pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return before < 0 || after < 0 ? -1 : (after - before) / wall;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> Game(const std::string& scene, const std::string& input = "") {
  const char* other = std::getenv("SLINGHOOPS_GAME");
  std::vector<std::string> a{other && *other ? other : SLINGHOOPS_BINARY,
                             "--data-dir",
                             (Scratch() / "data").string(),
                             "--cache-dir",
                             (Scratch() / "cache").string(),
                             "--lang",
                             "en",
                             "--scene",
                             scene};
  if (!input.empty()) a.insert(a.end(), {"--input", input});
  return a;
}

void BM_StillScreens(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const fs::path pause = Scratch() / "pause.txt";
  std::ofstream(pause) << "30 down 1235 675\n31 up 1235 675\n";  // the pause button, top right
  std::vector<double> bare, menu, paused;
  for (auto _ : state) {
    bare.push_back(Cores({SLINGHOOPS_BARE_WINDOW}));
    menu.push_back(Cores(Game("Main_Menu")));
    paused.push_back(Cores(Game("Game", pause.string())));
    if (bare.back() < 0 || menu.back() < 0 || paused.back() < 0) {
      state.SkipWithError("a run ended early");
      return;
    }
  }
  state.counters["bare"] = Median(bare);
  state.counters["main_menu"] = Median(menu);
  state.counters["pause_menu"] = Median(paused);
  state.counters["main_menu_x_bare"] = Median(menu) / Median(bare);
  state.counters["pause_menu_x_bare"] = Median(paused) / Median(bare);
}
BENCHMARK(BM_StillScreens)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
