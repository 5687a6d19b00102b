#include "bot/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>

#include <unistd.h>

#include "engine/camera.h"
#include "engine/components.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "game/ball_script.h"
#include "game/life_twin.h"
#include "shops/shop.h"
#include "state/ad_results.h"
#include "state/exchange.h"
#include "state/play_flags.h"
#include "state/play_handoffs.h"
#include "state/save_game.h"

namespace bot {

namespace {

// Game seconds with nothing to do before the bot calls the game stuck, and the longest a
// throw may take to come to its outcome.
constexpr double kStallSeconds = 90;
constexpr double kLongestFlight = 60;
// A moment after each tap for the game to answer it before the bot looks again.
constexpr double kAfterTap = 0.3;
// Of the throws, this many are aimed at the hoop; the others go anywhere.
constexpr double kAimed = 0.7;
// After a game over, the chance of a look into a shop before the next game.
constexpr double kShopTrip = 0.15;
// The screens a trip may go to, by the main menu's buttons.
constexpr const char* kShopButtons[] = {"balls_button", "playfield_button", "borders_button", "upgrades_button"};
// The chance of a pause before a throw (resumed from the menu), and of a press on the
// pause button while the extra-life offer is up, which the game must refuse.
constexpr double kPause = 0.03;
constexpr double kPauseOverOffer = 0.3;
constexpr const char* kAdCloseButtons[] = {"house_video_close", "house_interstitial_close"};

// The buy buttons of the upgrades screen, "extra1_button" to "extra5_button".
bool UpgradeButton(const std::string& name) {
  return name.size() == 13 && name.rfind("extra", 0) == 0 && name[5] >= '1' && name[5] <= '5' &&
         name.compare(6, 7, "_button") == 0;
}

bool Visible(const engine::Object* o) {
  if (!o) return false;
  engine::Vec3 s = o->lossyScale();
  return s.x != 0 && s.y != 0;
}

std::string TextOf(engine::Scene& s, const std::string& name) {
  engine::Object* o = s.Find(name);
  return o && o->text() ? o->text()->text : "";
}

// The process's resident memory, from the system (0 where it does not say).
double ResidentMiB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const bool read = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
  std::fclose(f);
  return read ? resident * (sysconf(_SC_PAGESIZE) / 1024.0) / 1024.0 : 0;
}

std::string CurrentBallName() { return Exchange::counter == 0 ? "ball" : "ball" + std::to_string(Exchange::counter); }

// What a basket was, by how it went in.
std::string KindOf(const std::string& ball) {
  const bool rim = play::Main::ring == ball, three = play::ScoresScript::points_collider == ball;
  if (rim) return three ? "three" : "basket";
  return three ? "swish three" : "swish";
}

}  // namespace

Bot& Bot::Install(engine::Engine& engine, Settings settings, Report& report) {
  return static_cast<Bot&>(engine.AddExtension(std::make_unique<Bot>(engine, settings, report)));
}

Bot::Bot(engine::Engine& engine, Settings settings, Report& report)
    : engine_(engine), settings_(settings), report_(report), dice_(settings.seed) {
  save_file::OnSaved([this](const std::string& path, const PlayerData& saved) {
    std::vector<std::string> problems;
    Books::CheckSave(path, saved, problems);
    std::lock_guard<std::mutex> lock(save_problems_mutex_);
    save_problems_.insert(save_problems_.end(), problems.begin(), problems.end());
  });
}

Bot::~Bot() {
  save_file::OnSaved({});
  // The last save, at the quit, comes after the last frame.
  for (const std::string& p : std::vector<std::string>(std::move(save_problems_))) Problem(p);
  if (!finished_) {
    engine::Debug("bot: the run ended after " + std::to_string(thrown_) + " of " + std::to_string(settings_.throws) +
                  " throws");
    Finish();
  }
}

double Bot::Now() const { return engine_.clock().Time(); }

void Bot::Problem(const std::string& what) {
  ++report_.errors;
  engine::ReportError("error: bot: " + what);
}

