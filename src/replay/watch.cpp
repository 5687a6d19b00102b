/*
 * Drives a playback from the engine's two frame hooks. Before a frame, Poll waits until the frame
 * is due and hands its recorded events to the player; after it, AfterFrame gives the clock the
 * next frame's units, goes on to the next segment, or ends. Install begins the first segment and
 * leaves its scene to the run itself; later segments are begun and their scenes started from
 * AfterFrame.
 */
#include "replay/watch.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "engine/log.h"
#include "platform/layer_view.h"
#include "replay/playback.h"

namespace replay_watch {

namespace {

constexpr int kSpeeds[] = {1, 2, 8};
constexpr float kBarHeight = 8, kBarMargin = 16, kBarTop = 6;

class Watch : public engine::Extension {
 public:
  Watch(engine::Engine& e, engine::replay::Replay r) : e_(e), r_(std::move(r)), bar_(e, "replay_bar", -9) {
    for (const auto& s : r_.segments) total_ += static_cast<double>(s.frames.size());
    bar_.Image("replay_bar_bg", "texture/loading_bar_bg", {0, 0, 0, 0});
    fill_ = bar_.Image("replay_bar_fill", "texture/loading_bar_fill", {0, 0, 0, 0}, 1);
    speed_label_ = bar_.Label("replay_speed", "x1", 0, 0, 20, engine::Anchor::MiddleLeft);
  }

  // Sets up the player and the clock but loads no scene, so it must come before the scene starts.
  bool Begin(size_t n, std::string& error) {
    seg_ = n;
    frame_ = 0;
    player_ = std::make_unique<replay_play::Player>(e_, r_.segments[n], 0);
    if (!replay_play::BeginSegment(e_, r_.segments[n], *player_, error)) return false;
    Feed();
    return true;
  }

  void Poll(engine::Engine& e, const std::function<void(engine::Engine&)>& window) {
    if (window) window(e);
    // The window's input is the watcher's: the arrow keys choose the speed.
    for (const engine::InputEvent& ev : e.input().TakeQueued()) {
      // Already taken out of the queue, so the game does not see them.
      const bool down = ev.kind == engine::InputEvent::Kind::Key || ev.kind == engine::InputEvent::Kind::KeyDown;
      if (down && ev.key == engine::Key::Right && speed_ < 2) ++speed_;
      if (down && ev.key == engine::Key::Left && speed_ > 0) --speed_;
      if (down && ev.key == engine::Key::Escape) e.Quit();
    }
    const auto& frames = r_.segments[seg_].frames;
    if (frame_ >= frames.size()) return;
    // At the recorded pace, sped up.
    played_ += static_cast<double>(frames[frame_].units) /
               (r_.segments[seg_].clock.fixed_dt > 0 ? 1 / r_.segments[seg_].clock.fixed_dt
                                                      : engine::Clock::kTicksPerSecond) /
               kSpeeds[speed_];
    // played_ is when this frame is due, in seconds since began_: with a fixed_dt of 0.02, one
    // unit adds 0.02 at x1 and 0.0025 at x8. A late frame is not delayed.
    const double ahead = played_ - std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    // The cut fraction of a millisecond does not add up, as ahead is measured from began_ each
    // time.
    if (ahead > 0) SDL_Delay(static_cast<Uint32>(ahead * 1000));
    player_->Poll(frames[frame_]);
  }

  void AfterFrame() {
    ++done_;
    LayOut();
    const auto& s = r_.segments[seg_];
    if (++frame_ < s.frames.size()) return Feed();
    // Settled before failure is read; a player that has already ended is left alone.
    if (!player_->ended) player_->Settle(s.ending != engine::replay::Ending::kQuit);
    if (!player_->failure.empty()) return End("replay: differs from the recording: " + player_->failure);
    if (seg_ + 1 == r_.segments.size()) return End("replay: the game ended as recorded");
    std::string error;
    if (!Begin(seg_ + 1, error) || !e_.StartWith("Game")) End("replay: cannot go on: " + error);
  }

  void Start() { began_ = std::chrono::steady_clock::now(); }

 private:
  // The clock needs a frame's units before that frame runs, hence the calls from Begin and from
  // AfterFrame.
  void Feed() {
    const auto& frames = r_.segments[seg_].frames;
    if (frame_ < frames.size()) e_.clock_mut().Feed(frames[frame_].units);
  }
  // Along the top edge, above the game's own bar of counters; the speed under its start.
  void LayOut() {
    const float w = static_cast<float>(bar_.width()) - 2 * kBarMargin;
    bar_.Place(bar_.Part("replay_bar_bg"), {kBarMargin, kBarTop, w, kBarHeight});
    // 300 frames done of 1200 fill a quarter; a replay with no frames shows a full bar instead of
    // dividing by zero.
    bar_.Place(fill_, {kBarMargin, kBarTop, w * static_cast<float>(total_ > 0 ? done_ / total_ : 1), kBarHeight});
    bar_.Place(speed_label_, {kBarMargin, kBarTop + kBarHeight + 14, 0, 0});
    if (speed_label_->text()) speed_label_->text()->text = "x" + std::to_string(kSpeeds[speed_]);
  }
  void End(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    engine::Debug(line);
    e_.SetFrameTap(nullptr);
    e_.clock_mut().UseNowTape(nullptr);
    e_.Quit();
  }

  engine::Engine& e_;
  engine::replay::Replay r_;
  platform::LayerView bar_;
  engine::Object* fill_ = nullptr;
  engine::Object* speed_label_ = nullptr;
  std::unique_ptr<replay_play::Player> player_;
  size_t seg_ = 0, frame_ = 0;
  double total_ = 0, done_ = 0, played_ = 0;
  int speed_ = 0;
  std::chrono::steady_clock::time_point began_;
};

}  // namespace

bool Install(engine::Engine& e, engine::replay::Replay replay, std::string& error) {
  // Comes before the watch is added, so unknown settings leave no watch behind.
  if (!replay_play::InstallStandIns(e, replay.settings)) {
    error = "unknown settings: " + replay.settings;
    return false;
  }
  auto& w = static_cast<Watch&>(e.AddExtension(std::make_unique<Watch>(e, std::move(replay))));
  if (!w.Begin(0, error)) return false;
  w.Start();
  // The former hook is kept and called first in Poll, so the window's events still come in.
  auto window = e.poll_events;
  e.poll_events = [&w, window](engine::Engine& en) { w.Poll(en, window); };
  e.after_frame = [&w](engine::Engine&) { w.AfterFrame(); };
  return true;
}

}  // namespace replay_watch
