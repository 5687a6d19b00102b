#include "platform/online_game_services.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/services.h"
#include "platform/layer_view.h"

namespace platform {

namespace {

std::atomic<GameCloud*> current_cloud{nullptr};

// The server's requests (its API, version 1).
constexpr const char* kAccounts = "/v1/accounts";
constexpr const char* kSave = "/v1/save";
constexpr const char* kGames = "/v1/games";
constexpr const char* kTokens = "/v1/games/token";

constexpr size_t kMaxAccountBytes = 4096;
constexpr size_t kMaxSaveBytes = 1 << 20;
constexpr double kLongestWaitSeconds = 60;
constexpr size_t kMaxGameBytes = 512 << 10;

// Which save went up: FNV-1a of its bytes, in hex.
std::string Fingerprint(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

nlohmann::json Json(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

}  // namespace

bool Credentials(const nlohmann::json& j) {
  return j.is_object() && j.contains("account_id") && j["account_id"].is_string() && j.contains("secret") &&
         j["secret"].is_string() && !j["account_id"].get<std::string>().empty();
}

std::string Reason(const HttpAnswer& a) {
  if (!a.answered()) return a.error;
  nlohmann::json j = Json(a.body);
  std::string why = "no reason given";
  if (j.is_object() && j.contains("error") && j["error"].is_object() && j["error"].contains("message") &&
      j["error"]["message"].is_string())
    why = j["error"]["message"];
  return std::to_string(a.status) + " " + why;
}

namespace {

// A refusal that trying again will not change; others (no answer, the server's own
// trouble, too many requests) are tried again later.
bool RefusedForGood(const HttpAnswer& a) {
  return a.status >= 400 && a.status < 500 && a.status != 408 && a.status != 429;
}

}  // namespace

GameCloud* game_cloud() { return current_cloud.load(); }
void SetGameCloud(GameCloud* cloud) { current_cloud.store(cloud); }

OnlineGameServices& OnlineGameServices::Install(engine::Engine& engine, OnlineGameServicesSettings settings) {
  auto s = std::make_unique<OnlineGameServices>(engine, std::move(settings));
  return static_cast<OnlineGameServices&>(engine.AddExtension(std::move(s)));
}

OnlineGameServices::OnlineGameServices(engine::Engine& engine, OnlineGameServicesSettings settings)
    : ServicesScreens(engine),
      settings_(std::move(settings)),
      http_(MakeHttpClient(settings_.server, settings_.limits)),
      jobs_(std::make_unique<engine::JobThread>()),
      outbox_(settings_.data_dir + "/outbox", engine::services().OwnsDataFolder(), *jobs_),
      writable_(engine::services().OwnsDataFolder()) {
  LoadAccount();
  LoadKnown();
  SetGameServices(this);
  SetGameCloud(this);
  engine::Debug("game services: the server at " + (settings_.server.empty() ? "the page's origin" : settings_.server));
}

OnlineGameServices::~OnlineGameServices() {
  if (game_cloud() == this) SetGameCloud(nullptr);
  if (game_services() == this) SetGameServices(nullptr);
  view_.reset();
  toast_.reset();
}

// -- the account ---------------------------------------------------------------------------

void OnlineGameServices::LoadAccount() {
  const std::string path = settings_.data_dir + "/account.json";
  if (engine::ProbeFile(path) != engine::FileState::kExists) {
    // The games of this data folder go up from now on; those played before stay local. A
    // game is named by its start on the clock's own time, which lags the wall's by the
    // frames' hitches (a page's loading): the mark is on that time too, or the first game
    // after it could seem older and be left out.
    games_through_ = engine_.clock().State().PredictedUnixMs();
    WriteAccount();
    return;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  nlohmann::json j;
  if (engine::ReadAllBytes(path, kMaxAccountBytes, bytes, error)) j = nlohmann::json::parse(bytes, nullptr, false);
  if (!j.is_object() || !j.contains("account") || !j["account"].is_string() || !j.contains("secret") ||
      !j["secret"].is_string()) {
    // Without it the device signs up again; the old file stays aside for support.
    engine::ReportError("game services: " + path + " holds no account (" + (error.empty() ? "damaged" : error) +
                        "); a new one is made");
    std::string aside;
    if (writable_) engine::KeepDamagedFileAside(path, aside, error);
    return;
  }
  account_ = j["account"];
  secret_ = j["secret"];
  name_ = j.value("name", std::string());
  save_version_ = j.value("save_version", int64_t{0});
  save_sent_ = j.value("save_sent", std::string());
  games_through_ = j.value("games_through", int64_t{0});
  if (j.contains("tokens") && j["tokens"].is_object())
    for (auto& [started, token] : j["tokens"].items())
      if (token.is_string() && !started.empty() && started.size() < 16 &&
          started.find_first_not_of("0123456789") == std::string::npos)
        tokens_[std::stoll(started)] = token;
}

void OnlineGameServices::WriteAccount() {
  if (!writable_) return;
  nlohmann::json tokens = nlohmann::json::object();
  for (auto& [started, token] : tokens_) tokens[std::to_string(started)] = token;
  nlohmann::json j = {{"account", account_},     {"secret", secret_},
                      {"name", name_},           {"save_version", save_version_},
                      {"save_sent", save_sent_}, {"games_through", games_through_},
                      {"tokens", tokens}};
  WriteOffFrame(settings_.data_dir + "/account.json", j.dump(1) + "\n", true);
}

void OnlineGameServices::WriteOffFrame(const std::string& path, std::string text, bool owner_only) {
  jobs_->Post([path, text = std::move(text), owner_only]() -> engine::JobThread::Then {
    std::string error;
    if (engine::ReplaceFileAtomically(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error,
                                      owner_only ? engine::Durability::kFlushToDisk : engine::Durability::kNoFlush,
                                      owner_only ? engine::Access::kOwnerOnly : engine::Access::kAsBefore))
      return {};
    return [path, error, owner_only] {
      // The account matters; what the server said last is only a copy.
      (owner_only ? engine::ReportError : engine::Debug)("game services: cannot keep " + path + ": " + error);
    };
  });
}

void OnlineGameServices::SignUp() {
  if (signing_up_) return;
  signing_up_ = true;
  Request(
      {"POST", kAccounts, {}, "{}"},
      [this](HttpAnswer a) {
        signing_up_ = false;
        nlohmann::json j = a.ok() ? Json(a.body) : nlohmann::json();
        bool ok = Credentials(j);
        if (ok) {
          account_ = j["account_id"];
          secret_ = j["secret"];
          save_version_ = 0;
          WriteAccount();
          engine::Debug("game services: signed up as " + account_);
        } else {
          engine::Debug("game services: no account yet (" + Reason(a) + ")");
          WaitLonger();
        }
        std::vector<Done> waiting;
        waiting.swap(waiting_sign_in_);
        for (Done& d : waiting)
          if (d) d(ok);
      },
      false);
}

// -- requests ------------------------------------------------------------------------------

void OnlineGameServices::Request(HttpRequest r, HttpDone done, bool signed_in) {
  if (signed_in && !account_.empty()) r.headers.push_back({"Authorization", "Bearer " + account_ + ":" + secret_});
  http_->Send(std::move(r), [this, done = std::move(done)](HttpAnswer a) {
    Answered(a);
    if (done) done(std::move(a));
  });
}

void OnlineGameServices::Answered(const HttpAnswer& a) {
  bool was = online_;
  online_ = a.answered() && a.status < 500;
  if (was != online_)
    engine::Debug(std::string("game services: the server ") +
                  (online_ ? "answers" : "does not answer (" + Reason(a) + ")"));
}

void OnlineGameServices::Drain() {
  const OutboxEntry* e = outbox_.front();
  if (!e || sending_ || account_.empty()) return;
  Clock::time_point now = Clock::now();
  if (now < next_try_ || (e->kind == "save" && now < next_save_)) return;
  sending_ = true;
  outbox_.Sending(true);
  auto send = [this, entry = *e](bool ok, std::string body, const std::string& error) {
    if (!ok) {
      engine::Debug("game services: the " + entry.kind + " cannot be sent (" + error + ")");
      sending_ = false;
      outbox_.PopFront();
      return;
    }
    HttpRequest r{entry.method, entry.path, {{"Idempotency-Key", entry.key}}, std::move(body)};
    if (entry.kind == "save") {
      sending_save_ = Fingerprint(r.body);
      r.content_type = "application/octet-stream";
      r.headers.push_back({"X-Base-Version", std::to_string(save_version_)});
      next_save_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(settings_.save_every_seconds));
    } else if (entry.kind == "game") {
      r.content_type = "application/octet-stream";
    }
    const std::string kind = entry.kind;
    Request(std::move(r), [this, kind, sent_as = account_](HttpAnswer a) {
      sending_ = false;
      if (a.ok() || RefusedForGood(a)) {
        if (a.ok()) {
          engine::Debug("game services: " + kind + " sent" + (kind == "game" ? " (" + a.body + ")" : ""));
          // A save that went up for the account this device left (linked to another while
          // it was on its way) says nothing of the linked account's versions.
          if (kind == "save" && sent_as == account_) Uploaded(Json(a.body));
        } else {
          engine::Debug("game services: " + kind + " refused: " + Reason(a));
        }
        outbox_.PopFront();
        backoff_seconds_ = 0;
        return;
      }
      outbox_.Sending(false);
      WaitLonger(a.Header("retry-after"));
      engine::Debug("game services: " + kind + " not sent (" + Reason(a) + "); tried again in " +
                    std::to_string(static_cast<int>(backoff_seconds_)) + " s");
    });
  };
  if (e->kind != "save") return outbox_.ReadFront(std::move(send));
  // The save as it is now: the bytes the game's writer has yet to put in the file, else
  // the file, read off the frame.
  std::vector<uint8_t> pending;
  if (engine::file_writer().Pending(settings_.save_path, pending))
    return send(true, std::string(pending.begin(), pending.end()), "");
  jobs_->Post([path = settings_.save_path, send = std::move(send)]() -> engine::JobThread::Then {
    std::vector<uint8_t> bytes;
    std::string error;
    const bool ok = engine::ReadAllBytes(path, kMaxSaveBytes, bytes, error);
    return [send, ok, bytes = std::move(bytes), error] {
      send(ok, std::string(bytes.begin(), bytes.end()), "no save to send: " + error);
    };
  });
}

void OnlineGameServices::WaitLonger(const std::string& retry_after) {
  backoff_seconds_ = std::min(kLongestWaitSeconds, std::max(1.0, backoff_seconds_ * 2));
  // The server's own word on when to come back, within the longest wait.
  if (!retry_after.empty() && retry_after.size() < 4 &&
      retry_after.find_first_not_of("0123456789") == std::string::npos)
    backoff_seconds_ = std::min(kLongestWaitSeconds, std::max(backoff_seconds_, std::stod(retry_after)));
  next_try_ =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(backoff_seconds_));
}

void OnlineGameServices::Uploaded(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("version") || !j["version"].is_number_integer()) return;
  const std::string outcome = j.value("outcome", std::string());
  engine::Debug("game services: cloud save " + outcome + ", version " + std::to_string(j["version"].get<int64_t>()));
  if (outcome == "conflict_lost") {
    // The account's other device is further on: its save is the account's now, and this
    // one's is kept on the server as a backup. It comes down while no game is under way.
    cloud_checked_ = false;
    return;
  }
  save_version_ = j["version"];
  save_sent_ = sending_save_;
  WriteAccount();
}

void OnlineGameServices::FetchCloudSave() {
  cloud_checked_ = true;
  Request({"GET", kSave}, [this, asked_as = account_](HttpAnswer a) {
    // Asked for the account this device left since: the new one's is asked for anew.
    if (asked_as != account_) return;
    const std::string version_text = a.Header("x-save-version");
    if (!a.ok() || version_text.empty() || version_text.size() > 18 ||
        version_text.find_first_not_of("0123456789") != std::string::npos) {
      // The account has no cloud save yet: this device's goes up.
      if (a.status == 404) QueueSave();
      if (a.status != 404) {
        engine::Debug("game services: no cloud save (" + Reason(a) + ")");
        if (!a.answered() || a.status >= 500) {
          cloud_checked_ = false;
          WaitLonger();
        }
      }
      return;
    }
    const int64_t version = std::stoll(version_text);
    if (version <= save_version_) return;
    if (settings_.take_cloud_save && settings_.take_cloud_save(a.body)) {
      engine::Debug("game services: took the cloud save, version " + std::to_string(version));
      save_version_ = version;
      WriteAccount();
    }
  });
}

// -- the calls -----------------------------------------------------------------------------

void OnlineGameServices::Initialize(const ClientConfiguration&) {}

void OnlineGameServices::Activate() {}

void OnlineGameServices::Authenticate(Done done) {
  if (!account_.empty()) {
    Answer(std::move(done), true);
    return;
  }
  waiting_sign_in_.push_back(std::move(done));
  SignUp();
}

void OnlineGameServices::ReportProgress(const std::string&, double, Done done) {
  Answer(std::move(done), !account_.empty());
}

void OnlineGameServices::ReportScore(int64_t, const std::string&, Done done) {
  Answer(std::move(done), !account_.empty());
}

void OnlineGameServices::SubmitGame(std::string replay) { outbox_.Add("game", "POST", kGames, std::move(replay)); }

void OnlineGameServices::GameBegun() {
  // A game whose frames do not follow the wall clock (a fixed frame length) is not timed.
  if (engine_.clock().Fixed() || account_.empty() || !settings_.game_under_way) return;
  const int64_t game = settings_.game_under_way();
  // One ask a game, before its first recorded frame: the server holds the replay's length
  // against the time since the token, so a token asked later (at the first throw, after a
  // player looked at the court a while) would make an honest game look too fast.
  if (game <= games_through_ || tokens_.count(game)) return;
  tokens_[game] = "";
  WriteAccount();
  Request({"POST", kTokens, {}, "{}"}, [this, game](HttpAnswer a) {
    nlohmann::json j = a.ok() ? Json(a.body) : nlohmann::json();
    auto kept = tokens_.find(game);
    if (!j.is_object() || !j.contains("token") || !j["token"].is_string() || kept == tokens_.end()) {
      engine::Debug("game services: the game under way goes untimed (" + (a.ok() ? "no token" : Reason(a)) + ")");
      return;
    }
    kept->second = j["token"];
    WriteAccount();
    engine::Debug("game services: the game under way is timed");
  });
}

void OnlineGameServices::Look() {
  if (looking_) return;
  looking_ = true;
  // The save file's bytes are read when the file has changed: the game writes the same
  // bytes again at times (its main menu does at every start), and those are not sent again.
  jobs_->Post([this, path = settings_.save_path, games = settings_.finished_games, seen_ns = save_seen_ns_,
               seen_size = save_seen_size_]() -> engine::JobThread::Then {
    struct stat st;
    int64_t ns = -1, size = -1;
    if (::stat(path.c_str(), &st) == 0) {
      ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      size = static_cast<int64_t>(st.st_size);
    }
    std::string fingerprint;
    std::vector<uint8_t> bytes;
    std::string error;
    if (size > 0 && (ns != seen_ns || size != seen_size) && engine::ReadAllBytes(path, kMaxSaveBytes, bytes, error))
      fingerprint = Fingerprint(std::string(bytes.begin(), bytes.end()));
    std::vector<std::pair<int64_t, std::string>> finished;
    if (games) finished = games();
    return [this, ns, size, fingerprint, finished = std::move(finished)]() mutable {
      looking_ = false;
      if (SaveChanged(ns, size, fingerprint)) QueueSave();
      QueueFinishedGames(std::move(finished));
    };
  });
}

void OnlineGameServices::QueueFinishedGames(std::vector<std::pair<int64_t, std::string>> games) {
  int64_t newest = games_through_;
  // In the order they were played.
  std::sort(games.begin(), games.end());
  for (auto& [started_ms, path] : games) {
    if (started_ms <= games_through_) continue;
    std::string route = kGames;
    auto token = tokens_.find(started_ms);
    const bool timed = token != tokens_.end() && !token->second.empty();
    if (timed) route += "?token=" + token->second;
    outbox_.AddFile("game", "POST", route, path, kMaxGameBytes);
    engine::Debug("game services: the game " + path + " waits to be sent" + (timed ? ", timed" : ""));
    newest = std::max(newest, started_ms);
  }
  if (newest == games_through_) return;
  games_through_ = newest;
  // The tokens of games gone up (or given up) go with them.
  tokens_.erase(tokens_.begin(), tokens_.upper_bound(newest));
  WriteAccount();
}

bool OnlineGameServices::SaveChanged(int64_t ns, int64_t size, const std::string& fingerprint) {
  const bool first = save_seen_size_ < 0 && save_seen_ns_ < 0;
  const bool changed = ns != save_seen_ns_ || size != save_seen_size_;
  save_seen_ns_ = ns;
  save_seen_size_ = size;
  if (size <= 0 || !changed) return false;
  // Not the bytes the cloud has from this device (or not read: sent to be sure).
  if (!first) return fingerprint.empty() || fingerprint != save_sent_;
  // The file as the run found it: it goes up when it is not the one last sent (the last
  // save of the run before came after its last look). Without a cloud version yet, the
  // cloud's own comes down first, or this one goes up when the cloud has none.
  return save_version_ != 0 && !fingerprint.empty() && fingerprint != save_sent_;
}

void OnlineGameServices::QueueSave() { outbox_.Add("save", "PUT", kSave, ""); }

void OnlineGameServices::Step() {
  StepScreens();
  http_->Deliver();
  jobs_->Deliver();
  if (Clock::now() >= next_look_) {
    next_look_ = Clock::now() + std::chrono::seconds(1);
    Look();
  }
  // What waits needs an account to go under.
  if (account_.empty() && outbox_.size() && !signing_up_ && Clock::now() >= next_try_) SignUp();
  Drain();
  bool save_waiting = std::any_of(outbox_.entries().begin(), outbox_.entries().end(),
                                  [](const OutboxEntry& e) { return e.kind == "save"; });
  if (!account_.empty() && !cloud_checked_ && !save_waiting && !sending_ && Clock::now() >= next_try_) FetchCloudSave();
}

}  // namespace platform
