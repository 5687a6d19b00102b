// The cloud save's backups the server keeps (the saves that lost to another device's, and
// those a restore replaced), listed on a screen of their own, newest first, with when each
// was sent and its points; one is restored after a yes, and comes down as the save while
// the main menu shows.
#include <algorithm>

#include "engine/log.h"
#include "platform/online_game_services.h"
#include "platform/online_look.h"

namespace platform {

namespace {

using namespace online_look;

// Seven rows are what the layout has room for: in a view 720 high, u is 1, rows start at 196 and
// step by 60, so the seventh ends at 610 and the page buttons stand from 620 to 664.
constexpr int kBackupsPerPage = 7;

// A backup as the server lists it; false for anything else.
struct Backup {
  std::string id;
  int64_t points = 0, sent_ms = 0;
};
// Keeps the order of the answer, since nothing here or in the screen sorts it. A missing or
// mistyped "backups" gives an empty list, which the screen tells apart from a failed request by
// looking at the JSON itself.
std::vector<Backup> Backups(const nlohmann::json& j) {
  std::vector<Backup> out;
  if (!j.is_object() || !j.contains("backups") || !j["backups"].is_array()) return out;
  for (auto& b : j["backups"]) {
    // Each type is checked before the conversions below, as the JSON library throws on a mismatch.
    // One malformed entry is skipped and the rest still show.
    if (!b.is_object() || !b.contains("id") || !b["id"].is_string() || !b.contains("total_points") ||
        !b["total_points"].is_number_integer() || !b.contains("uploaded_at_ms") ||
        !b["uploaded_at_ms"].is_number_integer())
      continue;
    out.push_back({b["id"], b["total_points"], b["uploaded_at_ms"]});
  }
  return out;
}

}  // namespace

// Signs in first, then asks for the list. backups_ carries three states to the screen: null while
// no answer has come, an object once one has, and false when sign-in or the request failed. It
// isn't reset here, so a list already shown stays up until the new answer replaces it.
void OnlineGameServices::FetchBackups() {
  Authenticate([this](bool ok) {
    if (!ok) {
      backups_ = false;
      // The answer comes back through a callback, and another screen may be open by then; the
      // result is kept but only this screen is rebuilt for it.
      if (screen_ == Screen::kBackups) BuildScreen();
      return;
    }
    Request({"GET", "/v1/save/backups"}, [this](HttpAnswer a) {
      // With exceptions turned off, a malformed body parses to a discarded value, which is no
      // object and so ends as false like a failed request.
      nlohmann::json j = a.ok() ? nlohmann::json::parse(a.body, nullptr, false) : nlohmann::json();
      if (!j.is_object()) engine::Debug("game services: no backups (" + Reason(a) + ")");
      backups_ = j.is_object() ? j : nlohmann::json(false);
      if (screen_ == Screen::kBackups) BuildScreen();
    });
  });
}

void OnlineGameServices::Restore(const std::string& backup) {
  // Closes the question at the next build. The argument must not be a reference to restoring_
  // itself, or the id would be emptied here before it goes into the path below.
  restoring_.clear();
  Request({"POST", "/v1/save/backups/" + backup + "/restore", {}, "{}"}, [this](HttpAnswer a) {
    nlohmann::json j = a.ok() ? nlohmann::json::parse(a.body, nullptr, false) : nlohmann::json();
    // The object test comes first because value() throws on anything else. A successful answer
    // without the "restored" outcome counts as a refusal too.
    if (!j.is_object() || j.value("outcome", std::string()) != "restored") {
      engine::Debug("game services: the backup is not restored (" + Reason(a) + ")");
      return Toast("The save cannot be restored now", "Salvataggio non ripristinabile ora");
    }
    engine::Debug("game services: restored a backup as the cloud save, version " +
                  std::to_string(j.value("version", int64_t{0})));
    // It comes down at once, and the list holds the save it replaced.
    cloud_checked_ = false;
    FetchBackups();
    Toast("Restored: that save is yours again", "Ripristinato: quel salvataggio è di nuovo tuo");
  });
}

void OnlineGameServices::BuildBackups(LayerView& v) {
  const bool it = Italian();
  float W = static_cast<float>(v.width()), H = static_cast<float>(v.height()), u = H / 720.0f;
  v.Label("services_title", it ? "SALVATAGGI SUL SERVER" : "SAVES ON THE SERVER", 40 * u, 52 * u, 46 * u,
          engine::Anchor::MiddleLeft, kOrange, 2);
  v.Label("services_backups_about",
          it ? "Quelli superati dal salvataggio di un altro dispositivo e quelli sostituiti da un ripristino. "
               "Ripristinarne uno lo rende il tuo salvataggio; quello di ora resta qui."
             : "Saves that lost to another device's, and those a restore replaced. Restoring one makes it your "
               "save; the one you have now is kept here.",
          40 * u, 130 * u, 24 * u, engine::Anchor::MiddleLeft, kCream, 2, W - 80 * u);
  // Read afresh from the kept JSON at each build, so the list lives only as long as this call.
  const std::vector<Backup> all = Backups(backups_);
  const float top = 196 * u, row_h = 54 * u, gap = 6 * u, x = 40 * u, w = W - 80 * u;
  if (all.empty()) {
    const char* en = backups_.is_null()     ? "Asking the server..."
                     : backups_.is_object() ? "No saves kept yet"
                                            : "The server does not answer";
    const char* itx = backups_.is_null()     ? "Richiesta al server..."
                      : backups_.is_object() ? "Ancora nessun salvataggio"
                                             : "Server non raggiungibile";
    v.Label("services_empty", it ? itx : en, W * 0.5f, H * 0.5f, 32 * u, engine::Anchor::MiddleCenter, kGrey, 2);
  }
  // Rounds up: 15 backups give (15 + 6) / 7 = 3 pages, and an empty list still counts as one.
  const int pages = std::max(1, static_cast<int>((all.size() + kBackupsPerPage - 1) / kBackupsPerPage));
  // The page buttons step without looking at the ends; this clamp stops them there, and also
  // brings the page back when a new list is shorter.
  backups_page_ = std::clamp(backups_page_, 0, pages - 1);
  for (int i = 0; i < kBackupsPerPage; ++i) {
    // The index runs over the whole list, not the page: the third row of the second page is 7 + 2
    // = 9, and the element names carry that number.
    const size_t k = static_cast<size_t>(backups_page_ * kBackupsPerPage + i);
    if (k >= all.size()) break;
    const Backup& b = all[k];
    const std::string n = std::to_string(k);
    PixelRect at{x, top + i * (row_h + gap), w, row_h};
    const float cy = at.y + at.h * 0.5f;
    v.Image("services_row" + n, kRow, at, 1);
    v.Label("services_backup_date" + n, Date(b.sent_ms, it), at.x + 24 * u, cy, at.h * 0.42f,
            engine::Anchor::MiddleLeft, kWhite, 3);
    v.Label("services_backup_points" + n, std::to_string(b.points) + " pt", at.x + at.w * 0.62f, cy, at.h * 0.44f,
            engine::Anchor::MiddleRight, kOrange, 3);
    // The id is captured by value, as the list it comes from is gone when the button is pressed.
    // Pressing only opens the question; nothing is sent yet.
    Button(v, "services_restore" + n, it ? "Ripristina" : "Restore",
           {at.x + at.w - 250 * u, at.y + 5 * u, 230 * u, at.h - 10 * u}, u, [this, id = b.id] {
             restoring_ = id;
             BuildScreen();
           });
  }
  if (pages > 1) {
    const float py = top + kBackupsPerPage * (row_h + gap) + 4 * u, s = 44 * u;
    v.Image("services_page_back_icon", kLeft, {x, py, s, s}, 2);
    v.PressArea("services_page_back", {x, py, s, s}, [this] {
      --backups_page_;
      BuildScreen();
    });
    v.Image("services_page_next_icon", kRight, {x + w - s, py, s, s}, 2);
    v.PressArea("services_page_next", {x + w - s, py, s, s}, [this] {
      ++backups_page_;
      BuildScreen();
    });
    v.Label("services_page", std::to_string(backups_page_ + 1) + " / " + std::to_string(pages), x + w * 0.5f,
            py + s * 0.5f, 26 * u, engine::Anchor::MiddleCenter, kCream, 2);
  }
  // The question, over the list: which save, and what happens to this one.
  auto asked = std::find_if(all.begin(), all.end(), [this](const Backup& b) { return b.id == restoring_; });
  // No backup matches when nothing was asked, or when a newer list no longer holds the one asked
  // about; the question then goes away instead of naming a lost save.
  if (asked == all.end()) {
    restoring_.clear();
    return;
  }
  // Spans the whole view with no action of its own, so a press beside the question doesn't reach
  // the list.
  v.PressArea("services_question_cover", {0, 0, W, H}, nullptr, 6);
  PixelRect box{W * 0.5f - 360 * u, H * 0.5f - 130 * u, 720 * u, 260 * u};
  v.Image("services_question_frame", kToast, box, 7);
  const std::string when = Date(asked->sent_ms, it), points = std::to_string(asked->points) + " pt";
  v.Label(
      "services_question",
      it ? "Ripristinare il salvataggio del " + when + " (" + points + ")? Il tuo salvataggio di ora resta sul server."
         : "Restore the save of " + when + " (" + points + ")? The save you have now stays on the server.",
      box.x + 40 * u, box.y + 80 * u, 28 * u, engine::Anchor::MiddleLeft, kWhite, 8, box.w - 80 * u);
  const float bw = 220 * u, bh = 60 * u, by = box.y + box.h - bh - 28 * u;
  Button(
      v, "services_question_no", "No", {box.x + 40 * u, by, bw, bh}, u,
      [this] {
        restoring_.clear();
        BuildScreen();
      },
      true, 9);
  Button(
      v, "services_question_yes", it ? "Ripristina" : "Restore", {box.x + box.w - bw - 40 * u, by, bw, bh}, u,
      [this] {
        // A save of this device on its way would land on the restored one as a conflict.
        if (std::any_of(outbox_.entries().begin(), outbox_.entries().end(),
                        [](const OutboxEntry& e) { return e.kind == "save"; })) {
          restoring_.clear();
          BuildScreen();
          return Toast("Your progress is still being sent: try again in a moment",
                       "I tuoi progressi sono ancora in invio: riprova tra poco");
        }
        // A copy, because Restore takes a reference and clears restoring_ before using the id.
        const std::string backup = restoring_;
        Restore(backup);
        // Restore has emptied restoring_, so this build takes the question down without waiting
        // for the server's answer.
        BuildScreen();
      },
      true, 9);
}

}  // namespace platform
