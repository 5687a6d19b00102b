/*
 * Shows a recorded game inside the running application and then puts the application back as it
 * was. WatchReplay refuses or decodes the replay, notes the present state in a Kept and asks the
 * engine to set the running game aside; the callback then adds the Watch and begins the first
 * segment. From there FrameStarting moves from frame to frame and feeds the clock, Poll hands the
 * recorded events to the player, and Route gives them to the game in place of the window's. A
 * watch under way finishes through End, which restores the Kept and loads the old scene. The two
 * functions at the end connect the lists of finished games to this.
 */
#include "replay/watch_in_game.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/ad_network.h"
#include "platform/game_services.h"
#include "platform/layer_view.h"
#include "replay/playback.h"
#include "replay/store.h"
#include "state/exchange.h"

namespace replay_watch {

namespace {

// speed_step_ indexes this: a change in length also touches the clamp in Faster and the test for 2
// in Watcher.
constexpr int kSpeeds[] = {1, 2, 8};
constexpr float kBarZ = -99;  // over the watched game's ads and screens

// The services the watched game reaches: the running game's, with no data folder, so that
// nothing it saves is written (as in a headless playback).
class NoDataFolder : public engine::Services {
 public:
  explicit NoDataFolder(engine::Services& real) : real_(real) {}
  std::string PersistentDataPath() const override { return ""; }
  bool OwnsDataFolder() const override { return false; }
  std::string TemporaryCachePath() const override { return real_.TemporaryCachePath(); }
  std::string SystemLanguage() const override { return real_.SystemLanguage(); }
  std::shared_ptr<const engine::UrlOpening> OpenURL(const std::string& url) override { return real_.OpenURL(url); }
  void Quit() override { real_.Quit(); }
  const engine::Clock& clock() const override { return real_.clock(); }

 private:
  engine::Services& real_;
};

// What the playback changes, as it stood before: put back when the watch ends.
struct Kept {
  std::function<void()> shared;
  engine::DateTime last_elife, last_epts;
  engine::ClockState clock;
  engine::InputState input;
  // The pointers are not owned: what they point to must still be there when the watch ends.
  engine::FrameTap* tap = nullptr;
  engine::NowTape* now_tape = nullptr;
  std::function<void(engine::Engine&)> poll_events;
  std::function<void(std::vector<engine::InputEvent>&)> route_input;
  engine::Services* services = nullptr;
  platform::AdNetwork* ads = nullptr;
  platform::GameServices* game_services = nullptr;
  std::string scene;

  // Called from a PutBack callback, after a watch and after a failed beginning alike. The two
  // input hooks hold the watch's own pointer, so they have to be replaced when the watch goes.
  void Restore(engine::Engine& e) const {
    shared();
    Exchange::last_elife = last_elife;
    Exchange::last_epts = last_epts;
    e.clock_mut().Restore(clock);
    e.input().Restore(input);
    e.SetFrameTap(tap);
    e.clock_mut().UseNowTape(now_tape);
    e.poll_events = poll_events;
    e.route_input = route_input;
    engine::SetServices(services);
    platform::SetAds(ads);
    platform::SetGameServices(game_services);
  }
};

// Set as soon as a watch is granted, before the Watch exists, and cleared once all is put back, so
// a second request in between is refused.
bool watching = false;

class Watch : public engine::Extension, public engine::FrameTap {
 public:
  // services_ reads kept_, so kept_ must stay declared before it.
  Watch(engine::Engine& e, engine::replay::Replay r, std::shared_ptr<const Kept> kept)
      : e_(e), r_(std::move(r)), kept_(std::move(kept)), services_(*kept_->services) {
    for (const auto& s : r_.segments) total_ += static_cast<double>(s.frames.size());
    // Done before InstallStandIns and the scene, so that both find the services without a data
    // folder.
    engine::SetServices(&services_);
  }
  ~Watch() override {
    // After a Restore there is nothing left to do here. Otherwise the engine would be left with a
    // pointer to a member of this object.
    if (&engine::services() == &services_) engine::SetServices(kept_->services);
  }

  bool Begin(size_t n, std::string& error) {
    seg_ = n;
    frame_ = 0;
    player_ = std::make_unique<replay_play::Player>(e_, r_.segments[n], 0);
    if (!replay_play::BeginSegment(e_, r_.segments[n], *player_, error)) return false;
    // After BeginSegment, so that the watch is the tap whatever was set there; it passes frame
    // starts and scene activations on to the player.
    e_.SetFrameTap(this);
    Feed();
    return e_.StartWith(game_record::kGameScene) || (error = "the game's scene does not load", false);
  }

