/*
 * Plays a recorded game again without a window or sound and judges whether it goes and ends as
 * recorded. VerifyReplay decodes the replay, then for each segment restores the start state,
 * builds a fresh engine and runs the recorded frames through it. A Player stands between the two:
 * it feeds in each frame's events and dates and compares the check values. The first difference
 * ends the run, and the verdict names the second at which it showed.
 */
#include "replay/playback.h"

#include <cmath>
#include <deque>

#include "ads/ad_units.h"
#include "ads/house_creatives.h"
#include "engine/engine.h"
#include "platform/house_ads.h"
#include "platform/local_game_services.h"
#include "replay/game_record.h"
#include "services/achievements.h"
#include "state/exchange.h"
#include "state/start_value.h"

namespace replay_play {

namespace {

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

  // Only a pointer to the items is kept, for Settle to digest, so the caller's list must live
  // until then.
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
    // The digest takes in this frame's items before the check is compared, because CheckValue
    // mixes the digest in.
    if (items_) digest_ = engine::replay::Digest(digest_, *items_);
    items_ = nullptr;
    if (!checks_.empty()) {
      const uint32_t value = game_record::CheckValue(e_, bodies, s_.start_state, digest_);
      if (value != checks_.front()) Fail("the check value differs");
      checks_.pop_front();
    }
    // One call compares at most one check, so a second one recorded for the same frame fails here.
    if (!checks_.empty()) Fail("a check value recorded where none was made");
    if (!nows_.empty()) Fail("the game read the date fewer times than recorded");
    checks_.clear();
    nows_.clear();
  }

  void FrameStarting() override {
    // A frame is settled as the next one starts. The last has no next, so VerifyReplay settles it
    // after its loop.
    if (!ended) Settle(true);
  }
  void SceneActivating(const std::string& name) override {
    if (ended || name == game_record::kGameScene) return;
    // Leaving for another scene closes the recording: the check is made here without the bodies,
    // and from then on dates pass through and frames are not settled.
    Settle(false);
    ended = true;
  }
  int64_t Take(int64_t reading_ms, int64_t predicted_ms) override {
    if (ended) return reading_ms;
    if (nows_.empty()) {
      Fail("the game read the date more often than recorded");
      return predicted_ms;
    }
    // The tape holds how far each date was from the predicted one: a recorded 3 on a prediction of
    // 5000 ms gives 5003. When the tape runs dry, the prediction stands in until the frame loop
    // sees the failure.
    const int64_t v = predicted_ms + nows_.front();
    nows_.pop_front();
    return v;
  }

  // Seconds since the first segment began: the base covers the segments before, and this one adds
  // how far its clock has moved from its recorded start.
  double Second() const { return second_base_ + (e_.clock().Time() - StartTime()); }
  double StartTime() const {
    return s_.clock.fixed_dt > 0 ? s_.clock.time : static_cast<double>(s_.clock.ticks) / engine::Clock::kTicksPerSecond;
  }

