/*
 * Keeps a player's achievements and scores in a file on this machine, answers the game's service
 * calls from them and draws the screens that show them. The store is read once, in the
 * constructor; after that the lists in memory are what counts, and a change to them sends the
 * whole store to the file writer. Reports are taken only while signed in, so Authenticate has to
 * come first. When the file must not be overwritten, store_writable_ goes false and progress lives
 * in memory alone. A change under an open screen marks it stale, and Step rebuilds it.
 */
#include "platform/local_game_services.h"
#include "platform/services_look.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/services.h"
#include "platform/layer_view.h"

namespace platform {

namespace {

using namespace services_look;

// Borrowed, not owned: the constructor sets it, and the destructor clears it.
GameServices* current = nullptr;

// The most ReadStore will read, 1 MiB.
constexpr size_t kMaxStoreBytes = 1 << 20;

constexpr const char* kFrameOn = "texture/badge_frame";
constexpr const char* kFrameOff = "texture/badge_frame_locked";
constexpr const char* kLock = "texture/badge_lock";
constexpr const char* kBarBack = "texture/loading_bar_bg";
constexpr const char* kBarFill = "texture/loading_bar_fill";
constexpr const char* kWatch = "texture/small_button";

// Dates the service takes from its file: from 2000 to the end of 2099. Its clock wrote
// them, so anything else is damage, not a date a player has seen.
constexpr int64_t kEarliestDateMs = 946684800000;  // 2000-01-01
constexpr int64_t kLatestDateMs = 4102444800000;   // 2100-01-01
// A temporary file of a write younger than this may belong to a copy of the game writing
// now; an older one was left by a write that never finished.
constexpr double kStaleTemporarySeconds = 60;

// The end is left out: 4102444800000 itself is refused. So is 0, which is why Load tests for "not
// unlocked" before asking here.
bool SaneDate(int64_t unix_ms) { return unix_ms >= kEarliestDateMs && unix_ms < kLatestDateMs; }

// False when the damaged file stays where it is.
bool KeepAside(const std::string& path) {
  std::string aside, error;
  if (engine::KeepDamagedFileAside(path, aside, error)) {
    engine::Debug("game services: the damaged file is kept as " + aside);
    return true;
  }
  // The false returned after this makes Damaged turn writing off, so the only copy of the file
  // survives the run.
  engine::ReportError("game services: cannot keep the damaged " + path + " aside: " + error +
                      "; nothing is written over it this run");
  return false;
}

// Writes killed midway in earlier runs left their temporary files beside the store.
void RemoveStaleStoreTemporaries(const std::string& path) {
  if (int stale = engine::RemoveStaleTemporaries(path, kStaleTemporarySeconds))
    engine::Debug("game services: removed " + std::to_string(stale) + " temporary files of unfinished writes of " +
                  path);
}

std::string Date(int64_t unix_ms, bool italian) {
  return engine::DateTime::FromUnixMs(unix_ms).Format(italian ? "dd/MM/yyyy HH:mm" : "yyyy-MM-dd HH:mm");
}

}  // namespace

GameServices* game_services() { return current; }
void SetGameServices(GameServices* s) { current = s; }

// The engine takes ownership, so the reference is good for as long as the engine keeps the
// extension.
LocalGameServices& LocalGameServices::Install(engine::Engine& engine, LocalGameServicesSettings settings) {
  auto s = std::make_unique<LocalGameServices>(engine, std::move(settings));
  return static_cast<LocalGameServices&>(engine.AddExtension(std::move(s)));
}

LocalGameServices::LocalGameServices(engine::Engine& engine, LocalGameServicesSettings settings)
    : ServicesScreens(engine), settings_(std::move(settings)) {
  // Loaded before it is registered, so whoever finds the service through game_services() sees the
  // stored progress.
  Load();
  SetGameServices(this);
}

LocalGameServices::~LocalGameServices() {
  view_.reset();
  toast_.reset();
  // Only its own registration is taken back; services set later in its place stay.
  if (current == this) SetGameServices(nullptr);
}

// -- the store -----------------------------------------------------------------------------

bool LocalGameServices::ReadStore(std::vector<uint8_t>& bytes) {
  // True only when there are bytes to parse. With no file yet it returns false and leaves
  // store_writable_ alone, so the first change can create the store.
  const std::string& path = settings_.store_path;
  if (path.empty()) return false;
  // Only the owner of the data folder clears temporary files, since another copy's may be in use.
  if (engine::services().OwnsDataFolder()) {
    RemoveStaleStoreTemporaries(path);
  } else {
    // Another copy of the game keeps this store: read it, write nothing over it.
    store_writable_ = false;
  }
  std::string why;
  engine::FileState state = engine::ProbeFile(path, &why);
  if (state == engine::FileState::kMissing) return false;
  // Starts as the milder kind, so the file counts as damaged only when the reader says something
  // else went wrong.
  engine::ReadFailure failure = engine::ReadFailure::kUnreadable;
  if (state == engine::FileState::kUnknown || !engine::ReadAllBytes(path, kMaxStoreBytes, bytes, why, &failure)) {
    if (state == engine::FileState::kUnknown || failure == engine::ReadFailure::kUnreadable) {
      // Not damaged, only out of reach: leave it be and keep this run's progress in memory.
      engine::ReportError("game services: cannot read " + path + " (" + why + "); nothing is written over it this run");
      store_writable_ = false;
    } else {
      Damaged(why);
    }
    return false;
  }
  return true;
}

// Two levels of damage: a file that is not the expected JSON is given up whole and both lists stay
// empty, while a bad entry in a good file is dropped alone.
void LocalGameServices::Load() {
  std::vector<uint8_t> bytes;
  if (!ReadStore(bytes)) return;
  const std::string& path = settings_.store_path;
  // The last argument turns exceptions off; a parse error comes back as a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded()) return Damaged("not JSON");
  // The order matters: contains needs an object, and operator[] on a missing key would add a null
  // to j.
  if (!j.is_object() || !j.contains("achievements") || !j["achievements"].is_object() || !j.contains("leaderboards") ||
      !j["leaderboards"].is_object())
    return Damaged("no \"achievements\" and \"leaderboards\" objects");
  // One entry the service would not have written goes, and the rest stays.
  int dropped = 0;
  // Logs each dropped entry and counts it, so the player gets one error with the total rather than
  // one for each.
  auto drop = [&](const std::string& what) {
    engine::Debug("game services: " + path + ": dropped " + what);
    ++dropped;
  };
  std::vector<std::pair<std::string, Kept>> kept;
  for (auto& [id, a] : j["achievements"].items()) {
    Kept k;
    // at() throws when the field is missing or the entry is no object, and get() throws on a wrong
    // type; both cost this entry only.
    try {
      k.percent = a.at("percent").get<double>();
      k.unlocked_ms = a.at("unlocked").get<int64_t>();
    } catch (const nlohmann::json::exception& e) {
      drop("achievement " + id + " (" + e.what() + ")");
      continue;
    }
    if (!std::isfinite(k.percent) || k.percent < 0 || k.percent > 100) {
      drop("achievement " + id + " (progress " + a.at("percent").dump() + " is not 0 to 100)");
      continue;
    }
    // 0 stands for not unlocked yet and is a valid value here.
    if (k.unlocked_ms != 0 && !SaneDate(k.unlocked_ms)) {
      drop("achievement " + id + " (unlocked at " + std::to_string(k.unlocked_ms) + ", no date of this service)");
      continue;
    }
    kept.push_back({id, k});
  }
  std::vector<Board> boards;
  for (auto& [id, list] : j["leaderboards"].items()) {
    if (!list.is_array()) {
      drop("leaderboard " + id + " (not a list of scores)");
      continue;
    }
    // A board stays even if its scores are all dropped, and so does one whose id is not the
    // current leaderboard_id; Write puts them back in the file.
    Board b{id, {}};
    for (auto& entry : list) {
      Score score;
      try {
        score = {entry.at("score").get<int64_t>(), entry.at("date").get<int64_t>()};
      } catch (const nlohmann::json::exception& e) {
        drop("a score of " + id + " (" + e.what() + ")");
        continue;
      }
      const std::string what =
          "the score " + std::to_string(score.score) + " of " + id + " dated " + std::to_string(score.unix_ms);
      // The same range ReportScore accepts, so a score the service took passes here unless
      // highest_score has been lowered since.
      if (score.score < 0 || score.score > settings_.highest_score) drop(what + " (not a score of the game)");
      else if (!SaneDate(score.unix_ms)) drop(what + " (no date of this service)");
      else b.scores.push_back(score);
    }
    // Runs after the bad entries are out, so none of them can push a good score off the end of the
    // list.
    KeepAsTheServiceDoes(b, drop);
    boards.push_back(std::move(b));
  }
  if (dropped)
    engine::ReportError("game services: " + path + ": " + std::to_string(dropped) +
                        (dropped == 1 ? " entry" : " entries") + " the service cannot take dropped (see the log)");
  // Replaced only at the end, once everything has been read. Nothing is written here: dropped
  // entries stay in the file until the next change replaces it.
  kept_ = std::move(kept);
  boards_ = std::move(boards);
}

// Brings a board read from the file back to the rules ReportScore keeps: best first, each score
// once, no more than scores_kept. With scores_kept 2, the scores 50 (later), 80, 50 (earlier), 30
// sort to 80, 50 (earlier), 50 (later), 30; the repeat goes, then 30, leaving 80 and 50 with its
// earlier date.
void LocalGameServices::KeepAsTheServiceDoes(Board& b, const Drop& drop) const {
  const std::string& id = b.id;
  // Equal scores are ordered by date, so the earliest comes first and is the one the next pass
  // keeps.
  std::stable_sort(b.scores.begin(), b.scores.end(), [](const Score& x, const Score& y) {
    return x.score != y.score ? x.score > y.score : x.unix_ms < y.unix_ms;
  });
  std::vector<Score> once;
  for (const Score& score : b.scores) {
    if (once.empty() || once.back().score != score.score) once.push_back(score);
    else
      drop("the score " + std::to_string(score.score) + " of " + id + " dated " + std::to_string(score.unix_ms) +
           " (a repeat)");
  }
  b.scores = std::move(once);
  // Names what is about to be cut; a list within the limit does not enter the loop.
  for (size_t i = settings_.scores_kept; i < b.scores.size(); ++i)
    drop("the score " + std::to_string(b.scores[i].score) + " of " + id + " (beyond the best " +
         std::to_string(settings_.scores_kept) + ")");
  if (b.scores.size() > settings_.scores_kept) b.scores.resize(settings_.scores_kept);
}

// Moving the file aside frees its path for a new store. If it cannot be moved, writing stops for
// this run.
void LocalGameServices::Damaged(const std::string& what) {
  const std::string& path = settings_.store_path;
  engine::ReportError("game services: " + path + " is damaged (" + what + "); starting without it");
  // Until it is out of the way, the player or support may still want it.
  if (!KeepAside(path)) store_writable_ = false;
}

// Writes the whole store from memory in the shape Load expects, so a field renamed here must be
// renamed there too. Without a path, or with writing turned off, it does nothing.
void LocalGameServices::Write() {
  if (settings_.store_path.empty() || !store_writable_) return;
  nlohmann::json j;
  // Made an object even when empty: Load takes a file without both objects for a damaged one.
  j["achievements"] = nlohmann::json::object();
  for (auto& [id, k] : kept_) j["achievements"][id] = {{"percent", k.percent}, {"unlocked", k.unlocked_ms}};
  j["leaderboards"] = nlohmann::json::object();
  for (auto& b : boards_) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& s : b.scores) list.push_back({{"score", s.score}, {"date", s.unix_ms}});
    j["leaderboards"][b.id] = list;
  }
  std::string text = j.dump(1) + "\n";
  // Written on the file writer's thread, as the save is: no frame waits on the disk.
  engine::file_writer().Replace(settings_.store_path, std::vector<uint8_t>(text.begin(), text.end()),
                                engine::Durability::kFlushToDisk,
                                [path = settings_.store_path, failed = write_failed_](const std::string& error) {
                                  // The callback holds its own copy of the path and of the flag's
                                  // pointer rather than this, so it does not touch the service
                                  // from the writer's thread. A success clears the flag, so the
                                  // first failure after a good write is an error again.
                                  if (error.empty()) {
                                    *failed = false;
                                    return;
                                  }
                                  // A full disk fails every write until space is made: said once, then only logged.
                                  const std::string line = "game services: cannot write " + path + ": " + error +
                                                           "; this run's progress is kept in memory";
                                  // exchange gives back the old value: false on the first failure,
                                  // which is reported, and true on those that follow.
                                  if (failed->exchange(true)) engine::Debug(line);
                                  else engine::ReportError(line);
                                });
}

