// The game scene with a ball in flight: the engine's own work per frame (input, the
// physics steps with the game's per-step hooks, the frame hooks, the outline's and other
// routines; no drawing), and whole frames with their drawing in software at 1280 x 720
// (16:9) and 960 x 720 (4:3), playing and with the pause menu open (the waiting ball's
// outline still pulses under it). Offscreen, a frame draws again only where something
// changed; the counter "redrawn" is the share of the screen that took. The same with the
// house banner showing over the court (the ad network's stand-in, as the game runs it).
//
//   bench_game_frame --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/house_creatives.h"
#include "engine/renderer.h"
#include "support/headless_game.h"

namespace {

using bench_support::KeepInFlight;
using bench_support::ThrowBall;

std::unique_ptr<engine::Engine> StartGame(bool render, int width, int height, bool ads = false) {
  auto e = bench_support::MakeEngine(bench_support::HeadlessOptions("slinghoops-bench-game", render, width, height));
  if (ads) platform::HouseAds::Install(*e, GameHouseAds(platform::HouseAdSettings::Fill::kFill));
  e->StartWith("Game");
  if (ads) e->Run(90);  // the scene's banner request is served after a second
  return e;
}

void BM_GameFrameWithoutDrawing(benchmark::State& state) {
  auto e = StartGame(false, 1280, 720);
  engine::Object* ball = ThrowBall(*e);
  for (auto _ : state) {
    KeepInFlight(ball);
    e->Frame();
  }
  state.counters["objects"] = static_cast<double>(e->scene()->objects().size());
}
BENCHMARK(BM_GameFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

void Redrawn(benchmark::State& state, engine::Engine& e, long pixels_before, long frames_before) {
  const auto& st = e.renderer()->stats();
  double screens = static_cast<double>(st.frames - frames_before) * e.screen_width() * e.screen_height();
  state.counters["redrawn"] = screens > 0 ? (st.redrawn_pixels - pixels_before) / screens : 0;
}

void BM_GameFrameWithDrawing(benchmark::State& state) {
  auto e = StartGame(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  engine::Object* ball = ThrowBall(*e);
  e->Run(5);  // the ball is up in the air; the art is rasterised at its steady sizes
  long pixels = e->renderer()->stats().redrawn_pixels, frames = e->renderer()->stats().frames;
  for (auto _ : state) {
    KeepInFlight(ball);
    e->Frame();
  }
  Redrawn(state, *e, pixels, frames);
}
BENCHMARK(BM_GameFrameWithDrawing)->Args({1280, 720})->Args({960, 720})->Unit(benchmark::kMillisecond);

void BM_GameFramePaused(benchmark::State& state) {
  auto e = StartGame(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // The pause button, pressed and let go as a player does.
  bench_support::Tap(*e, "pause_button_game");
  e->Run(5);
  if (e->scene()->Find("pause_menu")->localScale().x != 1) state.SkipWithError("the pause menu did not open");
  long pixels = e->renderer()->stats().redrawn_pixels, frames = e->renderer()->stats().frames;
  for (auto _ : state) e->Frame();
  Redrawn(state, *e, pixels, frames);
}
BENCHMARK(BM_GameFramePaused)->Args({1280, 720})->Args({960, 720})->Unit(benchmark::kMillisecond);

bool BannerShows(engine::Engine& e) { return e.layer().Find("house_banner_frame") != nullptr; }

void BM_GameFrameWithBannerWithoutDrawing(benchmark::State& state) {
  auto e = StartGame(false, 1280, 720, true);
  engine::Object* ball = ThrowBall(*e);
  for (auto _ : state) {
    KeepInFlight(ball);
    e->Frame();
  }
  if (!BannerShows(*e)) state.SkipWithError("no banner");
}
BENCHMARK(BM_GameFrameWithBannerWithoutDrawing)->Unit(benchmark::kMicrosecond);

void BM_GameFrameWithBannerWithDrawing(benchmark::State& state) {
  auto e = StartGame(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
  engine::Object* ball = ThrowBall(*e);
  e->Run(5);
  if (!BannerShows(*e)) state.SkipWithError("no banner");
  long pixels = e->renderer()->stats().redrawn_pixels, frames = e->renderer()->stats().frames;
  for (auto _ : state) {
    KeepInFlight(ball);
    e->Frame();
  }
  Redrawn(state, *e, pixels, frames);
}
BENCHMARK(BM_GameFrameWithBannerWithDrawing)->Args({1280, 720})->Args({960, 720})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
