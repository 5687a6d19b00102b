// Replays: how fast a game plays back headless, and how large a minute of play is.
//
//   BM_PlayBack        every game of a bot's run played back in this process, one after
//                      the other (games a second on one core, and frames a second)
//   BM_BareStart       the bare program of the same libraries (bare/bare_start.cpp)
//                      started and ended, the floor to read the playback against
//   BM_SizePerMinute/N the same games timed as on a screen of N Hz: every frame's real
//                      length 1/N s with a jitter of 0.5 ms (normal), through the live
//                      clock's ticks, and the pointer at whole pixels as a mouse gives it
//                      (at 120 Hz each frame of the game becomes two, the pointer half way
//                      in the second while it moves); bytes a minute, as written
//
//   bench_replay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/replay_file.h"
#include "replay/playback.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("slinghoops-bench-replay-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The finished games of a bot's run of 300 throws.
const std::vector<std::vector<uint8_t>>& Games() {
  static const std::vector<std::vector<uint8_t>> games = [] {
    const fs::path data = Scratch() / "data";
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + SLINGHOOPS_BINARY +
                                " --headless --autoplay 300 --seed 1 --data-dir " + data.string() + " --cache-dir " +
                                (Scratch() / "cache").string() + " > /dev/null 2>&1";
    std::vector<std::vector<uint8_t>> out;
    if (std::system(command.c_str()) != 0) return out;
    for (const auto& entry : fs::directory_iterator(data / "replays")) {
      if (entry.path().filename() == "current.shrp") continue;
      std::vector<uint8_t> bytes;
      std::string error;
      if (engine::ReadAllBytes(entry.path().string(), 1 << 24, bytes, error)) out.push_back(std::move(bytes));
    }
    return out;
  }();
  return games;
}

void BM_PlayBack(benchmark::State& state) {
  const auto& games = Games();
  if (games.empty()) return state.SkipWithError("the bot's run left no games");
  int64_t played = 0, frames = 0;
  for (auto _ : state) {
    for (const auto& g : games) {
      replay_play::Verdict v = replay_play::VerifyReplay(g, {}, SLINGHOOPS_ASSETS, (Scratch() / "cache").string());
      if (!v.ok) return state.SkipWithError(v.reason.c_str());
      ++played;
    }
  }
  for (const auto& g : games) {
    engine::replay::Replay r;
    std::string error;
    engine::replay::Decode(g, r, error);
    for (const auto& s : r.segments) frames += static_cast<int64_t>(s.frames.size());
  }
  state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(played), benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] = benchmark::Counter(
      static_cast<double>(frames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BareStart(benchmark::State& state) {
  const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + SLINGHOOPS_BARE +
                              " --headless " + SLINGHOOPS_ASSETS + "/texture/ball55.svg " + SLINGHOOPS_ASSETS +
                              "/font/font.ttf > /dev/null 2>&1";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("the bare program failed");
}
BENCHMARK(BM_BareStart)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

float Whole(float v) { return std::round(v); }

// A game's frames timed as on a screen of `hz`.
engine::replay::Replay Retimed(const engine::replay::Replay& game, int hz, std::mt19937& random) {
  engine::replay::Replay r = game;
  std::normal_distribution<double> jitter(0, 0.0005);
  for (auto& s : r.segments) {
    engine::Clock clock;
    clock.Configure(0);
    std::vector<engine::replay::Frame> frames;
    engine::Vec2 last;
    for (const auto& f : s.frames) {
      const int split = hz / 60;
      for (int part = 0; part < split; ++part) {
        clock.BeginFrame(std::max(0.0, 1.0 / hz + jitter(random)));
        engine::replay::Frame out{clock.LastUnits(), {}};
        for (auto item : part == 0 ? f.items : std::vector<engine::replay::Item>{}) {
          if (item.kind == engine::replay::Item::Kind::kCheck) continue;
          if (item.kind == engine::replay::Item::Kind::kInput && item.event.kind == engine::InputEvent::Kind::Pointer)
            item.event.screen = {Whole(item.event.screen.x), Whole(item.event.screen.y)};
          out.items.push_back(item);
        }
        const bool moving = !f.items.empty() && f.items.back().kind == engine::replay::Item::Kind::kInput &&
                            f.items.back().event.action == engine::PointerAction::Move;
        if (part > 0 && moving) {
          engine::replay::Item half = f.items.back();
          half.event.screen = {Whole((last.x + Whole(half.event.screen.x)) / 2),
                               Whole((last.y + Whole(half.event.screen.y)) / 2)};
          out.items.push_back(half);
        }
        for (const auto& item : out.items)
          if (item.kind == engine::replay::Item::Kind::kInput && item.event.kind == engine::InputEvent::Kind::Pointer)
            last = item.event.screen;
        frames.push_back(std::move(out));
      }
      // A check value after every second of play, as the recorder makes them.
      if (frames.size() % static_cast<size_t>(hz) == 0)
        frames.back().items.push_back({engine::replay::Item::Kind::kCheck, {}, 0, 0, 0x12345678});
    }
    s.frames = std::move(frames);
  }
  return r;
}

void BM_SizePerMinute(benchmark::State& state) {
  const int hz = static_cast<int>(state.range(0));
  const auto& games = Games();
  if (games.empty()) return state.SkipWithError("the bot's run left no games");
  double bytes = 0, seconds = 0;
  for (auto _ : state) {
    std::mt19937 random(7);
    bytes = seconds = 0;
    for (const auto& g : games) {
      engine::replay::Replay r;
      std::string error;
      if (!engine::replay::Decode(g, r, error)) return state.SkipWithError(error.c_str());
      const engine::replay::Replay timed = Retimed(r, hz, random);
      bytes += static_cast<double>(engine::replay::Encode(timed).size());
      for (const auto& s : timed.segments)
        for (const auto& f : s.frames) seconds += static_cast<double>(f.units) / engine::Clock::kTicksPerSecond;
    }
  }
  state.counters["bytes_per_minute"] = bytes / seconds * 60;
  state.counters["minutes"] = seconds / 60;
}
BENCHMARK(BM_SizePerMinute)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