void Bot::Step() {
  if (finished_) return;
  if (!opened_) {
    opened_ = true;
    books_.Open();
    wall_start_ = std::chrono::steady_clock::now();
    progress_at_ = Now();
  }
  std::vector<std::string> problems;
  books_.Frame(problems);
  {
    std::lock_guard<std::mutex> lock(save_problems_mutex_);
    problems.insert(problems.end(), save_problems_.begin(), save_problems_.end());
    save_problems_.clear();
  }
  for (const std::string& p : problems) Problem(p);

  engine::Scene* s = engine_.scene();
  if (!s) return;
  if (s->name() == "Game") {
    if (Exchange::GameMode == 2 && last_mode_ != 2) ++games_over_;
    last_mode_ = Exchange::GameMode;
    CheckLives();
    CheckOfferOwnsScreen(*s);
    if (in_flight_) WatchFlight();
    if (finished_) return;
  }
  if (Now() - progress_at_ > kStallSeconds) {
    Problem("nothing to do for " + std::to_string(static_cast<int>(kStallSeconds)) + " s on " + s->name() +
            " after throw " + std::to_string(thrown_));
    Finish();
    return;
  }
  if (dragging_) {
    const engine::Vec2 at = drag_.path[drag_.next];
    const bool last = ++drag_.next == drag_.path.size();
    Press(at, last ? engine::PointerAction::Up : engine::PointerAction::Move);
    if (last) {
      dragging_ = false;
      flight_.frame = engine_.clock().FrameCount();
      flight_.thrown_at = Now();
    }
    return;
  }
  if (intending_) {
    Act();
    return;
  }
  if (Now() < quiet_until_) return;
  Decide(*s);
}

void Bot::CheckLives() {
  if (Exchange::GameMode == 2 || Exchange::life >= 0) {
    lives_reported_ = false;
    return;
  }
  // At -1 the last life is on offer: its dialog, its video or the life it earned is on the way.
  engine::Scene& s = *engine_.scene();
  const bool offer = play::LifeTwin::dialog_owner != 0 || ad_results::GroundScript::ads_result != 0 ||
                     ad_results::WallScript::ads_result != 0 || Visible(s.Find("loading_ads")) ||
                     engine_.SceneCovered();
  if ((Exchange::life < -1 || !offer) && !lives_reported_) {
    lives_reported_ = true;
    Problem("lives at " + std::to_string(Exchange::life) + " in a running game" +
            (offer ? "" : " with no extra life on offer"));
  }
}

void Bot::CheckOfferOwnsScreen(engine::Scene& s) {
  if (!LifeTwin::OfferOnScreen()) {
    offer_shown_.clear();
    menu_under_offer_reported_ = false;
    return;
  }
  if ((Exchange::GameMode == 1 || Visible(s.Find("pause_menu"))) && !menu_under_offer_reported_) {
    menu_under_offer_reported_ = true;
    Problem("the pause menu is open under the extra-life offer");
  }
}

bool Bot::PauseOverOffer(engine::Scene& s) {
  if (s.name() != "Game" || !LifeTwin::OfferOnScreen()) return false;
  // One chance for each thing the offer shows: the offer, the overlay, a message.
  const std::string shown = Visible(s.Find("loading_ads")) ? "overlay" : TextOf(s, "alert_description_text");
  if (shown == offer_shown_) return false;
  offer_shown_ = shown;
  if (!dice_.Chance(kPauseOverOffer)) return false;
  ++pauses_over_offer_;
  engine::Debug("bot: presses pause over the extra-life offer");
  Plan("pause_button_game", Reaction());
  return true;
}

void Bot::WatchFlight() {
  engine::Scene& s = *engine_.scene();
  if (!flight_.confirmed) {
    if (dragging_ || engine_.clock().FrameCount() <= flight_.frame) return;
    engine::Object* ball = s.Find(flight_.ball);
    const BallScript* script = ball ? ball->GetBehaviour<BallScript>() : nullptr;
    if (!script || !script->isClicked) {
      // The finger missed it, or the game did not take the throw: no throw, try again.
      in_flight_ = false;
      return;
    }
    flight_.confirmed = true;
    ++thrown_;
  }
  if (Exchange::current_score > score_seen_) {
    flight_.points += Exchange::current_score - score_seen_;
    flight_.kind = KindOf(flight_.ball);
  }
  score_seen_ = Exchange::current_score;
  if (FlightSettled(s)) {
    Settle();
  } else if (Now() - flight_.thrown_at > kLongestFlight) {
    Problem("throw " + std::to_string(thrown_) + " (" + flight_.ball + ") has no outcome after " +
            std::to_string(static_cast<int>(kLongestFlight)) + " s");
    Finish();
  }
}

