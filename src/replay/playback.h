#pragma once
// Plays a replay back with no window and says whether the game ended as it was recorded:
// each segment's scene is built from its start state in an engine of its own, fed the
// recorded frames, and its check values compared with the recorded ones. Nothing is
// saved and no progress is touched (no data folder: the save and the game services'
// store are not written). One replay at a time: the game's state is the process's own.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/frame_tap.h"
#include "replay/game_record.h"

#include "engine/replay_file.h"

namespace replay_play {

using engine::replay::Ending;
using engine::replay::Item;

// Feeds one segment's frames to its engine and compares its check values.
class Player : public engine::FrameTap, public engine::NowTape {
 public:
  Player(engine::Engine& e, const engine::replay::Segment& s, double second_base)
      : e_(e), s_(s), second_base_(second_base) {}

  std::string failure;
  int64_t failed_second = -1;
  bool ended = false;  // the recorded scene is over: what comes after is not the game's

  void Load(const std::vector<Item>& items) {
    items_ = &items;
    nows_.clear();
    checks_.clear();
    for (const Item& i : items) {
      if (i.kind == Item::Kind::kNow) nows_.push_back(i.value);
      if (i.kind == Item::Kind::kCheck) checks_.push_back(static_cast<uint32_t>(i.value));
    }
  }

  // The frame's outside events, as the window's would come.
  void Poll(const engine::replay::Frame& f) {
    Load(f.items);
    for (const Item& i : f.items) switch (i.kind) {
        case Item::Kind::kInput: e_.QueueInput(i.event); break;
        case Item::Kind::kPause: e_.NotifyPause(true); break;
        case Item::Kind::kResume: e_.NotifyPause(false); break;
        case Item::Kind::kResize: e_.SetScreenSize(i.width, i.height); break;
        case Item::Kind::kQuit: e_.Quit(); break;
        case Item::Kind::kNow:
        case Item::Kind::kCheck: break;
      }
  }

  // The frame is over: its check value, and nothing it recorded left unread.
  void Settle(bool bodies) {
    if (items_) digest_ = engine::replay::Digest(digest_, *items_);
    items_ = nullptr;
    if (!checks_.empty()) {
      const uint32_t value = game_record::CheckValue(e_, bodies, s_.start_state, digest_);
      if (value != checks_.front()) Fail("the check value differs");
      checks_.pop_front();
    }
    if (!checks_.empty()) Fail("a check value recorded where none was made");
    if (!nows_.empty()) Fail("the game read the date fewer times than recorded");
    checks_.clear();
    nows_.clear();
  }

  void FrameStarting() override {
    if (!ended) Settle(true);
  }
  void SceneActivating(const std::string& name) override {
    if (ended || name == game_record::kGameScene) return;
    Settle(false);
    ended = true;
  }
  int64_t Take(int64_t reading_ms, int64_t predicted_ms) override {
    if (ended) return reading_ms;
    if (nows_.empty()) {
      Fail("the game read the date more often than recorded");
      return predicted_ms;
    }
    const int64_t v = predicted_ms + nows_.front();
    nows_.pop_front();
    return v;
  }

  double Second() const { return second_base_ + (e_.clock().Time() - StartTime()); }
  double StartTime() const {
    return s_.clock.fixed_dt > 0 ? s_.clock.time : static_cast<double>(s_.clock.ticks) / engine::Clock::kTicksPerSecond;
  }

  void Fail(const std::string& why) {
    if (!failure.empty()) return;
    failure = why;
    failed_second = static_cast<int64_t>(std::floor(Second()));
  }

 private:
  engine::Engine& e_;
  const engine::replay::Segment& s_;
  double second_base_;
  const std::vector<Item>* items_ = nullptr;  // of the frame under way
  uint32_t digest_ = 0;
  std::deque<int64_t> nows_;
  std::deque<uint32_t> checks_;
};

// Sets the game's state up for a segment in an engine that plays it: the shared state
// from its start, the clock and the input as they stood; the player then taps the
// engine's frames and feeds its dates. False (and the reason) for a start that does not read.
bool BeginSegment(engine::Engine& e, const engine::replay::Segment& s, Player& p, std::string& error);
// Installs the stand-ins of the platform a replay was played with, writing nothing.
bool InstallStandIns(engine::Engine& e, const std::string& settings);

struct Limits {
  size_t most_bytes = engine::replay::kMostFileBytes;
  int64_t most_frames = 4'000'000;  // over nine hours at 120 frames a second
};

struct Verdict {
  bool ok = false;                           // read, played to its end, every check value and the summary agreeing
  int64_t score = 0, lives = 0, points = 0;  // where the playback ended (points earned)
  int64_t diverged_second = -1;              // the first second of play whose check differs
  std::string reason;                        // why not ok
};

// `assets_dir`: the game's assets (scenes, prefabs); `cache_dir`: a folder the engine may
// use for its cache.
Verdict VerifyReplay(std::span<const uint8_t> bytes, const Limits& limits, const std::string& assets_dir,
                     const std::string& cache_dir);

}  // namespace replay_play