  // Runs once, before the first Begin: the bar, the hooks and the pace carry on through the later
  // segments.
  void Start() {
    began_ = std::chrono::steady_clock::now();
    bar_ = std::make_unique<platform::LayerView>(e_, "watch_bar", kBarZ);
    bar_->Image("watch_bar_bg", "texture/loading_bar_bg", {0, 0, 0, 0});
    fill_ = bar_->Image("watch_bar_fill", "texture/loading_bar_fill", {0, 0, 0, 0}, 1);
    speed_ = bar_->Label("watch_speed", "x1", 0, 0, 30 * static_cast<float>(bar_->height()) / 720.0f,
                         engine::Anchor::MiddleLeft);
    back_ = bar_->Image("watch_back", "texture/ad_close", {0, 0, 0, 0}, 2);
    LayOut();
    auto window = e_.poll_events;
    e_.poll_events = [this, window](engine::Engine& en) { Poll(en, window); };
    e_.route_input = [this](std::vector<engine::InputEvent>& events) { Route(events); };
  }

  // FrameTap: the recorded frames, one after the other; the watcher's pause ends the watch.
  void FrameStarting() override {
    if (ending_) return;
    // At the first call no recorded frame has been played yet, so there is nothing to move on
    // from.
    if (started_) Next();
    started_ = true;
    // Next may have ended the watch, so ending_ is tested again; player_ may by now be the next
    // segment's.
    if (!ending_) player_->FrameStarting();
  }
  void SceneActivating(const std::string& name) override {
    if (player_) player_->SceneActivating(name);
  }
  void Paused(bool paused) override {
    // A pause in the recording comes while feeding_ is set and is part of the game; one outside it
    // is the application's own.
    if (!feeding_ && paused) End("replay: watching ends, the application went to the background");
  }

  void Step() override { LayOut(); }

 private:
  void Feed() {
    const auto& frames = r_.segments[seg_].frames;
    if (frame_ < frames.size()) e_.clock_mut().Feed(frames[frame_].units);
  }

  // The frame played is over: the next one, the next segment, or the end.
  void Next() {
    ++done_;
    const auto& s = r_.segments[seg_];
    if (++frame_ < s.frames.size()) return Feed();
    if (!player_->ended) player_->Settle(s.ending != engine::replay::Ending::kQuit);
    if (!player_->failure.empty()) return End("replay: watching ends, the game differs: " + player_->failure);
    if (seg_ + 1 == r_.segments.size()) return End("replay: watched to its end");
    std::string error;
    if (!Begin(seg_ + 1, error)) End("replay: watching ends: " + error);
  }

  void Poll(engine::Engine& e, const std::function<void(engine::Engine&)>& window) {
    if (window) window(e);
    Watcher(e.input().TakeQueued());
    const auto& frames = r_.segments[seg_].frames;
    if (ending_ || frame_ >= frames.size()) return;
    // At the recorded pace, sped up; a headless run goes flat out.
    const auto& clock = r_.segments[seg_].clock;
    played_ += static_cast<double>(frames[frame_].units) /
               (clock.fixed_dt > 0 ? 1 / clock.fixed_dt : engine::Clock::kTicksPerSecond) / kSpeeds[speed_step_];
    // played_ is the due time since began_: two units at a fixed_dt of 0.01 add 0.02 s at x1 and
    // 0.01 s at x2. Behind time, nothing waits.
    const double ahead = played_ - std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    if (!e.options().headless && ahead > 0) SDL_Delay(static_cast<Uint32>(ahead * 1000));
    feeding_ = true;
    player_->Poll(frames[frame_]);
    feeding_ = false;
    // Taken out again and held for Route, so the recorded events stay apart from those a script or
    // a test adds.
    recorded_inputs_ = e.input().TakeQueued();
  }

  // The game gets the recorded input; what came from the window, a script or a test is
  // the watcher's.
  void Route(std::vector<engine::InputEvent>& events) {
    Watcher(std::move(events));
    events = std::move(recorded_inputs_);
    // A moved-from vector's content is not specified, and a recorded event must go to the game
    // only once.
    recorded_inputs_.clear();
  }