bool Bot::FlightSettled(engine::Scene& s) const {
  if (Exchange::GameMode == 2) return true;
  engine::Object* ball = s.Find(flight_.ball);
  const BallScript* script = ball ? ball->GetBehaviour<BallScript>() : nullptr;
  if (script && script->first_bouncy) return false;  // not back on the ground yet
  // A lost last life settles with its offer: the game goes on or ends.
  return !engine_.SceneCovered() && !Visible(s.Find("alert")) && !Visible(s.Find("loading_ads")) &&
         ad_results::GroundScript::ads_result == 0 && ad_results::WallScript::ads_result == 0 && Exchange::life >= 0;
}

void Bot::Settle() {
  in_flight_ = false;
  progress_at_ = Now();
  const bool over = Exchange::GameMode == 2;
  std::string result = flight_.kind;
  if (flight_.points == 0) {
    ++missed_;
    result = play::GameScript::ads_mode == 1 ? "wall miss" : "miss";
    if (Exchange::ghost && Exchange::life >= flight_.life_before) result += " (ghost)";
  } else {
    auto kind = std::find_if(baskets_.begin(), baskets_.end(), [&](auto& k) { return k.first == result; });
    if (kind == baskets_.end()) baskets_.push_back({result, 1});
    else ++kind->second;
  }
  points_ += flight_.points;
  best_score_ = std::max<long>(best_score_, Exchange::current_score);
  engine::Debug("bot: throw " + std::to_string(thrown_) + " " + flight_.ball + " (frame " +
                std::to_string(flight_.frame) + "): " + result + " +" + std::to_string(flight_.points) + ", lives " +
                std::to_string(Exchange::life) + ", score " + std::to_string(Exchange::current_score) +
                (over ? ", game over" : ""));
  if (!over && Exchange::life < 0)
    Problem("throw " + std::to_string(thrown_) + " left the game running at " + std::to_string(Exchange::life) +
            " lives");
  if (thrown_ >= settings_.throws) Finish();
}

void Bot::Finish() {
  if (finished_) return;
  finished_ = true;
  std::string kinds;
  long baskets = 0;
  for (auto& [kind, n] : baskets_) {
    kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    baskets += n;
  }
  const long games = games_over_ + (Exchange::GameMode == 2 ? 0 : 1);
  const std::vector<std::string> lines = {
      "bot: summary: " + std::to_string(thrown_) + " throws in " + std::to_string(games) + " games (" +
          std::to_string(games_over_) + " over), seed " + std::to_string(settings_.seed),
      "bot: " + std::to_string(baskets) + " baskets (" + (kinds.empty() ? "none" : kinds) + "), " +
          std::to_string(missed_) + " misses, best score " + std::to_string(best_score_),
      "bot: points earned " + std::to_string(books_.earned()) + ", free points " + std::to_string(books_.granted()) +
          " (" + std::to_string(books_.grants()) + " grants), spent " + std::to_string(books_.spent()) + " pt; pt " +
          std::to_string(Exchange::pt) + " at the end, total_points " + std::to_string(Exchange::total_points),
      "bot: offers answered yes " + std::to_string(offers_yes_) + ", no " + std::to_string(offers_no_) +
          "; full-screen ads closed early " + std::to_string(ads_closed_) + "; shop visits " + std::to_string(visits_) +
          "; pauses " + std::to_string(pauses_) + ", presses of pause over the offer " +
          std::to_string(pauses_over_offer_) + "; rules broken " + std::to_string(report_.errors),
  };
  for (const std::string& line : lines) {
    engine::Debug(line);
    std::cout << line << "\n";
  }
  // Wall-clock figures go to the standard output alone: the log stays the same run after run.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
  std::printf("bot: wall time %.2f s, %.3f ms a throw\n", wall, thrown_ ? 1000 * wall / thrown_ : 0.0);
  // What the process holds now, beside its peak (which a shop's pictures make).
  if (double resident = ResidentMiB(); resident > 0)
    std::printf("bot: resident memory at the end %.1f MiB\n", resident);
  std::fflush(stdout);
  engine_.Quit();
}

bool Bot::Tappable(engine::Object& o, engine::Vec2& at) const {
  std::string why;
  return engine_.TapPoint(o, at, why) && engine_.ObjectAt(at) == &o;
}

void Bot::Press(engine::Vec2 at, engine::PointerAction action) {
  engine::InputEvent e;
  e.action = action;
  e.screen = at;
  engine_.QueueInput(e);
}

void Bot::Plan(const std::string& name, double reaction, bool in_layer) {
  intent_ = Intent{name, in_layer, false, Now() + reaction};
  intending_ = true;
}

