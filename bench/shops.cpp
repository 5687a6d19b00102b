// The balls shop: opening it (loading the scene and building its nine pages of 82 balls;
// the loading bar's fixed 0.2-second hold is not part of it), and one frame while its
// carousel scrolls: the engine's own work (input, hooks, the scroll routine; no drawing)
// and the frame with its drawing in software at 1280 x 720.
//
//   bench_shops --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "shops/shop_results.h"
#include "support/headless_game.h"

namespace {

std::unique_ptr<engine::Engine> MakeEngine(bool render, int width = 1280, int height = 720) {
  return bench_support::MakeEngine(bench_support::HeadlessOptions("slinghoops-bench-shops", render, width, height));
}

void BM_OpenBallsShop(benchmark::State& state) {
  auto e = MakeEngine(false);
  for (auto _ : state) {
    e->StartWith("Balls_Shop");
    benchmark::DoNotOptimize(e->scene());
  }
  state.counters["objects"] = static_cast<double>(e->scene()->objects().size());
}
BENCHMARK(BM_OpenBallsShop)->Unit(benchmark::kMillisecond);

// Keeps the carousel moving: a new scroll (to the next page, or back to the first) as soon
// as one ends.
void KeepScrolling(engine::Engine& e) {
  auto* shop = e.scene()->Find("controller")->GetBehaviour<Balls_Shop>();
  if (shop->isPlaying) return;
  Exchange::button_clicked = shop->showed == shop->num_screen - 1 ? "arrow_left" : "arrow_right";
}

void BM_BallsShopScrollFrameWithoutDrawing(benchmark::State& state) {
  auto e = MakeEngine(false);
  e->StartWith("Balls_Shop");
  for (auto _ : state) {
    KeepScrolling(*e);
    e->Frame();
  }
}
BENCHMARK(BM_BallsShopScrollFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

// A whole frame with its drawing while the pages slide: the picture changes all over in
// every frame, so the renderer redraws the whole screen. The engine's own share is the
// benchmark above.
void BM_DrawBallsShopScrolling(benchmark::State& state) {
  auto e = MakeEngine(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  e->StartWith("Balls_Shop");
  e->Run(5);  // the art of the first page is made
  for (auto _ : state) {
    KeepScrolling(*e);
    e->Frame();
  }
}
BENCHMARK(BM_DrawBallsShopScrolling)->Args({1280, 720})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
