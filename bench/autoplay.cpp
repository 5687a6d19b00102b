// Peak memory and wall time of long bot runs, against the bare program of the same
// libraries (bare/bare_start.cpp), side by side in one run: every iteration starts the bare
// program, then `--headless --autoplay 1000`, `--autoplay 2000` and `--autoplay 50000`
// over fresh data folders (the same seed), all reading the raster cache a first short run
// filled (a first start's rasterising is the start-up benchmarks' business). The counters
// are the medians: the peak resident memory of each child (ru_maxrss; short-lived pictures
// coming together make it), the 2000 throws' peak as a ratio to the bare program's, how far
// the long run's peak lies above the short one's (the goal: within 2 MiB), the resident
// memory at each run's end as the bot reports it, and the wall time per throw.
//
//   bench_autoplay                          # 3 iterations, some fifteen minutes
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path Scratch() {
  static fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "slinghoops-autoplay-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()) ? pattern : "/tmp");
  }();
  return dir;
}

struct Child {
  double mib = 0;         // peak resident memory
  double ms_a_throw = 0;  // as the bot reports it
  double end_mib = 0;     // resident at the end, as the bot reports it
  bool ok = false;
};

// Runs a program to its end with its standard output into a file of the scratch folder.
Child Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const fs::path report = Scratch() / "report.txt";
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  Child c;
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    c.mib = use.ru_maxrss / 1024.0;
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&io);
  std::ifstream in(report);
  // The number before `unit` on a line of the bot's report.
  auto figure = [](const std::string& line, const std::string& unit, double& out) {
    if (auto at = line.find(unit); at != std::string::npos && at > 0) {
      auto from = line.rfind(' ', at - 1);
      out = std::stod(line.substr(from + 1, at - from - 1));
    }
  };
  for (std::string line; std::getline(in, line);) {
    if (line.find("a throw") != std::string::npos) figure(line, " ms a throw", c.ms_a_throw);
    if (line.find("resident memory at the end") != std::string::npos) figure(line, " MiB", c.end_mib);
  }
  return c;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Child Autoplay(long throws, int run) {
  const fs::path dir = Scratch() / ("run" + std::to_string(run) + "-" + std::to_string(throws));
  fs::remove_all(dir);
  Child c = Run({SLINGHOOPS_BINARY, "--headless", "--autoplay", std::to_string(throws), "--seed", "1", "--data-dir",
                 (dir / "data").string(), "--cache-dir", (Scratch() / "cache").string()});
  fs::remove_all(dir);
  return c;
}

void BM_AutoplayMemory(benchmark::State& state) {
  std::vector<double> bare, short_run, middle_run, middle_ratio, long_run, growth, end_short, end_long, ms_short,
      ms_long;
  int run = 0;
  if (!Autoplay(20, run++).ok) {
    state.SkipWithError("the first run failed");
    return;
  }
  for (auto _ : state) {
    Child b = Run({SLINGHOOPS_BARE, "--headless", std::string(SLINGHOOPS_ASSETS) + "/texture/ball55.svg",
                   std::string(SLINGHOOPS_ASSETS) + "/font/font.ttf"});
    Child s = Autoplay(1000, run);
    Child m = Autoplay(2000, run);
    Child l = Autoplay(50000, run++);
    if (!b.ok || !s.ok || !m.ok || !l.ok) {
      state.SkipWithError("a run failed");
      return;
    }
    bare.push_back(b.mib);
    short_run.push_back(s.mib);
    middle_run.push_back(m.mib);
    middle_ratio.push_back(m.mib / b.mib);
    long_run.push_back(l.mib);
    growth.push_back(l.mib - s.mib);
    end_short.push_back(s.end_mib);
    end_long.push_back(l.end_mib);
    ms_short.push_back(s.ms_a_throw);
    ms_long.push_back(l.ms_a_throw);
  }
  state.counters["bare_MiB"] = Median(bare);
  state.counters["1000_MiB"] = Median(short_run);
  state.counters["2000_MiB"] = Median(middle_run);
  state.counters["2000_vs_bare"] = Median(middle_ratio);
  state.counters["50000_MiB"] = Median(long_run);
  state.counters["growth_MiB"] = Median(growth);
  state.counters["1000_end_MiB"] = Median(end_short);
  state.counters["50000_end_MiB"] = Median(end_long);
  state.counters["1000_ms_a_throw"] = Median(ms_short);
  state.counters["50000_ms_a_throw"] = Median(ms_long);
}
BENCHMARK(BM_AutoplayMemory)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