  void Watcher(std::vector<engine::InputEvent> events) {
    for (const engine::InputEvent& ev : events) {
      const bool key = ev.kind == engine::InputEvent::Kind::Key || ev.kind == engine::InputEvent::Kind::KeyDown;
      if (key && ev.key == engine::Key::Right) Faster(1);
      if (key && ev.key == engine::Key::Left) Faster(-1);
      if (key && ev.key == engine::Key::Escape) End("replay: watching ends, the back key");
      if (ev.kind != engine::InputEvent::Kind::Pointer || ev.action != engine::PointerAction::Up) continue;
      // The buttons act on release. The speed button goes round: x1, x2, x8, then two steps down
      // to x1, while the keys stop at either end.
      if (Inside(back_rect_, ev.screen)) End("replay: watching ends, the back button");
      else if (Inside(speed_rect_, ev.screen)) Faster(speed_step_ == 2 ? -2 : 1);
    }
  }
  void Faster(int by) {
    const int before = speed_step_;
    speed_step_ = std::clamp(speed_step_ + by, 0, 2);
    if (speed_step_ == before) return;
    // The pace starts again from here at the new speed.
    began_ = std::chrono::steady_clock::now();
    // Reset with began_, as ahead is their difference: changing one alone would hold up or rush
    // the next frames by the time gone so far.
    played_ = 0;
  }
  // Screen pixels from the bottom left (the input's) in a rectangle from the top left.
  bool Inside(const platform::PixelRect& r, engine::Vec2 p) const {
    const float y = static_cast<float>(e_.screen_height()) - p.y;
    return p.x >= r.x && p.x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
  }

  // Along the top edge, above the game's own bar of counters; the speed under its start,
  // the back button at its end.
  void LayOut() {
    if (!bar_) return;
    const float W = static_cast<float>(bar_->width()), u = static_cast<float>(bar_->height()) / 720.0f;
    const float b = 64 * u, margin = 16 * u, top = 6 * u, h = 8 * u;
    // Three margins: left, between bar and button, right. At 1280 by 720 w is 1168, the bar ends
    // at 1184 and the button starts at 1200.
    const float w = W - 3 * margin - b;
    back_rect_ = {W - margin - b, top + 8 * u, b, b};
    speed_rect_ = {margin, top + h, 90 * u, 44 * u};
    bar_->Place(bar_->Part("watch_bar_bg"), {margin, top, w, h});
    bar_->Place(fill_, {margin, top, w * static_cast<float>(total_ > 0 ? done_ / total_ : 1), h});
    bar_->Place(speed_, {margin, top + h + 22 * u, 0, 0});
    bar_->Place(back_, back_rect_);
    if (speed_->text()) speed_->text()->text = "x" + std::to_string(kSpeeds[speed_step_]);
  }

  void End(const std::string& line) {
    // The first reason stands; a second call would ask for PutBack twice.
    if (ending_) return;
    ending_ = true;
    engine::Debug(line);
    e_.clock_mut().UseNowTape(nullptr);
    // Everything goes back at the next frame's start, this watch with it.
    e_.PutBack([&e = e_, kept = kept_] {
      // The callback holds e and kept but not this, since the watch goes too. Restoring comes
      // before StartWith, so the old scene starts with its own services and hooks.
      kept->Restore(e);
      watching = false;
      if (!e.StartWith(kept->scene)) engine::ReportError("replay: the scene " + kept->scene + " does not load again");
    });
  }