// Marks the screen instead of rebuilding it at once, so several reports in one frame cost a single
// rebuild in Step.
void LocalGameServices::Changed() {
  Write();
  // An open screen shows what the service holds: the reports of the press that opened it
  // land a frame or two after it.
  screen_stale_ = screen_ != Screen::kNone;
}

// Goes by the unlock date and not by the percentage; an id never reported counts as locked.
bool LocalGameServices::unlocked(const std::string& id) const {
  for (auto& [k, v] : kept_)
    if (k == id) return v.unlocked_ms != 0;
  return false;
}

double LocalGameServices::progress(const std::string& id) const {
  for (auto& [k, v] : kept_)
    if (k == id) return v.percent;
  return 0;
}

// Returns a copy, best score first, and an empty list for a board that has none.
std::vector<LocalGameServices::Score> LocalGameServices::scores(const std::string& id) const {
  for (auto& b : boards_)
    if (b.id == id) return b.scores;
  return {};
}

// Asks the settings, not kept_, which may also hold ids read from the file that the game no longer
// lists.
bool LocalGameServices::Known(const std::string& id) const {
  return std::any_of(settings_.achievements.begin(), settings_.achievements.end(),
                     [&](const AchievementInfo& a) { return a.id == id; });
}

// -- the calls -----------------------------------------------------------------------------

