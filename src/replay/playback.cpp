#include "replay/playback.h"

#include <algorithm>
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

Verdict Fail(Verdict v, const std::string& why, int64_t second = -1) {
  v.ok = false;
  v.reason = why;
  v.diverged_second = second;
  return v;
}

}  // namespace

bool InstallStandIns(engine::Engine& e, const std::string& text) {
  game_record::Settings settings;
  if (!game_record::DecodeSettings(text, settings)) return false;
  platform::HouseAdSettings::Fill fill = platform::HouseAdSettings::Fill::kFill;
  platform::ParseFill(settings.ads, fill);
  platform::HouseAds::Install(e, GameHouseAds(fill));
  platform::LocalGameServicesSettings services = GameServicesSettings(settings.services);
  services.store_path.clear();
  platform::LocalGameServices::Install(e, services);
  return true;
}

bool BeginSegment(engine::Engine& e, const engine::replay::Segment& s, Player& p, std::string& error) {
  ResetStartValues();
  Exchange::loading = 1;  // the save is never read
  if (!game_record::ApplyStart(s.start_state)) {
    error = "the start state is damaged";
    return false;
  }
  // Every segment ends on a check: no frame goes unchecked.
  const auto& ends_on = s.frames.empty() ? s.start : s.frames.back().items;
  if (std::none_of(ends_on.begin(), ends_on.end(), [](const Item& i) { return i.kind == Item::Kind::kCheck; })) {
    error = "it does not end on a check";
    return false;
  }
  if (s.clock.fixed_dt > 0)
    for (const auto& f : s.frames)
      if (f.units != 1) {
        error = "a fixed clock's frame of other than one unit";
        return false;
      }
  // A video the menu began to load is loading as the scene starts.
  if (game_record::VideoLoadingAtStart(s.start_state) && platform::ads())
    platform::ads()->RewardBasedVideo().LoadAd({}, ad_units::RewardedVideo());
  e.clock_mut().Restore(s.clock);
  e.input().Restore(s.input);
  e.SetFrameTap(&p);
  e.clock_mut().UseNowTape(&p);
  p.Load(s.start);
  return true;
}

Verdict VerifyReplay(std::span<const uint8_t> bytes, const Limits& limits, const std::string& assets_dir,
                     const std::string& cache_dir) {
  Verdict v;
  if (bytes.size() > limits.most_bytes) return Fail(v, "the replay is larger than allowed");
  engine::replay::Replay r;
  std::string error;
  if (!engine::replay::Decode(bytes, r, error)) return Fail(v, "not a replay this game plays: " + error);
  if (game_record::Settings settings; !game_record::DecodeSettings(r.settings, settings))
    return Fail(v, "unknown settings: " + r.settings);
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
    engine::EngineOptions o;
    o.assets_dir = assets_dir;
    o.cache_dir = cache_dir;
    o.headless = true;
    o.render = false;
    o.audio = false;
    o.width = s.width;
    o.height = s.height;
    o.fixed_dt = s.clock.fixed_dt;
    engine::Engine e(o);
    InstallStandIns(e, r.settings);
    Player p(e, s, seconds);
    if (!BeginSegment(e, s, p, error)) return Fail(v, where + error);
    if (n == 0) points_at_start = game_record::PointsAt(s.start_state);
    else if (game_record::Score() != v.score || game_record::Lives() != v.lives)
      return Fail(v, where + "it does not start where the last one ended", static_cast<int64_t>(std::floor(seconds)));
    if (!e.StartWith(game_record::kGameScene)) return Fail(v, "the game's scene does not load");
    const engine::replay::Frame* current = nullptr;
    e.poll_events = [&](engine::Engine&) { p.Poll(*current); };
    for (const engine::replay::Frame& f : s.frames) {
      current = &f;
      e.clock_mut().Feed(f.units);
      e.Frame();
      if (!p.failure.empty()) break;
    }
    // The last frame's check: after a quit it was made with the scene gone.
    if (p.failure.empty() && !p.ended) p.Settle(s.ending != Ending::kQuit);
    const bool last = n + 1 == r.segments.size();
    const bool over = r.summary.outcome == engine::replay::Outcome::kGameOver && last;
    if (p.failure.empty() && p.ended != (s.ending == Ending::kLeftScene))
      p.Fail(p.ended ? "the scene ends where it was recorded going on"
                     : "the scene goes on where it was recorded ending");
    if (p.failure.empty() && (s.ending == Ending::kGameOver) != over) p.Fail("the segment's ending is not the game's");
    e.SetFrameTap(nullptr);
    e.clock_mut().UseNowTape(nullptr);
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
  if (sum.outcome == engine::replay::Outcome::kGameOver && !game_record::GameOver())
    return Fail(v, "the game is not over where it was recorded over", static_cast<int64_t>(std::floor(seconds)));
  v.ok = true;
  return v;
}

}  // namespace replay_play
