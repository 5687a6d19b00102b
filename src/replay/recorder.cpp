/*
 * Turns play into a replay: the engine reports each frame's start, the outside events and the
 * dates read, and these become items of the running segment. A segment lasts from Begin, when the
 * game's scene is activated, to Close, at game over, on leaving the scene or at destruction.
 * FrameStarting seals and ends the frame just over, so new items go to the frame still open.
 * Between segments the replay stays in memory; a game over or a new game in its place hands it
 * over as finished.
 */
#include "replay/recorder.h"

#include <algorithm>
#include <cmath>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/game_cloud.h"

namespace replay_record {

using engine::replay::Ending;
using engine::replay::Item;
using engine::replay::Outcome;

Recorder& Recorder::Install(engine::Engine& e, const game_record::Settings& settings, game_record::Keeping keeping) {
  auto& r = static_cast<Recorder&>(e.AddExtension(std::make_unique<Recorder>(e, settings, keeping)));
  e.SetFrameTap(&r);
  e.clock_mut().UseNowTape(&r);
  return r;
}

// Settings are compared in encoded form: an unfinished replay made under other settings is not
// continued.
Recorder::Recorder(engine::Engine& e, const game_record::Settings& settings, game_record::Keeping keeping)
    : e_(e),
      settings_(game_record::EncodeSettings(settings)),
      writer_(e.PersistentDataPath() + "/replays", keeping.all) {
  // A game left unfinished by the last run goes on in its replay.
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::FileExists(writer_.CurrentPath())) return;
  engine::replay::Replay r;
  if (engine::ReadAllBytes(writer_.CurrentPath(), engine::replay::kMostFileBytes, bytes, error) &&
      engine::replay::Decode(bytes, r, error) && r.settings == settings_)
    game_ = std::move(r);
  else engine::Debug("replay: the unfinished game's replay is not taken: " + error);
}

// Runs before the members are destroyed, so the write that Close posts is still done by the
// writer's destructor.
Recorder::~Recorder() {
  if (segment_) {
    Seal(true, false);
    segment_->EndFrame(e_.clock().LastUnits());
    Close(Ending::kQuit);
  }
  e_.SetFrameTap(nullptr);
  e_.clock_mut().UseNowTape(nullptr);
}

void Recorder::Add(const Item& item) {
  if (segment_) segment_->Add(item);
}

void Recorder::Seal(bool check, bool bodies) {
  // The digest takes the frame's items before the check is added, so a check does not cover
  // itself.
  digest_ = engine::replay::Digest(digest_, segment_->pending());
  if (!check) return;
  Item i{Item::Kind::kCheck};
  i.value = game_record::CheckValue(e_, bodies, game_->segments.back().start_state, digest_);
  Add(i);
}

void Recorder::FrameStarting() {
  if (!segment_) return;
  if (!segment_->started()) {
    // The frame the scene was built in is over.
    Seal(true, true);
    segment_->Started();
    return;
  }
  const bool over = game_record::GameOver();
  const bool check = over || e_.clock().Time() * 1000 >= static_cast<double>(next_check_ms_);
  Seal(check, true);
  // Worked out from the time, not by adding 1000, so a long frame gives one check: with 13000 due
  // and the time at 15.2, the next is 16000.
  if (check) next_check_ms_ = static_cast<int64_t>(std::floor(e_.clock().Time())) * 1000 + 1000;
  segment_->EndFrame(e_.clock().LastUnits());
  // Close drops the segment, so later frames of this scene return at the top.
  if (over) Close(Ending::kGameOver);
}

void Recorder::InputApplied(const engine::InputEvent& ev) { Add({Item::Kind::kInput, ev}); }

