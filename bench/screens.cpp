// Whole frames of the busiest screens at a phone's pixels (2400 x 1080), drawn by SDL's
// software renderer into a window (run on the dummy video driver, as below), side by side
// in one run with the floor: one full-screen opaque copy and a present, the least a frame
// on that window costs. The screens: the info text scrolling, the pause menu open (the
// waiting ball's outline pulses under it), the balls shop turning its pages and the game
// with a ball in flight; and every screen standing with no input. Each screen's median
// over the floor's is its cost in floors; the counters "blended" and "blended_most" are
// the pixels it blends a frame, in screens' areas, on average and in its busiest frame.
//
//   SDL_VIDEODRIVER=dummy bench_screens --benchmark_repetitions=9
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "engine/renderer.h"
#include "engine/ui.h"
#include "shops/shop_results.h"
#include "support/headless_game.h"

namespace {

constexpr int kWidth = 2400, kHeight = 1080;

// SDL's video and the window, for the whole run.
SDL_Window* Window() {
  static SDL_Window* window = [] {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, 0);
  }();
  return window;
}

// The engine drawing into the window with the window's own renderer (the software one
// where there is no GPU, as on the dummy driver), on the given scene.
struct Windowed {
  std::unique_ptr<engine::Engine> engine;
  explicit Windowed(const std::string& scene) {
    const engine::EngineOptions o = bench_support::HeadlessOptions("slinghoops-bench-screens", false, kWidth, kHeight);
    engine = bench_support::MakeEngine(o);
    engine->UseRenderer(
        std::make_unique<engine::Renderer>(engine->resources(), Window(), kWidth, kHeight, o.cache_dir));
    engine->StartWith(scene);
  }
  ~Windowed() {
    // The window outlives the renderer: it is the same window for the next screen.
    engine.reset();
  }
  engine::Engine& operator*() { return *engine; }
  engine::Engine* operator->() { return engine.get(); }
};

// The blended pixels a frame, in screens' areas, over the frames of the measure: on
// average, and in the frame that blended the most.
struct Blended {
  engine::Engine& e;
  long pixels, frames, last;
  double most = 0;
  explicit Blended(engine::Engine& engine)
      : e(engine), pixels(e.renderer()->stats().blended_pixels), frames(e.renderer()->stats().frames), last(pixels) {}
  // After each frame.
  void Frame() {
    const long now = e.renderer()->stats().blended_pixels;
    most = std::max(most, static_cast<double>(now - last) / (kWidth * kHeight));
    last = now;
  }
  void Report(benchmark::State& state) const {
    const auto& st = e.renderer()->stats();
    double screens = static_cast<double>(st.frames - frames) * kWidth * kHeight;
    state.counters["blended"] = screens > 0 ? (st.blended_pixels - pixels) / screens : 0;
    state.counters["blended_most"] = most;
  }
};

void BM_Floor(benchmark::State& state) {
  SDL_Renderer* r = SDL_CreateRenderer(Window(), -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
  }
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

// The info text scrolls up and down its panel, a few pixels a frame.
void BM_InfoScrolling(benchmark::State& state) {
  Windowed e("Info");
  e->Run(5);
  auto* panel = e->scene()->Find("info_panel")->GetBehaviour<engine::ScrollRect>();
  float step = 6;
  Blended blended(*e);
  for (auto _ : state) {
    if (panel->offset() + step > panel->max_offset() || panel->offset() + step < 0) step = -step;
    panel->ScrollTo(panel->offset() + step);
    e->Frame();
    blended.Frame();
  }
  blended.Report(state);
}
BENCHMARK(BM_InfoScrolling)->Unit(benchmark::kMillisecond);

void BM_PauseMenu(benchmark::State& state) {
  Windowed e("Game");
  bench_support::Tap(*e, "pause_button_game");
  e->Run(30);
  if (e->scene()->Find("pause_menu")->localScale().x != 1) state.SkipWithError("the pause menu did not open");
  Blended blended(*e);
  for (auto _ : state) {
    e->Frame();
    blended.Frame();
  }
  blended.Report(state);
}
BENCHMARK(BM_PauseMenu)->Unit(benchmark::kMillisecond);

// A new turn of the carousel (to the next page, or back to the first) as one ends.
void BM_BallsShopPages(benchmark::State& state) {
  Windowed e("Balls_Shop");
  e->Run(5);
  Blended blended(*e);
  for (auto _ : state) {
    auto* shop = e->scene()->Find("controller")->GetBehaviour<Balls_Shop>();
    if (!shop->isPlaying)
      Exchange::button_clicked = shop->showed == shop->num_screen - 1 ? "arrow_left" : "arrow_right";
    e->Frame();
    blended.Frame();
  }
  blended.Report(state);
}
BENCHMARK(BM_BallsShopPages)->Unit(benchmark::kMillisecond);

// The waiting ball thrown as a player does, then kept in the air clear of the hoop.
void BM_BallInFlight(benchmark::State& state) {
  Windowed e("Game");
  engine::Object* ball = bench_support::ThrowBall(*e);
  e->Run(5);
  Blended blended(*e);
  for (auto _ : state) {
    bench_support::KeepInFlight(ball);
    e->Frame();
    blended.Frame();
  }
  blended.Report(state);
}
BENCHMARK(BM_BallInFlight)->Unit(benchmark::kMillisecond);

// Every screen as it opens and then stands with no input (its own animations go on).
void BM_Screen(benchmark::State& state, const char* scene) {
  Windowed e(scene);
  Blended blended(*e);
  for (auto _ : state) {
    e->Frame();
    blended.Frame();
  }
  blended.Report(state);
}
BENCHMARK_CAPTURE(BM_Screen, main_menu, "Main_Menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, info, "Info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, game, "Game")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, balls_shop, "Balls_Shop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, borders_shop, "Border_Shop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, playfield_shop, "Playfield_Shop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, upgrades, "Upgrades")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, balls_gallery, "BallsGallery")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