  engine::Engine& e_;
  engine::replay::Replay r_;
  std::shared_ptr<const Kept> kept_;
  NoDataFolder services_;
  std::unique_ptr<replay_play::Player> player_;
  std::unique_ptr<platform::LayerView> bar_;
  engine::Object *fill_ = nullptr, *speed_ = nullptr, *back_ = nullptr;
  platform::PixelRect back_rect_, speed_rect_;
  std::vector<engine::InputEvent> recorded_inputs_;
  size_t seg_ = 0, frame_ = 0;
  double total_ = 0, done_ = 0, played_ = 0;
  int speed_step_ = 0;
  bool started_ = false, ending_ = false, feeding_ = false;
  std::chrono::steady_clock::time_point began_;
};

}  // namespace

// True means only that the watch has been asked for: a failure to begin inside the SetAside
// callback is logged and put back, not returned.
bool WatchReplay(engine::Engine& e, std::span<const uint8_t> bytes, const std::string& back_to_scene,
                 std::string& error) {
  if (watching) {
    error = "a replay is being watched";
    return false;
  }
  if (e.scene() && e.scene()->name() == game_record::kGameScene) {
    error = "a game is being played";
    return false;
  }
  engine::replay::Replay replay;
  // Too many bytes are not decoded at all and leave error empty, which picks the reason below; so
  // error has to come in empty.
  if (bytes.size() > replay_play::Limits{}.most_bytes || !engine::replay::Decode(bytes, replay, error)) {
    if (error.empty()) error = "the replay is larger than allowed";
    return false;
  }
  // Tried here, before anything is set aside; the callback does not look at what InstallStandIns
  // returns.
  if (game_record::Settings s; !game_record::DecodeSettings(replay.settings, s)) {
    error = "unknown settings: " + replay.settings;
    return false;
  }
  // As it stands when asked: the frames until the watch begins are undone with the rest.
  auto kept = std::make_shared<Kept>();
  kept->scene = back_to_scene;
  kept->shared = KeepStartValues();
  kept->last_elife = Exchange::last_elife;
  kept->last_epts = Exchange::last_epts;
  kept->clock = e.clock().State();
  kept->input = e.input().State();
  kept->tap = e.frame_tap();
  kept->now_tape = e.clock().now_tape();
  kept->poll_events = e.poll_events;
  kept->route_input = e.route_input;
  kept->services = &engine::services();
  kept->ads = platform::ads();
  kept->game_services = platform::game_services();
  watching = true;
  engine::Debug("replay: watching a game of score " + std::to_string(replay.summary.score));
  e.SetAside([&e, replay = std::move(replay), kept]() mutable {
    // Copied out before replay is moved into the watch.
    const std::string settings = replay.settings;
    auto& w = static_cast<Watch&>(e.AddExtension(std::make_unique<Watch>(e, std::move(replay), kept)));
    replay_play::InstallStandIns(e, settings);
    std::string why;
    w.Start();
    if (!w.Begin(0, why)) {
      engine::Debug("replay: cannot be watched: " + why);
      e.PutBack([&e, kept] {
        kept->Restore(e);
        watching = false;
        e.StartWith(kept->scene);
      });
    }
  });
  return true;
}

namespace {

std::string ShowingNow(engine::Engine& e) { return e.scene() ? e.scene()->name() : "Main_Menu"; }

}  // namespace

platform::LocalGameServicesSettings WithBestGames(engine::Engine& e, platform::LocalGameServicesSettings settings) {
  if (e.PersistentDataPath().empty()) return settings;
  const std::string folder = e.PersistentDataPath() + "/replays";
  settings.best_games = [folder] {
    std::vector<platform::LocalGameServicesSettings::Game> out;
    for (const replay_store::Kept& k : replay_store::Best(folder)) {
      // The folder can hold more than this, as the latest games are kept too.
      if (out.size() == replay_store::kKeepBest) break;
      // The name is built again from the parsed numbers and is what watch below opens, so it must
      // match the file's.
      out.push_back({k.score, k.started_ms, replay_store::FileName(k.started_ms, k.score)});
    }
    return out;
  };
  settings.watch = [&e, folder](const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (engine::ReadAllBytes(folder + "/" + name, replay_play::Limits{}.most_bytes, bytes, error)) WatchGame(e, bytes);
    else engine::Debug("replay: " + name + " cannot be watched: " + error);
  };
  return settings;
}

platform::OnlineGameServicesSettings WithServerGames(engine::Engine& e, platform::OnlineGameServicesSettings settings) {
  settings.finished_games = [folder = e.PersistentDataPath() + "/replays"] {
    std::vector<std::pair<int64_t, std::string>> games;
    for (const replay_store::Kept& k : replay_store::Best(folder)) games.push_back({k.started_ms, k.path});
    return games;
  };
  settings.watch = [&e](const std::string& bytes) {
    // Only a view: WatchReplay decodes it before it returns, so the string need not live longer.
    WatchGame(e, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  };
  return settings;
}

void WatchGame(engine::Engine& e, std::span<const uint8_t> bytes) {
  std::string error;
  if (!WatchReplay(e, bytes, ShowingNow(e), error)) engine::Debug("replay: the game cannot be watched: " + error);
}

}  // namespace replay_watch
