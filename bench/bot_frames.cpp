// The bot's play drawn whole at a phone's pixels: every frame drawn and presented, whole, as
// a window without a GPU draws it (SDL's software renderer into a window on the dummy video
// driver), at 2400 x 1080, with the saves on, from a first start (no save, no raster cache).
// Every frame is timed, from its start to its present; the counters are the median, the
// 99th and 99.9th percentiles, the slowest frame and the frames over 16.7 ms and 8.3 ms of
// the frames of play, after the run's first (start_ms: the start, a first start making the
// menu's art, which bench_start_up weighs against the bare program; nothing was on the
// screen before it, so no frame a player saw waited), and the floor beside them in the same
// run: one full-screen opaque copy and a present into the same window. The same for the
// frames' work before their drawing (input, physics, the game's hooks and routines, scene
// loads and switches: Engine::frame_work). The histogram goes to standard output with what
// each slow frame did (a save written, pictures taken from the helpers, bitmaps stretched, a
// scene switched) and where its time went: the work before drawing, taking in the helpers'
// pictures, composing the still picture, drawing and presenting. Each slow frame is put down
// to the longest of these, and the slow frames are counted by that cause. The saves are
// written by the application's file writer, as in the game. The frames of each scene load
// are measured one by one: the frame that starts it (the loader shows its bar), the bar's
// frames, and the switch (the new scene built and drawn).
//
//   bench_bot_frames                                   # 300 throws
//   bench_bot_frames --benchmark_filter=/1000          # the longer run
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/house_creatives.h"
#include "bot/bot.h"
#include "engine/engine.h"
#include "engine/file_writer.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "platform/house_ads.h"
#include "platform/local_game_services.h"
#include "services/achievements.h"
#include "state/exchange.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 2400, kHeight = 1080;
// What a slow frame's time went to, longest first: the phases of Engine::Frame.
// A scene load's art is ordered and taken in during the work, so the two may overlap.
constexpr const char* kCauses[] = {"work before drawing", "taking in art", "composing the still picture",
                                   "drawing and presenting"};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The floor: a full-screen opaque texture copied and presented, frame after frame.
