// The cost of the save file: encoding and decoding the record, and a whole SaveData with
// and without the flush to disk written at once (the flush is what the game does; the
// difference is the price of surviving a power cut), against what a frame pays for a save
// handed to the file writer's thread as the game does it (the writes themselves go on
// behind). Beside them, a line of the run's log into its file, which a frame writes itself.
//
//   bench_save --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/clock.h"
#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/services.h"
#include "state/exchange.h"
#include "state/player_data.h"
#include "state/save_game.h"

namespace {

// Services over a data directory of the benchmark's own.
class BenchServices : public engine::Services {
 public:
  BenchServices() {
    std::string pattern = (std::filesystem::temp_directory_path() / "slinghoops-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~BenchServices() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string PersistentDataPath() const override { return dir_; }
  std::string TemporaryCachePath() const override { return dir_; }
  std::string SystemLanguage() const override { return "English"; }
  std::shared_ptr<const engine::UrlOpening> OpenURL(const std::string&) override {
    return std::make_shared<engine::UrlOpening>();
  }
  void Quit() override {}
  const engine::Clock& clock() const override { return clock_; }

 private:
  std::string dir_;
  engine::Clock clock_;
};

// A game in progress with some items bought: the usual size of the file.
PlayerData MidGame() {
  Exchange::ResetToDefaults(engine::DateTime{});
  PlayerData d;
  d.max_score = 4321;
  d.x = 3.25f;
  d.y = 1.125f;
  d.z = 0;
  d.lifes = 4;
  d.current_score = 187;
  d.current_ball = 82;
  d.balls_state = Exchange::balls_state;
  d.borders_state = Exchange::borders_state;
  d.playfields_state = Exchange::playfields_state;
  d.upgrades_state = Exchange::upgrades_state;
  d.current_playfield = 11;
  d.current_border = 3;
  d.pt = 12345;
  d.total_point = 5000000000LL;
  d.share = 10;
  d.audio = 2;
  return d;
}

void BM_Encode(benchmark::State& state) {
  const PlayerData d = MidGame();
  for (auto _ : state) benchmark::DoNotOptimize(EncodePlayerData(d));
}
BENCHMARK(BM_Encode);

void BM_Decode(benchmark::State& state) {
  const std::vector<uint8_t> bytes = EncodePlayerData(MidGame());
  PlayerData d;
  nrbf::Error error;
  for (auto _ : state) {
    if (!DecodePlayerData(bytes, d, error)) state.SkipWithError(error.Message().c_str());
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Decode);

void SaveDataBench(benchmark::State& state, save_file::Flush flush) {
  BenchServices services;
  engine::SetServices(&services);
  Exchange::ResetToDefaults(engine::DateTime{});
  Exchange::current_score = 187;
  for (auto _ : state) {
    if (!save_file::Save(flush)) state.SkipWithError("the save failed");
  }
  engine::SetServices(nullptr);
}

void BM_SaveData_FlushToDisk(benchmark::State& state) { SaveDataBench(state, save_file::Flush::kToDisk); }
BENCHMARK(BM_SaveData_FlushToDisk)->UseRealTime();

void BM_SaveData_NoFlush(benchmark::State& state) { SaveDataBench(state, save_file::Flush::kSkip); }
BENCHMARK(BM_SaveData_NoFlush)->UseRealTime();

// What the frame pays: the checks, the encoding and the handover. The writer's thread
// writes behind it, the newest state superseding what it has not begun.
void BM_SaveData_HandedToTheWriter(benchmark::State& state) {
  engine::file_writer().Start();
  SaveDataBench(state, save_file::Flush::kToDisk);
  engine::file_writer().Stop();
}
BENCHMARK(BM_SaveData_HandedToTheWriter)->UseRealTime();

void BM_LogLineToItsFile(benchmark::State& state) {
  BenchServices services;
  const std::string path = (std::filesystem::temp_directory_path() / "slinghoops-bench-log.txt").string();
  std::string error;
  engine::log().KeepLines(false);
  if (!engine::log().OpenFile(path, error)) state.SkipWithError(error.c_str());
  for (auto _ : state) engine::Debug("bot: throw 123 from (1.25, -0.5) with a drag of (0.9, -3.1)");
  engine::log().OpenFile("", error);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LogLineToItsFile)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
