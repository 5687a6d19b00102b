// Opening the gallery of all 82 balls: the scene load's own work, from the call that starts
// it to the end of the gallery's first drawn frame, with the art in the raster cache and
// without (an empty cache folder and a new engine each time). The load starts from an empty
// scene, so the frames in between cost next to nothing of their own; the balls' art is made
// during the load, a few a frame, and "longest_frame_ms" is the longest frame of it all.
//
//   bench_scene_load --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/raster_cache.h"
#include "engine/renderer.h"
#include "engine/scene.h"

namespace {

namespace fs = std::filesystem;

fs::path Dir() { return fs::temp_directory_path() / "slinghoops-bench-load"; }

std::unique_ptr<engine::Engine> EmptyScene(const fs::path& cache) {
  fs::create_directories(Dir() / "scenes");
  std::ofstream(Dir() / "scenes" / "Empty.json") << R"({"objects": []})";
  engine::EngineOptions o;
  o.assets_dir = Dir().string() + ":" + SLINGHOOPS_ASSETS;
  o.data_dir = (Dir() / "data").string();
  o.cache_dir = cache.string();
  o.headless = true;
  o.fixed_dt = 1.0 / 60;
  auto e = std::make_unique<engine::Engine>(o);
  e->StartWith("Empty");
  e->Frame();
  return e;
}

// Seconds from the load's start to the end of the gallery's first frame, and the longest
// frame on the way.
double OpenGallery(engine::Engine& e, double* longest = nullptr) {
  auto start = std::chrono::steady_clock::now();
  e.LoadSceneAsync("BallsGallery");
  double most = 0;
  while (e.scene()->name() != "BallsGallery") {
    auto begun = std::chrono::steady_clock::now();
    e.Frame();
    most = std::max(most, std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
  }
  if (longest) *longest = most;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenGallery(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  const fs::path warm = Dir() / "cache";
  if (cached) {
    auto e = EmptyScene(warm);
    OpenGallery(*e);
    e->renderer()->raster_cache()->Flush();
  }
  long rasterised = 0;
  std::vector<double> longest;
  for (auto _ : state) {
    fs::path cache = cached ? warm : Dir() / "cold-cache";
    if (!cached) fs::remove_all(cache);
    auto e = EmptyScene(cache);
    double frame = 0;
    state.SetIterationTime(OpenGallery(*e, &frame));
    longest.push_back(frame);
    rasterised = e->renderer()->stats().rasterised;
  }
  std::sort(longest.begin(), longest.end());
  state.counters["rasterised"] = static_cast<double>(rasterised);
  state.counters["longest_frame_ms"] = longest.empty() ? 0 : longest[longest.size() / 2] * 1000;
}
BENCHMARK(BM_OpenGallery)->ArgName("cached")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