  void Fail(const std::string& why) {
    // The first failure is kept, with its second; later ones may be no more than its consequences.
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

Verdict Fail(Verdict v, const std::string& why, int64_t second = -1) {
  v.ok = false;
  v.reason = why;
  v.diverged_second = second;
  return v;
}

}  // namespace

Verdict VerifyReplay(std::span<const uint8_t> bytes, const Limits& limits, const std::string& assets_dir,
                     const std::string& cache_dir) {
  Verdict v;
  // The size is limited before decoding and the number of frames before any engine is built, so an
  // overlong replay costs little.
  if (bytes.size() > limits.most_bytes) return Fail(v, "the replay is larger than allowed");
  engine::replay::Replay r;
  std::string error;
  if (!engine::replay::Decode(bytes, r, error)) return Fail(v, "not a replay this game plays: " + error);
  game_record::Settings settings;
  if (!game_record::DecodeSettings(r.settings, settings)) return Fail(v, "unknown settings: " + r.settings);
  int64_t frames = 0;
  for (const auto& s : r.segments) frames += static_cast<int64_t>(s.frames.size());
  if (frames > limits.most_frames) return Fail(v, "the replay is longer than allowed");

  if (r.summary.started_unix_ms != r.segments.front().clock.PredictedUnixMs())
    return Fail(v, "the game's start date is not its clock's");
  double seconds = 0;
  int64_t points_at_start = 0;
  for (size_t n = 0; n < r.segments.size(); ++n) {
    const engine::replay::Segment& s = r.segments[n];
    const std::string where = "segment " + std::to_string(n + 1) + ": ";
    // The game's state is static, so what the segment before left in it is reset first. Checking a
    // replay therefore replaces the values this state held.
    ResetStartValues();
    Exchange::loading = 1;  // the save is never read
    if (!game_record::ApplyStart(s.start_state)) return Fail(v, where + "the start state is damaged");
    // Segments must join: if one ends with score 12 and 2 lives, the next has to start with the
    // same. Points are counted from the first segment's start.
    if (n == 0) points_at_start = game_record::PointsEarned();
    else if (game_record::Score() != v.score || game_record::Lives() != v.lives)
      return Fail(v, where + "it does not start where the last one ended", static_cast<int64_t>(std::floor(seconds)));
    engine::EngineOptions o;
    o.assets_dir = assets_dir;
    o.cache_dir = cache_dir;
    o.headless = true;
    o.render = false;
    o.audio = false;
    // The window's size and the clock's step are the recorded ones, because the game's course can
    // depend on them.
    o.width = s.width;
    o.height = s.height;
    o.fixed_dt = s.clock.fixed_dt;
    engine::Engine e(o);
    platform::HouseAdSettings::Fill fill = platform::HouseAdSettings::Fill::kFill;
    platform::ParseFill(settings.ads, fill);
    platform::HouseAds::Install(e, GameHouseAds(fill));
    platform::LocalGameServicesSettings services = GameServicesSettings(settings.services);
    services.store_path.clear();
    platform::LocalGameServices::Install(e, services);
    // A video the menu began to load is loading as the scene starts.
    if (game_record::VideoLoadingAtStart(s.start_state))
      platform::ads()->RewardBasedVideo().LoadAd({}, ad_units::RewardedVideo());
    e.clock_mut().Restore(s.clock);
    e.input().Restore(s.input);
    Player p(e, s, seconds);
    // The tap, the date tape and the start's items are in place before StartWith, since the scene
    // may read the date while it starts.
    e.SetFrameTap(&p);
    e.clock_mut().UseNowTape(&p);
    p.Load(s.start);
    if (!e.StartWith(game_record::kGameScene)) return Fail(v, "the game's scene does not load");
    const engine::replay::Frame* current = nullptr;
    // `current` is captured by reference and set before each Frame, so Poll gets that frame's
    // items.
    e.poll_events = [&](engine::Engine&) { p.Poll(*current); };
    for (const engine::replay::Frame& f : s.frames) {
      current = &f;
      if (f.units != 1 && s.clock.fixed_dt > 0) return Fail(v, where + "a fixed clock's frame of other than one unit");
      e.clock_mut().Feed(f.units);
      e.Frame();
      if (!p.failure.empty()) break;
    }
    // The last frame's check: after a quit it was made with the scene gone.
    if (p.failure.empty() && !p.ended) p.Settle(s.ending != Ending::kQuit);
    const bool last = n + 1 == r.segments.size();
    const bool over = r.summary.outcome == engine::replay::Outcome::kGameOver && last;
    // Leaving the scene must agree both ways: a scene left but not recorded so fails, and so does
    // one recorded as left but still going on.
    if (p.failure.empty() && p.ended != (s.ending == Ending::kLeftScene))
      p.Fail(p.ended ? "the scene ends where it was recorded going on"
                     : "the scene goes on where it was recorded ending");
    if (p.failure.empty() && (s.ending == Ending::kGameOver) != over) p.Fail("the segment's ending is not the game's");
    // Both are taken off because p, declared after e, is destroyed before it.
    e.SetFrameTap(nullptr);
    e.clock_mut().UseNowTape(nullptr);
    // Read before the failure's return, so a refused verdict still tells how far the game came.
    // Score and lives are also what the next segment's start is compared with.
    v.score = game_record::Score();
    v.lives = game_record::Lives();
    v.points = game_record::PointsEarned() - points_at_start;
    if (!p.failure.empty()) return Fail(v, where + p.failure, p.failed_second);
    seconds = p.Second();
    e.Finish();
  }
  const auto& sum = r.summary;
  if (v.score != sum.score || v.lives != sum.lives || v.points != sum.points)
    return Fail(v,
                "the game ends with score " + std::to_string(v.score) + ", lives " + std::to_string(v.lives) +
                    ", points " + std::to_string(v.points) + ", recorded as " + std::to_string(sum.score) + ", " +
                    std::to_string(sum.lives) + ", " + std::to_string(sum.points),
                static_cast<int64_t>(std::floor(seconds)));
  // Matching numbers are not enough for a finished game: the game played here must itself have
  // reached its end.
  if (sum.outcome == engine::replay::Outcome::kGameOver && !game_record::GameOver())
    return Fail(v, "the game is not over where it was recorded over", static_cast<int64_t>(std::floor(seconds)));
  v.ok = true;
  return v;
}

}  // namespace replay_play