void LocalGameServices::Initialize(const ClientConfiguration&) { initialized_ = true; }

void LocalGameServices::Activate() { activated_ = true; }

void LocalGameServices::Authenticate(Done done) {
  // The setting alone decides, and it is read at each call: a later failed sign-in also ends an
  // earlier one.
  signed_in_ = settings_.sign_in_succeeds;
  Answer(std::move(done), signed_in_);
}

void LocalGameServices::ReportProgress(const std::string& id, double percent, Done done) {
  // NaN must go before the clamp, which would let it through. An infinite value is refused too,
  // not taken as 100.
  if (!signed_in_ || !Known(id) || !std::isfinite(percent)) {
    Answer(std::move(done), false);
    return;
  }
  // 140 counts as 100 and -5 as 0.
  percent = std::clamp(percent, 0.0, 100.0);
  auto it = std::find_if(kept_.begin(), kept_.end(), [&](auto& p) { return p.first == id; });
  if (it == kept_.end()) {
    kept_.push_back({id, {}});
    // push_back may have moved the list, so the iterator is taken afresh.
    it = kept_.end() - 1;
  }
  Kept& k = it->second;
  bool changed = false;
  // Progress only grows, and an unlocked achievement stays unlocked.
  if (percent > k.percent) {
    k.percent = percent;
    changed = true;
  }
  // Apart from the growth test on purpose of the result: an entry read from the file at 100 with
  // no date gets its date at the next accepted report, whatever percentage that brings.
  if (k.percent >= 100 && k.unlocked_ms == 0) {
    k.unlocked_ms = engine_.clock().PlatformNow().UnixMs();
    changed = true;
  }
  if (changed) Changed();
  // A report that changes nothing still succeeds: 40 after 60 leaves 60, writes nothing and
  // answers true.
  Answer(std::move(done), true);
}

