#pragma once
// Records every game as it is played, from the start of its scene to its game over, in
// one replay also across leaving the scene, the background and a restart of the
// application: the frames' outside events (engine/frame_tap.h), the dates read, and a check
// value after every second of play. The game being played is kept in `replays/` whenever
// its scene ends or the application goes to the background; a finished game is kept there
// under its start and score (replay/store.h).
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "engine/replay_file.h"
#include "replay/game_record.h"
#include "replay/store.h"

namespace replay_record {

class Recorder : public engine::Extension, public engine::FrameTap, public engine::NowTape {
 public:
  static Recorder& Install(engine::Engine& e, const game_record::Settings& settings, game_record::Keeping keeping);
  Recorder(engine::Engine& e, const game_record::Settings& settings, game_record::Keeping keeping);
  ~Recorder() override;

  // FrameTap.
  void FrameStarting() override;
  void InputApplied(const engine::InputEvent& ev) override;
  void Paused(bool paused) override;
  void Resized(int w, int h) override;
  void Quitting() override;
  void SceneActivating(const std::string& name) override;
  // NowTape.
  int64_t Take(int64_t reading_ms, int64_t predicted_ms) override;

  // When the game being recorded started (unix ms, its finished replay's name), 0 for none.
  int64_t started_ms() const { return game_ ? game_->summary.started_unix_ms : 0; }

 private:
  void Add(const engine::replay::Item& item);
  // The frame under way is over: its items go into the digest, and a check value with it.
  void Seal(bool check, bool bodies);
  void Begin();
  void Close(engine::replay::Ending ending);
  void Summarise();
  void Store(bool finished);

  engine::Engine& e_;
  std::string settings_;
  replay_store::Writer writer_;
  std::optional<engine::replay::Replay> game_;
  std::unique_ptr<engine::replay::SegmentWriter> segment_;  // while the scene runs
  int64_t points_at_start_ = 0;
  int64_t next_check_ms_ = 0;  // of the clock's time
  uint32_t digest_ = 0;
};

}  // namespace replay_record