void Bot::PlanBackKey(double reaction) {
  intent_ = Intent{"", false, true, Now() + reaction};
  intending_ = true;
}

void Bot::Act() {
  engine::Scene& s = intent_.in_layer ? engine_.layer() : *engine_.scene();
  engine::Object* target = intent_.name.empty() ? nullptr : s.Find(intent_.name);
  // What it meant to press went away meanwhile (an ad that closed itself): think again.
  if (!intent_.back_key && (!target || (intent_.in_layer && !engine_.SceneCovered()))) {
    intending_ = false;
    return;
  }
  if (Now() < intent_.at) return;
  intending_ = false;
  quiet_until_ = Now() + kAfterTap;
  progress_at_ = Now();
  if (intent_.back_key) {
    engine::InputEvent key;
    key.kind = engine::InputEvent::Kind::Key;
    key.key = engine::Key::Escape;
    engine_.QueueInput(key);
    return;
  }
  if (intent_.name == CurrentBallName() && !intent_.in_layer) {
    PlanThrow(s);
    return;
  }
  engine::Vec2 at;
  if (!Tappable(*target, at)) return;
  if (intent_.in_layer) ++ads_closed_;
  Press(at, engine::PointerAction::Down);
  Press(at, engine::PointerAction::Up);
}

void Bot::Decide(engine::Scene& s) {
  if (engine_.SceneCovered()) {
    AnswerFullScreenAd();
    return;
  }
  if (PauseOverOffer(s)) return;
  if (engine::Object* alert = s.Find("alert"); Visible(alert)) {
    AnswerAlert(*alert);
    return;
  }
  // The loading overlay and the loading bar are waited out.
  if (Visible(s.Find("loading_ads")) || Visible(s.Find("loading_bar"))) return;
  const std::string& name = s.name();
  if (name == "Game") {
    DecideInGame(s);
  } else if (name == "Main_Menu") {
    if (!trip_.empty()) {
      Plan(trip_, Reaction());
      trip_.clear();
      looked_in_shop_ = false;
    } else {
      Plan("play_button", Reaction());
    }
  } else if (name == "Balls_Shop" || name == "Playfield_Shop" || name == "Border_Shop" || name == "Upgrades") {
    DecideInShop(s);
  } else {
    PlanBackKey(Reaction());
  }
}

void Bot::DecideInGame(engine::Scene& s) {
  if (Exchange::GameMode == 2) {
    if (!Visible(s.Find("pause_menu"))) return;
    // The player takes in the final score first.
    const double reading = dice_.Uniform(1, 2.5);
    if (dice_.Chance(kShopTrip)) {
      trip_ = kShopButtons[dice_.Pick(static_cast<int>(std::size(kShopButtons)))];
      Plan("home_buttonp", reading);
    } else {
      Plan("resume_buttonp", reading);  // "NEW GAME"
    }
    return;
  }
  if (Exchange::GameMode == 1) {
    Plan("resume_buttonp", Reaction());
    return;
  }
  if (in_flight_) return;
  engine::Object* ball = s.Find(CurrentBallName());
  const BallScript* script = ball ? ball->GetBehaviour<BallScript>() : nullptr;
  if (!script || script->isClicked || !ball->rigidbody() || !ball->rigidbody()->isKinematic() ||
      ad_results::GroundScript::ads_result != 0 || ad_results::WallScript::ads_result != 0)
    return;
  if (dice_.Chance(kPause)) {
    ++pauses_;
    Plan("pause_button_game", Reaction());
    return;
  }
  Plan(ball->name(), Reaction());
}

void Bot::DecideInShop(engine::Scene& s) {
  if (looked_in_shop_) {
    PlanBackKey(dice_.Uniform(0.5, 1.5));
    return;
  }
  looked_in_shop_ = true;
  ++visits_;
  engine::Debug("bot: looks in " + s.name() + " (frame " + std::to_string(engine_.clock().FrameCount()) + ") with " +
                std::to_string(Exchange::pt) + " pt");
  if (!dice_.Chance(0.6)) return;
  // An item it can see: bought if the balance covers it, put in use if owned, else the
  // free-points offer; on the upgrades screen a row's next step, or the offer.
  const bool upgrades = s.name() == "Upgrades";
  std::vector<engine::Object*> items;
  engine::Vec2 at;
  for (engine::Object* o : s.objects())
    if ((upgrades ? UpgradeButton(o->name()) : ItemNumber(o->name(), 2, 99) != 0) && Tappable(*o, at))
      items.push_back(o);
  if (items.empty()) return;
  Plan(items[dice_.Pick(static_cast<int>(items.size()))]->name(), dice_.Uniform(0.5, 1.5));
}

