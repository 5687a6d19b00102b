// The online game services' screens in the engine's layer: the leaderboard (today, this
// week, all time: the top 100 a page at a time, the player's rank and those around it, a
// watch button per game), the achievements as the server has them, and the device link
// with the display name (an on-screen keyboard). Each shows what the server said last
// and says so while the server does not answer.
#include <algorithm>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/services.h"
#include "platform/layer_view.h"
#include "platform/online_game_services.h"
#include "platform/online_look.h"

namespace platform {

namespace {

using namespace online_look;

// Ten rows of 46 units with gaps of 4, starting at 104, end at 604 of the screen's 720 units. The
// page arrows take 608 to 652 and the status line is centred at 696, so more rows would need a
// smaller row height too.
constexpr int kRowsPerPage = 10;
constexpr int kTopRows = 100;
constexpr size_t kMaxKnownBytes = 1 << 20;
// Checked in Key as letters are added. It counts bytes, which are characters here because the
// keyboard types plain ASCII.
constexpr size_t kLongestName = 16;
// Stops the typing at eight. A shorter code can still be sent with the Link key, and the server's
// answer decides.
constexpr size_t kCodeLength = 8;

const engine::Color kMine{1, 0.9f, 0.7f, 1};

// The keys of the on-screen keyboard: a link code's letters and digits (those that cannot
// be taken for one another), and a name's.
constexpr const char kCodeKeys[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
// 40 keys, the last one a space. At 14 keys a row this set and the 32 code keys both fill three
// rows, which BuildLink counts on when it places the buttons below; a set of more than 42 would
// run into them.
constexpr const char kNameKeys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_. ";

// Bad JSON throws nothing: it gives a discarded value, which fails is_object(). So callers test
// the type before they read a field.
nlohmann::json Json(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

// A row of a board as the server gives it; false for anything else.
struct Row {
  int64_t rank = 0, score = 0;
  // Both may be empty: the board then shows the default player name, or leaves out the watch
  // button.
  std::string name, game;
};
// Rank and score must be integers; the name and the game may be missing or of another type and are
// then empty. On false r is left as it was.
bool ReadRow(const nlohmann::json& j, Row& r) {
  if (!j.is_object() || !j.contains("rank") || !j["rank"].is_number_integer() || !j.contains("score") ||
      !j["score"].is_number_integer())
    return false;
  r.rank = j["rank"];
  r.score = j["score"];
  r.name = j.contains("display_name") && j["display_name"].is_string() ? j["display_name"].get<std::string>() : "";
  r.game = j.contains("game_id") && j["game_id"].is_string() ? j["game_id"].get<std::string>() : "";
  return true;
}
// A missing or wrongly typed field gives an empty list, and an unreadable entry is skipped without
// dropping the others. The server's order is kept. The contains test comes first because indexing
// a const object by an absent key is undefined.
std::vector<Row> Rows(const nlohmann::json& j, const char* field) {
  std::vector<Row> rows;
  if (!j.is_object() || !j.contains(field) || !j[field].is_array()) return rows;
  for (auto& e : j[field]) {
    Row r;
    if (ReadRow(e, r)) rows.push_back(r);
  }
  return rows;
}

}  // namespace

// -- what was last known -------------------------------------------------------------------

void OnlineGameServices::LoadKnown() {
  const std::string path = settings_.data_dir + "/servicesKnown.json";
  std::vector<uint8_t> bytes;
  std::string error;
  // No file, or one that cannot be read, leaves known_ the empty object it starts as. The screens
  // then show that nothing is known.
  if (engine::ProbeFile(path) != engine::FileState::kExists ||
      !engine::ReadAllBytes(path, kMaxKnownBytes, bytes, error))
    return;
  nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
  // Only a copy of the server's answers: a damaged one is dropped and fetched again.
  if (j.is_object()) known_ = std::move(j);
}

// The text is made here, on the frame, and the job gets its own copy, so known_ may change while
// the file is being written.
void OnlineGameServices::WriteKnown() {
  if (!writable_) return;
  WriteOffFrame(settings_.data_dir + "/servicesKnown.json", known_.dump() + "\n", false);
}

// Asks for what the open screen shows and files the answer under the key the Build methods look
// up: period_ 1 asks /v1/boards/week and fills "board_week". Because the key goes with the
// request, an answer that lands after the player chose another period still goes to its own board.
void OnlineGameServices::Refresh() {
  auto fetch = [this](const std::string& what, const std::string& path) {
    Request({"GET", path}, [this, what](HttpAnswer a) {
      nlohmann::json j = a.ok() ? Json(a.body) : nlohmann::json();
      // A failed request leaves known_ and fresh_ alone, so an older answer stays on show with its
      // date.
      if (!j.is_object()) {
        engine::Debug("game services: no " + what + " (" + (a.answered() ? std::to_string(a.status) : a.error) + ")");
      } else {
        known_[what] = {{"answer", j}, {"at", engine_.clock().Now().UnixMs()}};
        // Listed once per key. Being in fresh_ means the answer came in this run, which takes the
        // "Last known" line off the screen.
        if (std::find(fresh_.begin(), fresh_.end(), what) == fresh_.end()) fresh_.push_back(what);
        WriteKnown();
      }
      // Done after a failure too: Request has updated online_ by now, and the status line may have
      // to change. Another screen may be open than the one that asked; rebuilding it loses
      // nothing, since the page and the typed text are members.
      if (screen_ != Screen::kNone) BuildScreen();
    });
  };
  // A sign-in that failed also ends up here, and without an account there is nobody to ask for.
  if (account_.empty()) return;
  if (screen_ == Screen::kLeaderboard)
    fetch(std::string("board_") + kPeriods[period_], std::string("/v1/boards/") + kPeriods[period_]);
  if (screen_ == Screen::kAchievements) fetch("achievements", "/v1/achievements");
}

// -- opening and closing -------------------------------------------------------------------

void OnlineGameServices::ShowAchievementsUI() {
  // Set before the two calls below, because Refresh chooses its request by screen_ and BuildScreen
  // its layout. The screen is drawn at once from known_, without waiting for the sign-in.
  screen_ = Screen::kAchievements;
  Authenticate([this](bool) { Refresh(); });
  BuildScreen();
}

void OnlineGameServices::ShowLeaderboardUI() {
  screen_ = Screen::kLeaderboard;
  // The result is not looked at: after a failure account_ is empty and Refresh returns. If the
  // screen was closed before the sign-in ended, Refresh finds no screen to ask for.
  Authenticate([this](bool) { Refresh(); });
  BuildScreen();
}

// Answers still under way are kept when they land, but draw nothing, as Refresh finds screen_ at
// kNone. The period and the page stay for the next opening.
void OnlineGameServices::CloseScreen() {
  screen_ = Screen::kNone;
  view_.reset();
}

// Takes one step back a press and returns whether it used the press. With a restore question open
// on the backups, the first press drops the question, the second shows the board and the third
// closes it. The view made by BuildScreen calls this as well.
bool OnlineGameServices::TakeBackKey() {
  if (screen_ == Screen::kNone) return false;
  // A question on the backups goes; the link and the backups go back to the board; the
  // others close.
  if (!restoring_.empty()) {
    restoring_.clear();
    BuildScreen();
  } else if (screen_ == Screen::kLink || screen_ == Screen::kBackups) {
    screen_ = Screen::kLeaderboard;
    BuildScreen();
  } else {
    CloseScreen();
  }
  return true;
}

// Makes the whole view anew from the members, so a change on screen is a change of a member
// followed by this call. The names are indexed by Screen and must keep its order. A screen must be
// open: kNone would fall through to the link screen.
void OnlineGameServices::BuildScreen() {
  const char* names[] = {"", "services_achievements", "services_leaderboard", "services_link", "services_backups"};
  LayerView& v = NewView(names[static_cast<int>(screen_)], [this] { TakeBackKey(); });
  if (screen_ == Screen::kAchievements) BuildAchievements(v);
  else if (screen_ == Screen::kLeaderboard) BuildLeaderboard(v);
  else if (screen_ == Screen::kBackups) BuildBackups(v);
  else BuildLink(v);
}

// -- the leaderboard -----------------------------------------------------------------------

void OnlineGameServices::BuildLeaderboard(LayerView& v) {
  bool it = Italian();
  // The layout is drawn for a height of 720: at 1080 u is 1.5 and the title's 40, 52 become 60,
  // 78. Columns take their widths from W instead.
  float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
  v.Label("services_title", it ? "CLASSIFICA" : "LEADERBOARD", 40 * u, 52 * u, 46 * u, engine::Anchor::MiddleLeft,
          kOrange, 2);
  const char* tabs_en[] = {"Today", "This week", "All time"};
  const char* tabs_it[] = {"Oggi", "Settimana", "Sempre"};
  for (int p = 0; p < 3; ++p)
    Button(
        v, std::string("services_period_") + kPeriods[p], it ? tabs_it[p] : tabs_en[p],
        {W * 0.36f + p * 190 * u, 26 * u, 176 * u, 56 * u}, u,
        [this, p] {
          period_ = p;
          // The other board may have fewer pages. Its known copy is drawn at once by BuildScreen,
          // and the answer to Refresh draws it again.
          page_ = 0;
          Refresh();
          BuildScreen();
        },
        p == period_);
  const std::string what = std::string("board_") + kPeriods[period_];
  const bool fresh = std::find(fresh_.begin(), fresh_.end(), what) != fresh_.end();
  // Null when nothing is known for this period. That is told apart below from an object without
  // rows, which is a board nobody is on yet.
  const nlohmann::json board =
      known_.contains(what) ? known_[what].value("answer", nlohmann::json()) : nlohmann::json();
  std::vector<Row> top = Rows(board, "top"), around = Rows(board, "around");
  if (top.size() > static_cast<size_t>(kTopRows)) top.resize(kTopRows);
  Row me;
  // False when the server gives no readable "me"; the right column then invites the player to
  // play, and no row is tinted.
  const bool ranked = board.is_object() && board.contains("me") && ReadRow(board["me"], me);
  // Left: the top, a page at a time.
  float top_y = 104 * u, row_h = 46 * u, gap = 4 * u, lw = W * 0.6f, lx = 28 * u;
  // Draws a row for both lists. The suffix n keeps the layer's names apart: "0" to "99" for the
  // top, "_around0" to "_around4" for the player's neighbours.
  auto row = [&](const std::string& n, const Row& r, PixelRect at, bool mine) {
    v.Image("services_row" + n, kRow, at, 1, mine ? kMine : engine::Color{1, 1, 1, 1});
    float cy = at.y + at.h * 0.5f;
    v.Label("services_rank" + n, std::to_string(r.rank), at.x + 40 * u, cy, at.h * 0.48f, engine::Anchor::MiddleCenter,
            r.rank == 1 ? kOrange : kWhite, 3);
    v.Label("services_player" + n, r.name.empty() ? (it ? settings_.player_it : settings_.player_en) : r.name,
            at.x + 84 * u, cy, at.h * 0.4f, engine::Anchor::MiddleLeft, kWhite, 3);
    // The score ends 80 units from the row's right edge and the watch icon starts at 64, so the
    // two do not meet.
    v.Label("services_score" + n, std::to_string(r.score) + " pt", at.x + at.w - 80 * u, cy, at.h * 0.42f,
            engine::Anchor::MiddleRight, mine ? kOrange : kWhite, 3);
    if (!r.game.empty()) {
      PixelRect w{at.x + at.w - 64 * u, at.y + at.h * 0.12f, at.h * 0.76f, at.h * 0.76f};
      v.Image("services_watch" + n + "_icon", kRight, w, 3);
      // The press keeps its own copy of the game's id, because r belongs to a list that is gone
      // once the screen is built.
      v.PressArea(
          "services_watch" + n, w, [this, game = r.game] { Watch(game); }, 4);
    }
  };
  if (top.empty()) {
    v.Label("services_empty",
            board.is_object() ? (it ? "Ancora nessun punteggio" : "No scores yet")
                              : (it ? "Classifica non raggiungibile" : "The leaderboard cannot be reached"),
            lx + lw * 0.5f, H * 0.45f, 32 * u, engine::Anchor::MiddleCenter, kGrey, 2);
  }
  // Rounded up: 23 rows give (23 + 9) / 10 = 3 pages. An empty board still counts as one page, so
  // that the clamp below has a valid range.
  const int pages = std::max(1, static_cast<int>((top.size() + kRowsPerPage - 1) / kRowsPerPage));
  // The arrows change page_ without looking at the ends. A press on "next" at page 3 of 3 makes
  // page_ 3, and this brings it back to 2.
  page_ = std::clamp(page_, 0, pages - 1);
  for (int i = 0; i < kRowsPerPage; ++i) {
    size_t k = static_cast<size_t>(page_ * kRowsPerPage + i);
    if (k >= top.size()) break;
    row(std::to_string(k), top[k], {lx, top_y + i * (row_h + gap), lw, row_h}, ranked && top[k].rank == me.rank);
  }
  if (pages > 1) {
    float py = top_y + kRowsPerPage * (row_h + gap) + 4 * u, s = 44 * u;
    v.Image("services_page_back_icon", kLeft, {lx, py, s, s}, 2);
    v.PressArea("services_page_back", {lx, py, s, s}, [this] {
      --page_;
      BuildScreen();
    });
    v.Image("services_page_next_icon", kRight, {lx + lw - s, py, s, s}, 2);
    v.PressArea("services_page_next", {lx + lw - s, py, s, s}, [this] {
      ++page_;
      BuildScreen();
    });
    v.Label("services_page", std::to_string(page_ + 1) + " / " + std::to_string(pages), lx + lw * 0.5f, py + s * 0.5f,
            26 * u, engine::Anchor::MiddleCenter, kCream, 2);
  }
  // Right: the player's rank and those around it, the name, the link.
  float rx = lx + lw + 28 * u, rw = W - rx - 28 * u, ry = top_y;
  // The right column takes what the left one leaves: at 1280 by 720 the left is 768 wide from 28,
  // so this one starts at 824 and is 428 wide. From here ry moves down past each block drawn.
  v.Label("services_me_title", it ? "LA TUA POSIZIONE" : "YOUR RANK", rx, ry + 16 * u, 26 * u,
          engine::Anchor::MiddleLeft, kOrange, 2);
  ry += 40 * u;
  if (!ranked) {
    v.Label("services_me_none", it ? "Gioca una partita per entrare" : "Play a game to get on the board", rx,
            ry + 20 * u, 22 * u, engine::Anchor::MiddleLeft, kGrey, 2, rw);
    ry += 60 * u;
  }
  // Five neighbours at most, so that the three buttons fit below: with five and a rank they end at
  // 596 of the 720 units.
  for (size_t i = 0; i < around.size() && i < 5; ++i) {
    row("_around" + std::to_string(i), around[i], {rx, ry, rw, row_h}, ranked && around[i].rank == me.rank);
    ry += row_h + gap;
  }
  ry += 14 * u;
  Button(v, "services_name",
         name_.empty() ? (it ? "Scegli un nome" : "Choose a name") : (it ? "Nome: " : "Name: ") + name_,
         {rx, ry, rw, 56 * u}, u, [this] {
           // BuildLink serves both the name and the code, so typing_ and typed_ are set before it
           // draws. The name starts as the present one, to be edited.
           typing_ = Typing::kName;
           typed_ = name_;
           screen_ = Screen::kLink;
           BuildScreen();
         });
  ry += 66 * u;
  Button(v, "services_link", it ? "Collega un dispositivo" : "Link a device", {rx, ry, rw, 56 * u}, u, [this] {
    typing_ = Typing::kCode;
    // The two uses share typed_: without this a name left there would stand in the code's field.
    typed_.clear();
    screen_ = Screen::kLink;
    BuildScreen();
  });
  ry += 66 * u;
  Button(v, "services_backups", it ? "Salvataggi sul server" : "Saves on the server", {rx, ry, rw, 56 * u}, u, [this] {
    screen_ = Screen::kBackups;
    backups_page_ = 0;
    FetchBackups();
    BuildScreen();
  });
  // Bottom: what the screen shows, and what waits.
  std::string status;
  // An older answer is shown with its date. With none, the server is blamed only if its last
  // answer failed, so the line stays empty while a first request is on its way to a server that
  // answers.
  if (!fresh && known_.contains(what))
    status = (it ? "Ultimi dati noti del " : "Last known ") + Date(known_[what].value("at", int64_t{0}), it);
  else if (!fresh && !online_) status = it ? "Server non raggiungibile" : "The server does not answer";
  if (outbox_.size())
    status += (status.empty() ? "" : "  ·  ") + std::to_string(outbox_.size()) +
              (it ? " in attesa di invio" : " waiting to be sent");
  if (!status.empty())
    v.Label("services_status", status, W * 0.5f, H - 24 * u, 22 * u, engine::Anchor::MiddleCenter, kGrey, 2);
}

// Downloads the replay and hands its bytes to the game. The first toast is there because the
// answer comes in a later frame.
void OnlineGameServices::Watch(const std::string& game) {
  Toast("Downloading the game...", "Scaricamento della partita...");
  Request({"GET", "/v1/games/" + game + "/replay"}, [this, game](HttpAnswer a) {
    if (!a.ok()) {
      engine::Debug("game services: the game " + game + " cannot be watched (" +
                    (a.answered() ? std::to_string(a.status) : a.error) + ")");
      Toast("The game cannot be downloaded now", "Partita non scaricabile ora");
      return;
    }
    engine::Debug("game services: watching the game " + game);
    if (settings_.watch) settings_.watch(a.body);
  });
}

// -- the achievements ----------------------------------------------------------------------

void OnlineGameServices::BuildAchievements(LayerView& v) {
  bool it = Italian();
  float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
  v.Label("services_title", it ? "OBIETTIVI" : "ACHIEVEMENTS", 40 * u, 52 * u, 46 * u, engine::Anchor::MiddleLeft,
          kOrange, 2);
  nlohmann::json answer =
      known_.contains("achievements") ? known_["achievements"].value("answer", nlohmann::json()) : nlohmann::json();
  // By the catalogue's index: when each was unlocked (0: locked).
  const auto& all = settings_.achievements;
  std::vector<int64_t> unlocked(all.size(), 0);
  if (answer.is_object() && answer.contains("achievements") && answer["achievements"].is_array())
    for (auto& a : answer["achievements"]) {
      if (!a.is_object() || !a.contains("index") || !a["index"].is_number_integer()) continue;
      int64_t index = a["index"];
      // The server's list may hold an index this catalogue does not have. It is skipped, as it
      // would write outside unlocked.
      if (index < 0 || index >= static_cast<int64_t>(all.size())) continue;
      int64_t ms = a.contains("unlocked_at_ms") && a["unlocked_at_ms"].is_number_integer()
                       ? a["unlocked_at_ms"].get<int64_t>()
                       : 0;
      // At least 1, because 0 means locked. An achievement unlocked without a known time is thus
      // counted and lit, and the test for ms > 1 below leaves out its date.
      unlocked[static_cast<size_t>(index)] = std::max<int64_t>(ms, 1);
    }
  int done = 0;
  for (int64_t ms : unlocked)
    if (ms) ++done;
  v.Label(
      "services_count",
      std::to_string(done) + (it ? " di " : " of ") + std::to_string(all.size()) + (it ? " sbloccati" : " unlocked"),
      W - 130 * u, 52 * u, 26 * u, engine::Anchor::MiddleRight, kCream, 2);
  // Rounded up, so the left column takes the odd one: 15 make 8 and 7. With an empty catalogue
  // this is 0, but the loop that divides by it does not run.
  const int per_column = static_cast<int>((all.size() + 1) / 2);
  float top = 100 * u, gap = 6 * u, margin = 28 * u;
  // The rows share the height between the title and the status line: 8 a column at a height of 720
  // give 570 / 8 - 6 = 65.25 each.
  float row_h = (H - top - 50 * u) / std::max(1, per_column) - gap;
  float col_w = (W - 3 * margin) / 2;
  for (size_t i = 0; i < all.size(); ++i) {
    const AchievementInfo& a = all[i];
    // Filled column by column: with 8 a column, index 9 is the second row of the right one.
    int col = static_cast<int>(i) / per_column, r = static_cast<int>(i) % per_column;
    PixelRect at{margin + col * (col_w + margin), top + r * (row_h + gap), col_w, row_h};
    std::string n = std::to_string(i);
    int64_t ms = unlocked[i];
    v.Image("services_row" + n, kRow, at, 1, ms ? kWhite : engine::Color{0.75f, 0.78f, 0.85f, 0.85f});
    float s = row_h * 0.8f;
    v.Image("services_badge" + n, a.icon, {at.x + row_h * 0.1f, at.y + row_h * 0.1f, s, s}, 3,
            ms ? kWhite : engine::Color{0.45f, 0.47f, 0.52f, 1});
    float tx = at.x + s + row_h * 0.3f;
    v.Label("services_name" + n, it ? a.name_it : a.name_en, tx, at.y + row_h * 0.5f, row_h * 0.4f,
            engine::Anchor::MiddleLeft, ms ? kWhite : kGrey, 4);
    if (ms > 1)
      v.Label("services_state" + n, Date(ms, it), at.x + at.w - row_h * 0.2f, at.y + row_h * 0.5f, row_h * 0.3f,
              engine::Anchor::MiddleRight, kCream, 4);
  }
  const bool fresh = std::find(fresh_.begin(), fresh_.end(), "achievements") != fresh_.end();
  std::string status;
  if (!fresh && known_.contains("achievements"))
    status = (it ? "Ultimi dati noti del " : "Last known ") + Date(known_["achievements"].value("at", int64_t{0}), it);
  else if (!fresh) status = it ? "Server non raggiungibile" : "The server does not answer";
  if (!status.empty())
    v.Label("services_status", status, W * 0.5f, H - 24 * u, 22 * u, engine::Anchor::MiddleCenter, kGrey, 2);
}

// -- the device link and the name ----------------------------------------------------------

void OnlineGameServices::BuildLink(LayerView& v) {
  bool it = Italian();
  float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
  const bool naming = typing_ == Typing::kName;
  v.Label("services_title",
          naming ? (it ? "IL TUO NOME" : "YOUR NAME") : (it ? "COLLEGA UN DISPOSITIVO" : "LINK A DEVICE"), 40 * u,
          52 * u, 46 * u, engine::Anchor::MiddleLeft, kOrange, 2);
  // Running height of the next block. The code's part moves it from 126 to 274 units; the name has
  // no such part, so its field and keyboard sit higher.
  float y = 126 * u;
  if (!naming) {
    v.Label("services_link_show",
            it ? "Mostra un codice qui e scrivilo sull'altro dispositivo: avrà i progressi di questo"
               : "Show a code here and type it on the other device: it gets this one's progress",
            40 * u, y, 24 * u, engine::Anchor::MiddleLeft, kCream, 2, W - 80 * u);
    y += 34 * u;
    Button(v, "services_show_code", it ? "Mostra un codice" : "Show a code", {40 * u, y, 300 * u, 56 * u}, u, [this] {
      // The code is given out for an account, so a device without one signs up first and asks for
      // the code after that.
      Authenticate([this](bool ok) {
        if (!ok) return Toast("The server does not answer", "Server non raggiungibile");
        Request({"POST", "/v1/account/link-code", {}, "{}"}, [this](HttpAnswer a) {
          nlohmann::json j = a.ok() ? Json(a.body) : nlohmann::json();
          if (!j.is_object() || !j.contains("code") || !j["code"].is_string())
            return Toast("No code now: try again later", "Nessun codice ora: riprova più tardi");
          link_code_ = j["code"];
          // The player may have left this screen by now. The code is kept in link_code_ and shows
          // when the screen is next built for a code.
          if (screen_ == Screen::kLink) BuildScreen();
        });
      });
    });
    if (!link_code_.empty())
      v.Label("services_code", link_code_, 380 * u, y + 28 * u, 48 * u, engine::Anchor::MiddleLeft, kOrange, 2);
    y += 80 * u;
    v.Label("services_link_enter",
            it ? "Oppure scrivi qui il codice dell'altro dispositivo: i suoi progressi arrivano qui"
               : "Or type the other device's code here: its progress comes to this one",
            40 * u, y, 24 * u, engine::Anchor::MiddleLeft, kCream, 2, W - 80 * u);
    y += 34 * u;
  }
  // What is typed, and the keyboard.
  v.Image("services_typed_frame", kRow, {40 * u, y, W - 80 * u, 60 * u}, 1);
  v.Label("services_typed", typed_ + "_", 60 * u, y + 30 * u, 34 * u, engine::Anchor::MiddleLeft, kWhite, 2);
  y += 76 * u;
  const std::string keys = naming ? kNameKeys : kCodeKeys;
  const int per_row = 14;
  float k = (W - 80 * u) / per_row, kh = 58 * u;
  for (size_t i = 0; i < keys.size(); ++i) {
    char c = keys[i];
    // Key 17 falls in the second row, fourth place: 17 / 14 = 1 and 17 % 14 = 3.
    PixelRect r{40 * u + (i % per_row) * k, y + (i / per_row) * (kh + 6 * u), k - 6 * u, kh};
    Button(v, std::string("services_key_") + (c == ' ' ? std::string("space") : std::string(1, c)),
           c == ' ' ? (it ? "spazio" : "space") : std::string(1, c), r, u, [this, c] { Key(c); });
  }
  y += 3 * (kh + 6 * u) + 8 * u;
  // Delete and Done go through Key as '\b' and '\n', which are in neither set of keys.
  Button(v, "services_key_delete", it ? "Cancella" : "Delete", {40 * u, y, 220 * u, 56 * u}, u, [this] { Key('\b'); });
  Button(v, "services_key_done", naming ? (it ? "Salva" : "Save") : (it ? "Collega" : "Link"),
         {W - 260 * u, y, 220 * u, 56 * u}, u, [this] { Key('\n'); });
}

// Edits typed_ or sends it. Sending changes nothing yet: the name or the account is taken over
// when the server has agreed, so a refusal leaves the typed text to be corrected.
void OnlineGameServices::Key(char c) {
  const bool naming = typing_ == Typing::kName;
  if (c == '\b') {
    if (!typed_.empty()) typed_.pop_back();
  } else if (c != '\n') {
    if (typed_.size() < (naming ? kLongestName : kCodeLength)) typed_ += c;
  } else if (naming) {
    // Trailing spaces are dropped from a copy, so a name of spaces alone is sent empty. The answer
    // uses this copy too, as typed_ may change while the request is under way.
    std::string name = typed_;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    Request({"PUT", "/v1/account/name", {}, nlohmann::json{{"display_name", name}}.dump()}, [this, name](HttpAnswer a) {
      if (!a.ok()) {
        engine::Debug("game services: the name is not taken (" + Reason(a) + ")");
        return Toast(a.answered() ? "That name cannot be used" : "The server does not answer",
                     a.answered() ? "Questo nome non si può usare" : "Server non raggiungibile");
      }
      name_ = name;
      WriteAccount();
      screen_ = Screen::kLeaderboard;
      Refresh();
      BuildScreen();
    });
  } else {
    Request({"POST", "/v1/accounts/link", {}, nlohmann::json{{"code", typed_}}.dump()}, [this](HttpAnswer a) {
      nlohmann::json j = a.ok() ? Json(a.body) : nlohmann::json();
      // Credentials has checked that both fields are strings and the id is not empty, so the reads
      // below cannot throw and the present account is not replaced by half of another.
      if (!Credentials(j)) {
        engine::Debug("game services: the code links nothing (" + Reason(a) + ")");
        return Toast(a.answered() ? "That code links no device" : "The server does not answer",
                     a.answered() ? "Il codice non collega nessun dispositivo" : "Server non raggiungibile");
      }
      // From here requests go under the linked account. Answers to the old account's save requests
      // are told apart by the account they were sent as, which Drain and FetchCloudSave compare
      // with account_.
      account_ = j["account_id"];
      secret_ = j["secret"];
      name_.clear();
      // Versions count per account. Had this device been at 7 and the linked account at 3,
      // FetchCloudSave would take 3 for older and leave the save on the server; from 0 it is
      // newer.
      save_version_ = 0;
      // The tokens asked for are the other account's: the game under way goes untimed.
      tokens_.clear();
      WriteAccount();
      engine::Debug("game services: linked to the account " + account_);
      // The account's progress comes down now.
      cloud_checked_ = false;
      // These answers were given to the account just left, with its rank and its achievements.
      // Refresh asks for the new account's board once screen_ is set.
      fresh_.clear();
      known_ = nlohmann::json::object();
      screen_ = Screen::kLeaderboard;
      Refresh();
      BuildScreen();
      Toast("Linked: this device plays on the same account", "Collegato: questo dispositivo usa lo stesso account");
    });
  }
  // Shows the edited text. After Done the answer has yet to come, and its callback does the rest.
  if (screen_ == Screen::kLink) BuildScreen();
}

}  // namespace platform
