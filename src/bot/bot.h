#pragma once
// The player bot of `--autoplay N [--seed S]`: it plays N throws through the same input
// as a player's finger. It presses the ball where it lies, drags (mostly aimed at the hoop,
// sometimes wild) and lets go, waits for the next ball, answers what pops up (the
// extra-life offer, the earned-life message, a full-screen ad, the free-points offers) as
// a seeded player would, pauses now and then and resumes, presses pause while the
// extra-life offer is up (which the game refuses), starts a new game after a game over and
// now and then looks in on a shop or the upgrades screen on the way. It logs a line per throw and a summary, and checks
// the game's books after every frame and every save (books.h); a broken rule is an "error: bot: " line.
//
// It is an engine extension: it steps after the routines, sees the frame's outcome and
// queues its input for the next frame, as the window's events are queued.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "bot/aim.h"
#include "bot/books.h"
#include "engine/engine.h"

namespace engine {
class Object;
}

namespace bot {

struct Settings {
  long throws = 0;
  uint32_t seed = 1;
};

// What the run's end reads: the rules broken.
struct Report {
  long errors = 0;
};

class Bot : public engine::Extension {
 public:
  // Makes the bot and hands it to the engine, which keeps it for the run.
  static Bot& Install(engine::Engine& engine, Settings settings, Report& report);
  Bot(engine::Engine& engine, Settings settings, Report& report);
  ~Bot() override;

  void Step() override;

 private:
  // A throw on its way: the ball, the frame it left, what it has scored so far.
  struct Flight {
    std::string ball;
    int64_t frame = 0;
    double thrown_at = 0;
    int life_before = 0;
    int points = 0;
    std::string kind;
    bool confirmed = false;  // the ball took the throw
  };
  // A press by the bot's finger: at `at`, held for the moves, let go at the end.
  struct Drag {
    std::vector<engine::Vec2> path;  // first the press, last the release
    size_t next = 0;
  };
  // A tap it means to make once its reaction time is over.
  struct Intent {
    std::string name;
    bool in_layer = false;
    bool back_key = false;
    double at = 0;
  };

  void Problem(const std::string& what);
  void CheckLives();
  // The extra-life offer owns the screen: no pause menu opens under it.
  void CheckOfferOwnsScreen(engine::Scene& s);
  // Now and then a press on the pause button while the offer is up (one chance for each
  // of its dialogs and its overlay).
  bool PauseOverOffer(engine::Scene& s);
  void WatchFlight();
  bool FlightSettled(engine::Scene& s) const;
  void Settle();
  void Finish();

  // What a player does next, by what is on the screen.
  void Decide(engine::Scene& s);
  void DecideInGame(engine::Scene& s);
  void DecideInShop(engine::Scene& s);
  void AnswerAlert(engine::Object& alert);
  void AnswerFullScreenAd();
  void PlanThrow(engine::Scene& s);
  void Plan(const std::string& name, double reaction, bool in_layer = false);
  void PlanBackKey(double reaction);
  void Act();
  void Press(engine::Vec2 at, engine::PointerAction action);

  double Now() const;
  double Reaction() { return dice_.Uniform(0.15, 0.7); }
  bool Tappable(engine::Object& o, engine::Vec2& at) const;

  engine::Engine& engine_;
  Settings settings_;
  Report& report_;
  Dice dice_;
  Launch launch_;
  Books books_;
  // What the read-back of each save found, from the file writer's thread.
  std::mutex save_problems_mutex_;
  std::vector<std::string> save_problems_;
  bool opened_ = false;
  bool finished_ = false;
  std::chrono::steady_clock::time_point wall_start_;

  Flight flight_;
  bool in_flight_ = false;
  Drag drag_;
  bool dragging_ = false;
  Intent intent_;
  bool intending_ = false;
  double quiet_until_ = 0;  // a moment after a tap for the game to answer it
  double progress_at_ = 0;  // when the bot last got anything done
  std::string trip_;        // the shop a trip after this game over goes to
  bool looked_in_shop_ = false;
  int last_mode_ = 0;
  int score_seen_ = 0;  // the score when the bot last looked at the flight
  bool lives_reported_ = false;
  std::string offer_shown_;  // what of the offer had its chance of a pause press
  bool menu_under_offer_reported_ = false;

  // The run's figures.
  long thrown_ = 0, missed_ = 0, games_over_ = 0, best_score_ = 0, points_ = 0, visits_ = 0;
  long offers_yes_ = 0, offers_no_ = 0, ads_closed_ = 0, pauses_ = 0, pauses_over_offer_ = 0;
  std::vector<std::pair<std::string, long>> baskets_;  // by kind, in order of first
};

}  // namespace bot