double FloorMs(SDL_Renderer* r) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
  std::vector<uint32_t> px(static_cast<size_t>(kWidth) * kHeight, 0xff204080u);
  SDL_UpdateTexture(t, nullptr, px.data(), kWidth * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  std::vector<double> ms;
  for (int i = 0; i < 300; ++i) {
    auto start = std::chrono::steady_clock::now();
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    ms.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  SDL_DestroyTexture(t);
  return Percentile(ms, 0.5);
}

long SaveStamp(const fs::path& save) {
  struct stat st {};
  if (::stat(save.c_str(), &st) != 0) return 0;
  return st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec;
}

void BM_BotFramesWhole(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // One heap for the helpers too, as the game's desktop start sets it.
  mallopt(M_ARENA_MAX, 1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    state.SkipWithError("no video");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / ("slinghoops-bench-bot-frames-" + std::to_string(::getpid()));
  engine::file_writer().Start();
  for (auto _ : state) {
    fs::remove_all(dir);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, 0);
    engine::EngineOptions o;
    o.assets_dir = SLINGHOOPS_ASSETS;
    o.data_dir = (dir / "data").string();
    o.cache_dir = (dir / "cache").string();
    o.render = false;
    o.audio = false;
    o.width = kWidth;
    o.height = kHeight;
    o.fixed_dt = 1.0 / 60;
    bot::Report report;
    std::vector<double> ms, work, art;
    struct Slow {
      long frame;
      double ms;
      std::string what;
      const char* cause;
    };
    std::vector<Slow> slow;
    // The frames of the scene loads: their starts, the bar's frames between, the switches.
    std::vector<double> load_starts, load_bars, load_switches;
    bool loading = false;
    double floor_ms = 0, start_ms = 0;
    {
      auto e = std::make_unique<engine::Engine>(o);
      e->UseRenderer(
          std::make_unique<engine::Renderer>(e->resources(), window, kWidth, kHeight, (dir / "cache").string()));
      floor_ms = FloorMs(e->renderer()->sdl());
      Exchange::ResetToDefaults(e->clock().Now());
      platform::HouseAds::Install(*e, GameHouseAds(platform::HouseAdSettings::Fill::kFill));
      platform::LocalGameServices::Install(*e, GameServicesSettings(true));
      bot::Bot::Install(*e, {state.range(0), 1}, report);
      if (!e->StartWith("Main_Menu")) {
        state.SkipWithError("no main menu");
        return;
      }
      const fs::path save = dir / "data" / "playerInfo.dat";
      long stamp = SaveStamp(save);
      for (long frame = 0;; ++frame) {
        const engine::RenderStats before = e->renderer()->stats();
        const std::string scene = e->scene()->name();
        auto start = std::chrono::steady_clock::now();
        const bool going = e->Frame();
        const double took = Ms(std::chrono::steady_clock::now() - start);
        if (!going) break;
        if (frame == 0) start_ms = took;
        else ms.push_back(took);
        work.push_back(e->frame_work() * 1000);
        const engine::Object* bar = e->scene()->Find("loading_bar");
        const bool bar_shown = bar && bar->localScale().x != 0;
        if (e->scene()->name() != scene && loading) load_switches.push_back(took);
        else if (bar_shown) (loading ? load_bars : load_starts).push_back(took);
        loading = bar_shown && e->scene()->name() == scene;
        // The art the frame made, waited for or took in; the run's first frame waits for all
        // of its own, as a start does.
        if (frame > 0) art.push_back((e->renderer()->stats().art_seconds - before.art_seconds) * 1000);
        if (took <= 8.3) continue;
        const engine::RenderStats& after = e->renderer()->stats();
        std::string what;
        if (long now = SaveStamp(save); now != stamp) what += " save", stamp = now;
        if (after.rasterised != before.rasterised)
          what += " rasterised " + std::to_string(after.rasterised - before.rasterised);
        if (after.cache_reads != before.cache_reads)
          what += " read " + std::to_string(after.cache_reads - before.cache_reads);
        if (after.stretched != before.stretched)
          what += " stretched " + std::to_string(after.stretched - before.stretched);
        if (after.taken_pixels != before.taken_pixels) {
          char taken[48];
          std::snprintf(taken, sizeof taken, " took in %.2f MP",
                        static_cast<double>(after.taken_pixels - before.taken_pixels) / 1e6);
          what += taken;
        }
        if (e->scene()->name() != scene) what += " scene switch to " + e->scene()->name();
        else what += " in " + scene;
        if (!e->layer().objects().empty())
          what += " under " + std::to_string(e->layer().objects().size()) + " of the layer's objects";
        const double parts[] = {work.back(), (after.art_seconds - before.art_seconds) * 1000,
                                (after.still_time - before.still_time) * 1000,
                                (after.paint_time - before.paint_time) * 1000};
        const size_t longest = static_cast<size_t>(std::max_element(std::begin(parts), std::end(parts)) - parts);
        const double screen = static_cast<double>(kWidth) * kHeight;
        char times[200];
        std::snprintf(times, sizeof times,
                      " (work %.1f, art %.1f, still %.1f, paint %.1f ms; drawn %.2f, blended %.2f screens)", parts[0],
                      parts[1], parts[2], parts[3],
                      static_cast<double>(after.redrawn_pixels - before.redrawn_pixels) / screen,
                      static_cast<double>(after.blended_pixels - before.blended_pixels) / screen);
        slow.push_back({frame, took, (what.empty() ? " -" : what) + times, kCauses[longest]});
      }
    }
    SDL_DestroyWindow(window);
    const double p50 = Percentile(ms, 0.5), p99 = Percentile(ms, 0.99), p999 = Percentile(ms, 0.999);
    const double worst = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["p999_ms"] = p999;
    state.counters["max_ms"] = worst;
    state.counters["over_16_7"] =
        static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 16.7; }));
    state.counters["over_8_3"] =
        static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 8.3; }));
    state.counters["work_p999_ms"] = Percentile(work, 0.999);
    state.counters["work_max_ms"] = work.empty() ? 0 : *std::max_element(work.begin(), work.end());
    state.counters["art_p999_ms"] = Percentile(art, 0.999);
    state.counters["art_max_ms"] = art.empty() ? 0 : *std::max_element(art.begin(), art.end());
    state.counters["floor_ms"] = floor_ms;
    state.counters["start_ms"] = start_ms;
    state.counters["median_vs_floor"] = floor_ms > 0 ? p50 / floor_ms : 0;
    state.counters["bot_errors"] = static_cast<double>(report.errors);
    const double edges[] = {0.5, 1, 2, 3, 4, 5, 6, 8.3, 12, 16.7, 25, 50, 1e9};
    std::printf("frames of play: %zu, %ld throws, after the start's frame of %.1f ms; histogram of their times (ms):\n",
                ms.size(), state.range(0), start_ms);
    double low = 0;
    for (double high : edges) {
      long n = std::count_if(ms.begin(), ms.end(), [&](double m) { return m > low && m <= high; });
      if (high < 1e9) std::printf("  %5.1f - %5.1f  %7ld\n", low, high, n);
      else std::printf("  %5.1f -        %7ld\n", low, n);
      low = high;
    }
    std::printf("work before drawing: frames over 4 ms %ld, over 8.3 ms %ld\n",
                static_cast<long>(std::count_if(work.begin(), work.end(), [](double m) { return m > 4; })),
                static_cast<long>(std::count_if(work.begin(), work.end(), [](double m) { return m > 8.3; })));
    std::printf("scene loads (frames, median, slowest, over 8 ms):\n");
    for (const auto& [what, frames] : {std::pair<const char*, const std::vector<double>*>{"starts", &load_starts},
                                       {"bar frames", &load_bars},
                                       {"switches", &load_switches}}) {
      const double most = frames->empty() ? 0 : *std::max_element(frames->begin(), frames->end());
      std::printf("  %-12s %6zu %6.2f %6.1f %6ld\n", what, frames->size(), Percentile(*frames, 0.5), most,
                  static_cast<long>(std::count_if(frames->begin(), frames->end(), [](double m) { return m > 8; })));
    }
    state.counters["load_bar_max_ms"] = load_bars.empty() ? 0 : *std::max_element(load_bars.begin(), load_bars.end());
    state.counters["load_switch_max_ms"] =
        load_switches.empty() ? 0 : *std::max_element(load_switches.begin(), load_switches.end());
    std::printf("slow frames by cause: over 8.3 ms / over 16.7 ms\n");
    for (const char* cause : kCauses) {
      auto of = [&](double over) {
        return std::count_if(slow.begin(), slow.end(), [&](const Slow& s) { return s.cause == cause && s.ms > over; });
      };
      std::printf("  %-28s %6ld %6ld\n", cause, static_cast<long>(of(8.3)), static_cast<long>(of(16.7)));
    }
    for (const Slow& s : slow) std::printf("  slow frame %ld: %.1f ms:%s\n", s.frame, s.ms, s.what.c_str());
  }
  engine::file_writer().Stop();
  fs::remove_all(dir);
  SDL_Quit();
}
BENCHMARK(BM_BotFramesWhole)->Arg(300)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