void Bot::AnswerAlert(engine::Object& alert) {
  engine::Object *yes = nullptr, *no = nullptr;
  for (engine::Object* b : alert.children()) {
    if (!Visible(b) || b->colliders().empty()) continue;
    if (b->name().rfind("button_yes", 0) == 0) yes = b;
    else if (b->name().rfind("button_no", 0) == 0) no = b;
  }
  if (!yes && !no) return;
  const std::string title = TextOf(alert.scene(), "alert_text_title");
  engine::Object* pick = no;
  if (yes && no) {
    const bool take = dice_.Chance(0.6);
    pick = take ? yes : no;
    ++(take ? offers_yes_ : offers_no_);
    engine::Debug(std::string("bot: answers \"") + title + "\": " + (take ? "yes" : "no"));
  } else if (!no) {
    pick = yes;
  }
  Plan(pick->name(), dice_.Uniform(0.3, 1.5));
}

void Bot::AnswerFullScreenAd() {
  for (const char* name : kAdCloseButtons)
    if (engine::Object* close = engine_.layer().Find(name); Visible(close)) {
      // Some players close it as soon as they can, some watch it to the end.
      Plan(name, dice_.Chance(0.5) ? dice_.Uniform(0.5, 12) : 1e9, true);
      return;
    }
}

void Bot::PlanThrow(engine::Scene& s) {
  engine::Object* ball = s.Find(CurrentBallName());
  engine::RigidBody* body = ball ? ball->rigidbody() : nullptr;
  const BallScript* script = ball ? ball->GetBehaviour<BallScript>() : nullptr;
  engine::Vec2 at;
  // Something in front of the ball (a pop-up): it waits for the next look.
  if (!body || !script || !Tappable(*ball, at)) return;
  const engine::Camera& camera = s.camera();
  const float step = static_cast<float>(engine_.options().physics_step);
  launch_.step = step;
  launch_.gravity = -s.physics().gravity().y * body->gravity_scale;
  launch_.speed_per_drag = script->factor * step / (body->mass > 0 ? body->mass : 1);
  const engine::Vec2 from = camera.ScreenToWorldPoint({at.x, at.y, 0}).xy();
  engine::Vec2 drag;
  engine::Object* sensor = s.Find("scores_collider2");
  if (sensor && !sensor->colliders().empty() && dice_.Chance(kAimed)) {
    // Through the upper sensor, from a little above it so that the ball drops in.
    const engine::Vec2 off = sensor->colliders().front().offset();
    const engine::Vec2 goal = sensor->TransformPoint({off.x, off.y, 0}).xy() + engine::Vec2{0, 0.3f};
    drag = DragThrough(ball->position().xy(), goal, static_cast<float>(dice_.Uniform(0.55, 1.3)), launch_);
    drag = {drag.x * static_cast<float>(1 + 0.04 * dice_.Bell()), drag.y * static_cast<float>(1 + 0.04 * dice_.Bell())};
  } else {
    const double angle = dice_.Uniform(0.15, 3.0), speed = dice_.Uniform(4, 22);
    drag = {static_cast<float>(-engine::Cos(angle) * speed) / launch_.speed_per_drag,
            static_cast<float>(-engine::Sin(angle) * speed) / launch_.speed_per_drag};
  }
  engine::Vec3 end = camera.WorldToScreenPoint({from.x + drag.x, from.y + drag.y, 0});
  // The finger stays on the screen.
  const engine::Vec2 to{std::clamp(end.x, 1.0f, engine_.screen_width() - 2.0f),
                        std::clamp(end.y, 1.0f, engine_.screen_height() - 2.0f)};
  const int moves = 4 + dice_.Pick(8);
  drag_ = Drag{};
  for (int i = 1; i <= moves; ++i) {
    const float f = static_cast<float>(i) / moves;
    drag_.path.push_back({at.x + (to.x - at.x) * f, at.y + (to.y - at.y) * f});
  }
  drag_.next = 0;
  dragging_ = true;
  Press(at, engine::PointerAction::Down);
  flight_ = Flight{ball->name(), engine_.clock().FrameCount(), Now(), Exchange::life, 0, "", false};
  in_flight_ = true;
  score_seen_ = Exchange::current_score;
}

}  // namespace bot