void Recorder::Paused(bool paused) {
  Add({paused ? Item::Kind::kPause : Item::Kind::kResume});
  // The application may never come back from the background: the game so far is kept.
  if (paused && segment_ && game_) {
    Summarise();
    // Only the copy is cut; the live segment goes on recording.
    engine::replay::Replay copy = *game_;
    engine::replay::Segment& s = copy.segments.back();
    s.ending = Ending::kCut;
    // It ends on its last check: the frames after it are played again when the game goes on.
    auto checked = std::find_if(s.frames.rbegin(), s.frames.rend(), [](const engine::replay::Frame& f) {
      return std::any_of(f.items.begin(), f.items.end(), [](const Item& i) { return i.kind == Item::Kind::kCheck; });
    });
    // base() is the frame after the one found: with the last check in frame 6 of 0 to 9, frames 7
    // to 9 go. With no check at all, every frame goes.
    s.frames.erase(checked.base(), s.frames.end());
    writer_.WriteCurrent(engine::replay::Encode(copy));
  }
}

void Recorder::Resized(int w, int h) {
  Item i{Item::Kind::kResize};
  i.width = w;
  i.height = h;
  Add(i);
}

void Recorder::Quitting() { Add({Item::Kind::kQuit}); }

int64_t Recorder::Take(int64_t reading_ms, int64_t predicted_ms) {
  Item i{Item::Kind::kNow};
  // Only the difference is kept: a reading of 1005 against a predicted 1000 gives 5. The game
  // still gets the reading itself.
  i.value = reading_ms - predicted_ms;
  Add(i);
  return reading_ms;
}

void Recorder::SceneActivating(const std::string& name) {
  if (segment_) {
    Seal(true, false);
    segment_->EndFrame(e_.clock().LastUnits());
    Close(Ending::kLeftScene);
  }
  if (name == game_record::kGameScene) Begin();
}

void Recorder::Begin() {
  const bool fresh = game_record::NewGameAtStart();
  if (game_ &&
      (fresh || game_->summary.score != game_record::Score() || game_->summary.lives != game_record::Lives())) {
    // That game was left for a new one.
    game_->summary.outcome = Outcome::kAbandoned;
    // Resets game_, so the block below starts a new replay.
    Store(true);
  }
  if (!game_) {
    game_.emplace();
    game_->settings = settings_;
    game_->summary.started_unix_ms = e_.clock().State().PredictedUnixMs();
    // Our game services date the game from here, before its first frame is recorded.
    if (platform::GameCloud* cloud = platform::game_cloud()) cloud->GameBegun();
  }
  engine::replay::Segment& s = game_->segments.emplace_back();
  s.start_state = game_record::CaptureStart();
  s.clock = e_.clock().State();
  s.width = e_.screen_width();
  s.height = e_.screen_height();
  s.input = e_.input().State();
  segment_ = std::make_unique<engine::replay::SegmentWriter>(s);
  digest_ = 0;
  // Taken from the first segment, so that the points count over the whole game, not since the
  // scene was last entered.
  points_at_start_ = game_record::PointsAt(game_->segments.front().start_state);
  next_check_ms_ = static_cast<int64_t>(std::floor(e_.clock().Time())) * 1000 + 1000;
}

void Recorder::Summarise() {
  game_->summary.score = game_record::Score();
  game_->summary.lives = game_record::Lives();
  game_->summary.points = game_record::PointsEarned() - points_at_start_;
}

void Recorder::Close(Ending ending) {
  segment_->Finish();
  segment_.reset();
  game_->segments.back().ending = ending;
  Summarise();
  if (ending == Ending::kGameOver) game_->summary.outcome = Outcome::kGameOver;
  // Any other ending writes the current file and keeps game_ for the next Begin.
  Store(ending == Ending::kGameOver);
}

void Recorder::Store(bool finished) {
  std::vector<uint8_t> bytes = engine::replay::Encode(*game_);
  if (finished) {
    writer_.Keep(game_->summary.started_unix_ms, game_->summary.score, std::move(bytes));
    game_.reset();
  } else {
    writer_.WriteCurrent(std::move(bytes));
  }
}

}  // namespace replay_record