void LocalGameServices::ReportScore(int64_t score, const std::string& id, Done done) {
  // Only the configured board takes reports, and only scores from 0 to highest_score; others are
  // answered with false and leave the lists as they were.
  if (!signed_in_ || id != settings_.leaderboard_id || score < 0 || score > settings_.highest_score) {
    Answer(std::move(done), false);
    return;
  }
  auto it = std::find_if(boards_.begin(), boards_.end(), [&](auto& b) { return b.id == id; });
  if (it == boards_.end()) {
    boards_.push_back({id, {}});
    it = boards_.end() - 1;
  }
  auto& list = it->scores;
  // The same best score reported again is one entry, with the date it was first reached.
  bool known = std::any_of(list.begin(), list.end(), [&](const Score& s) { return s.score == score; });
  // The list is sorted best first, so back() is the lowest kept. With scores_kept 3 and 90, 70, 40
  // in the list, 55 enters and pushes 40 out, while 30 does not fit.
  bool fits = list.size() < settings_.scores_kept || score > list.back().score;
  if (!known && fits) {
    list.push_back({score, engine_.clock().PlatformNow().UnixMs()});
    // The score alone is enough to sort by, since a score already in the list is not added again.
    std::stable_sort(list.begin(), list.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
    if (list.size() > settings_.scores_kept) list.resize(settings_.scores_kept);
    Changed();
  }
  // True means the score was valid, not that it made the list.
  Answer(std::move(done), true);
}

void LocalGameServices::ShowAchievementsUI() {
  if (!signed_in_) {
    engine::Debug("game services: not signed in; no achievements screen");
    // The refusal is shown in a passing message; screen_ stays as it was.
    Toast("Not signed in to the game services", "Accesso ai servizi di gioco non riuscito");
    return;
  }
  // Set first, because BuildScreen chooses what to draw by it.
  screen_ = Screen::kAchievements;
  BuildScreen();
}

void LocalGameServices::ShowLeaderboardUI() {
  if (!signed_in_) {
    engine::Debug("game services: not signed in; no leaderboard screen");
    Toast("Not signed in to the game services", "Accesso ai servizi di gioco non riuscito");
    return;
  }
  screen_ = Screen::kLeaderboard;
  BuildScreen();
}

void LocalGameServices::CloseScreen() {
  screen_ = Screen::kNone;
  view_.reset();
}

// Only an open screen covers the scene; a toast does not.
bool LocalGameServices::CoversScene() const { return screen_ != Screen::kNone; }

bool LocalGameServices::TakeBackKey() {
  // False tells the caller that the key was not used here.
  if (screen_ == Screen::kNone) return false;
  CloseScreen();
  return true;
}

void LocalGameServices::Step() {
  StepScreens();
  // The screen may have been closed since the change; then nothing is built, and the mark is
  // cleared all the same.
  if (screen_stale_ && screen_ != Screen::kNone) BuildScreen();
  screen_stale_ = false;
}

// -- the screens ---------------------------------------------------------------------------

void LocalGameServices::BuildScreen() {
  // Draws the open screen from nothing, both when it is opened and when it is stale. NewView must
  // leave view_ set, since both builders dereference it.
  NewView(screen_ == Screen::kAchievements ? "services_achievements" : "services_leaderboard",
          [this] { CloseScreen(); });
  if (screen_ == Screen::kAchievements) BuildAchievements();
  else BuildLeaderboard();
}

void LocalGameServices::BuildAchievements() {
  LayerView& v = *view_;
  bool it = Italian();
  // Sizes are written for a screen 720 pixels high and multiplied by u: at 1080, u is 1.5 and the
  // title starts at 60 pixels instead of 40.
  float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
  const auto& all = settings_.achievements;
  int done = 0;
  for (const AchievementInfo& a : all)
    if (unlocked(a.id)) ++done;
  v.Label("services_title", it ? "OBIETTIVI" : "ACHIEVEMENTS", 40 * u, 52 * u, 46 * u, engine::Anchor::MiddleLeft,
          kOrange, 2);
  std::string count =
      std::to_string(done) + (it ? " di " : " of ") + std::to_string(all.size()) + (it ? " sbloccati" : " unlocked");
  v.Label("services_count", (it ? settings_.player_it : settings_.player_en) + "  ·  " + count, W - 130 * u, 52 * u,
          26 * u, engine::Anchor::MiddleRight, kCream, 2);
  // Two columns of rows.
  const int per_column = static_cast<int>((all.size() + 1) / 2);
  float top = 100 * u, gap = 8 * u, margin = 28 * u;
  // The rows share the height left under the title. On 1280 x 720, 11 achievements make 6 rows a
  // column, each (720 - 100 - 20) / 6 - 8 = 92 pixels high, in columns of 598. The max keeps an
  // empty list from dividing by zero.
  float row_h = (H - top - 20 * u) / std::max(1, per_column) - gap;
  float col_w = (W - 3 * margin) / 2;
  for (size_t i = 0; i < all.size(); ++i) {
    const AchievementInfo& a = all[i];
    // The left column fills first: with 6 a column, index 6 is the top row of the right one.
    int col = static_cast<int>(i) / per_column, row = static_cast<int>(i) % per_column;
    PixelRect r{margin + col * (col_w + margin), top + row * (row_h + gap), col_w, row_h};
    // The index in the names keeps the parts apart, so that Part can find a given row's.
    std::string n = std::to_string(i);
    bool on = unlocked(a.id);
    v.Image("services_row" + n, kRow, r, 1, on ? engine::Color{1, 1, 1, 1} : engine::Color{0.75f, 0.78f, 0.85f, 0.85f});
    // From here sizes are fractions of the row's height, so a row shrinks as a whole when there
    // are more achievements.
    float s = row_h * 0.86f;
    PixelRect badge{r.x + row_h * 0.1f, r.y + row_h * 0.07f, s, s};
    v.Image("services_badge_frame" + n, on ? kFrameOn : kFrameOff, badge, 2);
    PixelRect inner{badge.x + s * 0.17f, badge.y + s * 0.17f, s * 0.66f, s * 0.66f};
    v.Image("services_badge" + n, a.icon, inner, 3,
            on ? engine::Color{1, 1, 1, 1} : engine::Color{0.45f, 0.47f, 0.52f, 1});
    // Sits on the badge's lower right corner and sticks out by 3% of its width (0.58 + 0.45 =
    // 1.03).
    if (!on) v.Image("services_lock" + n, kLock, {badge.x + s * 0.58f, badge.y + s * 0.55f, s * 0.45f, s * 0.45f}, 4);
    float tx = badge.x + s + row_h * 0.18f;
    v.Label("services_name" + n, it ? a.name_it : a.name_en, tx, r.y + row_h * 0.3f, row_h * 0.34f,
            engine::Anchor::MiddleLeft, on ? kWhite : kGrey, 4);
    v.Label("services_description" + n, it ? a.description_it : a.description_en, tx, r.y + row_h * 0.72f,
            row_h * 0.25f, engine::Anchor::MiddleLeft, on ? kCream : kGrey, 4);
    // Right: the date it was unlocked, or the progress towards it.
    float right = r.x + r.w - row_h * 0.2f;
    // Stays null for an achievement never reported. When on is true it cannot be null, because
    // unlocked() found the id in the same list.
    const Kept* k = nullptr;
    for (auto& [id, kk] : kept_)
      if (id == a.id) k = &kk;
    if (on) {
      v.Label("services_state" + n, Date(k->unlocked_ms, it), right, r.y + row_h * 0.5f, row_h * 0.24f,
              engine::Anchor::MiddleRight, kCream, 4);
    } else {
      double pct = k ? k->percent : 0;
      float bw = r.w * 0.16f, bh = row_h * 0.22f;
      PixelRect bar{right - bw, r.y + row_h * 0.58f, bw, bh};
      v.Image("services_bar" + n, kBarBack, bar, 3);
      float inset = bh * 0.2f;
      // The fill lies inside the bar's border and grows with the progress: an inner width of 88
      // pixels at 50% gives 44. At 0% it is still one pixel wide, so the sprite is not scaled to
      // nothing.
      v.Image("services_fill" + n, kBarFill,
              {bar.x + inset, bar.y + inset, std::max(1.0f, (bw - 2 * inset) * static_cast<float>(pct / 100)),
               bh - 2 * inset},
              4);
      // The cast cuts the fraction off, so 99.9 reads 99% and does not look finished.
      v.Label("services_state" + n, std::to_string(static_cast<int>(pct)) + "%", right, r.y + row_h * 0.3f,
              row_h * 0.24f, engine::Anchor::MiddleRight, kGrey, 4);
    }
  }
}

void LocalGameServices::BuildLeaderboard() {
  LayerView& v = *view_;
  bool it = Italian();
  float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
  v.Label("services_title", it ? "CLASSIFICA" : "LEADERBOARD", 40 * u, 52 * u, 46 * u, engine::Anchor::MiddleLeft,
          kOrange, 2);
  v.Label("services_board", it ? settings_.leaderboard_it : settings_.leaderboard_en, W - 130 * u, 52 * u, 28 * u,
          engine::Anchor::MiddleRight, kCream, 2);
  std::vector<Score> list = scores(settings_.leaderboard_id);
  float top = 110 * u, row_h = 52 * u, gap = 6 * u;
  // With the player's games beside it, the board takes the left part of the screen.
  const bool games = settings_.best_games != nullptr;
  // On 1280 x 720 the board is 580 wide starting at 40 when the games stand beside it; alone it is
  // 900 wide and centred, starting at 190.
  float w = games ? W * 0.5f - 60 * u : std::min(W - 80 * u, 900 * u), x = games ? 40 * u : (W - w) * 0.5f;
  // Comes before the test for an empty board, so the games are shown even when there are no
  // scores. The extra 40 leaves room for their title.
  if (games) BuildBestGames(W * 0.5f, top + 40 * u, W * 0.5f - 40 * u, row_h, gap);
  if (list.empty()) {
    v.Label("services_empty", it ? "Ancora nessun punteggio" : "No scores yet", x + w * 0.5f, H * 0.5f, 34 * u,
            engine::Anchor::MiddleCenter, kGrey, 2);
    return;
  }
  const std::string player = it ? settings_.player_it : settings_.player_en;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string n = std::to_string(i);
    // Rows follow each other every 58 units: the first starts at 110 and the second at 168.
    PixelRect r{x, top + i * (row_h + gap), w, row_h};
    v.Image("services_row" + n, kRow, r, 1, i == 0 ? engine::Color{1, 0.9f, 0.7f, 1} : engine::Color{1, 1, 1, 1});
    float cy = r.y + row_h * 0.5f;
    v.Label("services_rank" + n, std::to_string(i + 1), r.x + 46 * u, cy, row_h * 0.5f, engine::Anchor::MiddleCenter,
            i == 0 ? kOrange : kWhite, 3);
    // The name is the same on each row, as the board holds one player's scores.
    v.Label("services_player" + n, player, r.x + 96 * u, cy, row_h * 0.4f, engine::Anchor::MiddleLeft, kWhite, 3);
    v.Label("services_score" + n, std::to_string(list[i].score) + " pt", r.x + w * 0.62f, cy, row_h * 0.44f,
            engine::Anchor::MiddleRight, i == 0 ? kOrange : kWhite, 3);
    v.Label("services_date" + n, Date(list[i].unix_ms, it), r.x + w - 24 * u, cy, row_h * 0.32f,
            engine::Anchor::MiddleRight, kCream, 3);
  }
}

void LocalGameServices::BuildBestGames(float x, float top, float w, float row_h, float gap) {
  LayerView& v = *view_;
  bool it = Italian();
  float H = static_cast<float>(v.height()), u = H / 720.0f;
  v.Label("services_games_title", it ? "LE TUE PARTITE MIGLIORI" : "YOUR BEST GAMES", x + 8 * u, top - 20 * u, 26 * u,
          engine::Anchor::MiddleLeft, kOrange, 2);
  // Called without a test, since BuildLeaderboard comes here only when best_games is set. It is
  // asked again at each rebuild.
  std::vector<LocalGameServicesSettings::Game> games = settings_.best_games();
  // As many rows as fit above the lower edge: from 150 on a 720 pixel screen, (720 - 150 - 16) /
  // 58 = 9.55, so 9. The max keeps at least one and keeps a negative number out of the cast.
  const size_t rows = static_cast<size_t>(std::max(1.0f, (H - top - 16 * u) / (row_h + gap)));
  if (games.size() > rows) games.resize(rows);
  if (games.empty()) {
    v.Label("services_games_empty", it ? "Nessuna partita finita da rivedere" : "No finished games to watch yet",
            x + w * 0.5f, H * 0.5f, 28 * u, engine::Anchor::MiddleCenter, kGrey, 2);
    return;
  }
  for (size_t i = 0; i < games.size(); ++i) {
    std::string n = std::to_string(i);
    PixelRect r{x, top + i * (row_h + gap), w, row_h};
    v.Image("services_game_row" + n, kRow, r, 1);
    float cy = r.y + row_h * 0.5f;
    // The highlight goes to whichever game the settings put first; the list is not sorted here.
    v.Label("services_game_score" + n, std::to_string(games[i].score) + " pt", r.x + 24 * u, cy, row_h * 0.44f,
            engine::Anchor::MiddleLeft, i == 0 ? kOrange : kWhite, 3);
    v.Label("services_game_date" + n, Date(games[i].unix_ms, it), r.x + w * 0.62f, cy, row_h * 0.32f,
            engine::Anchor::MiddleRight, kCream, 3);
    // The button ends 12 units short of the row's right edge (150 - 138).
    PixelRect b{r.x + w - 150 * u, r.y + row_h * 0.1f, 138 * u, row_h * 0.8f};
    v.Image("services_watch" + n + "_frame", kWatch, b, 2);
    v.Label("services_watch" + n + "_text", it ? "GUARDA" : "WATCH", b.x + b.w * 0.5f, cy, row_h * 0.36f,
            engine::Anchor::MiddleCenter, kWhite, 3);
    // The id is copied into the callback because games is gone when this function returns. Layer 4
    // puts the area nearer than the button's picture and text.
    v.PressArea(
        "services_watch" + n, b, [this, id = games[i].id] { Watch(id); }, 4);
  }
}

// Leaves the screen open and hands the id to the settings' callback; with none set, the press is
// only logged.
void LocalGameServices::Watch(const std::string& id) {
  engine::Debug("game services: watching the game " + id);
  if (settings_.watch) settings_.watch(id);
}

}  // namespace platform
