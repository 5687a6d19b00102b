#pragma once
// The game services on our own server: an anonymous account made at the first sign-in (its
// secret kept beside the save, for the owner alone, never logged), the finished games and
// cloud saves sent through an outbox on disk that drains in order whenever the server
// answers, the cloud save taken at the start when the server's is newer, and the
// leaderboard (today, this week, all time), the achievements, the display name and the
// device link drawn in the engine's layer, showing what was last known while the server
// does not answer. Nothing here waits on the server: every request goes through the HTTP
// client (http_client.h) and its answer lands at the platform's point of the frame.
//
// Scores are not reported: the server enters the score it computes from each game's
// replay. Achievements are unlocked by the server; the game's reports only answer.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/job_thread.h"
#include "platform/game_cloud.h"
#include "platform/game_services.h"
#include "platform/http_client.h"
#include "platform/local_game_services.h"
#include "platform/outbox.h"
#include "platform/services_screens.h"

namespace platform {

class LayerView;

// Whether an answer holds an account's credentials ("account_id", "secret").
bool Credentials(const nlohmann::json& answer);
// The server's reason for a refusal, as its answer gives it, or why nothing came.
std::string Reason(const HttpAnswer& answer);

struct OnlineGameServicesSettings {
  std::string server;     // "http://127.0.0.1:8787"; in the page "" is the page's own origin
  std::string data_dir;   // the account, the outbox and what was last known live here
  std::string save_path;  // the save file the cloud save sends
  std::vector<AchievementInfo> achievements;
  std::string player_en = "Player", player_it = "Giocatore";
  HttpLimits limits;
  double save_every_seconds = 5;  // at most one cloud save in this time
  // The server's save is newer than this device's: the game takes its bytes (true when it
  // took them).
  std::function<bool(const std::string& bytes)> take_cloud_save;
  // The finished games this device keeps: when each started (unix ms) and its replay's
  // file. Those that started after the newest one sent go up.
  std::function<std::vector<std::pair<int64_t, std::string>>()> finished_games;
  // A row's game downloaded for watching: the replay's bytes.
  std::function<void(const std::string& replay)> watch;
  // When the game under way started (unix ms, as finished_games names it), 0 for none.
  std::function<int64_t()> game_under_way;
};

class OnlineGameServices : public engine::Extension, public GameServices, public GameCloud, private ServicesScreens {
 public:
  static OnlineGameServices& Install(engine::Engine& engine, OnlineGameServicesSettings settings);
  OnlineGameServices(engine::Engine& engine, OnlineGameServicesSettings settings);
  ~OnlineGameServices() override;

  // GameServices.
  void Initialize(const ClientConfiguration& configuration) override;
  void Activate() override;
  void Authenticate(Done done) override;
  bool authenticated() const override { return !account_.empty(); }
  void ReportProgress(const std::string& achievement_id, double percent, Done done) override;
  void ReportScore(int64_t score, const std::string& leaderboard_id, Done done) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // GameCloud.
  void SubmitGame(std::string replay) override;
  // The first throw of a game played on the wall clock asks for its game token, kept with
  // the game until it goes up with it (ranked timed); a game without one goes untimed.
  void GameBegun() override;

  // engine::Extension.
  void Step() override;
  bool CoversScene() const override { return screen_ != Screen::kNone; }
  bool TakeBackKey() override;

  // For tests and tools.
  const std::string& account() const { return account_; }
  size_t waiting() const { return outbox_.size(); }
  // Waits until the files handed over so far (the outbox's, the account's, what was last
  // known) are written.
  void WaitForFiles() { jobs_->WaitUntilDone(); }
  bool online() const { return online_; }
  enum class Screen { kNone, kAchievements, kLeaderboard, kLink, kBackups };
  Screen screen() const { return screen_; }
  void CloseScreen();

  // The leaderboards' periods, as the server names them.
  static constexpr const char* kPeriods[3] = {"today", "week", "all"};

 private:
  using Clock = std::chrono::steady_clock;
  void Request(HttpRequest r, HttpDone done, bool signed_in = true);
  void Answered(const HttpAnswer& a);
  void SignUp();
  void LoadAccount();
  void WriteAccount();
  void Drain();
  // Off the frame, once a second: whether the save file changed, and the finished games.
  void Look();
  // The save file changed since it was last looked at (its change time, its size, and on
  // the first look the fingerprint of its bytes).
  bool SaveChanged(int64_t ns, int64_t size, const std::string& fingerprint);
  void QueueSave();
  // Finished games that appeared since the last look wait to be sent.
  void QueueFinishedGames(std::vector<std::pair<int64_t, std::string>> games);
  // Replaces a file of the data folder off the frame, after every write asked before.
  void WriteOffFrame(const std::string& path, std::string text, bool owner_only);
  // The server did not answer: the next try waits twice as long (up to a minute), or as
  // long as its Retry-After says.
  void WaitLonger(const std::string& retry_after = "");
  void FetchCloudSave();
  // The server's answer to a cloud save.
  void Uploaded(const nlohmann::json& answer);
  void LoadKnown();
  void WriteKnown();
  void Refresh();

  bool ScreenOpen() const override { return screen_ != Screen::kNone; }
  void BuildScreen() override;
  void BuildLeaderboard(LayerView& v);
  void BuildAchievements(LayerView& v);
  void BuildLink(LayerView& v);
  // The cloud save's backups the server keeps (online_backups.cpp): asked for, listed,
  // and one restored once the player confirms.
  void FetchBackups();
  void BuildBackups(LayerView& v);
  void Restore(const std::string& backup);
  void Watch(const std::string& game);
  void Key(char c);

  OnlineGameServicesSettings settings_;
  std::unique_ptr<HttpClient> http_;
  // The files' work, off the frame: the outbox's, the account's, what was last known.
  std::unique_ptr<engine::JobThread> jobs_;
  Outbox outbox_;
  bool writable_ = true;
  std::string account_, secret_, name_;
  int64_t save_version_ = 0;              // the version of the cloud save this device last sent or took
  std::string save_sent_, sending_save_;  // which save went up last, and which is going
  int64_t games_through_ = 0;             // the start of the newest finished game sent (unix ms)
  // The game tokens of the games under way, by their start: "" while asked or when none came.
  std::map<int64_t, std::string> tokens_;
  bool signing_up_ = false, cloud_checked_ = false, sending_ = false;
  std::vector<Done> waiting_sign_in_;
  bool online_ = false;  // the server answered the last request
  Clock::time_point next_try_{}, next_save_{};
  double backoff_seconds_ = 0;
  // The save file as last seen (its change time and size), looked at once a second: a
  // change, wherever it was written from, goes up.
  int64_t save_seen_ns_ = -1, save_seen_size_ = -1;
  Clock::time_point next_look_{};
  bool looking_ = false;

  // What the server said last (the boards, the achievements), kept on disk for when it
  // does not answer; what of it came in this run.
  nlohmann::json known_ = nlohmann::json::object();
  std::vector<std::string> fresh_;

  Screen screen_ = Screen::kNone;
  int period_ = 2, page_ = 0;
  std::string link_code_;  // the code this device shows
  enum class Typing { kCode, kName };
  Typing typing_ = Typing::kCode;
  std::string typed_;  // on the keyboard of the link screen
  // The server's answer listing the backups (null until one came, false when none could),
  // the page of them shown, and the one the player asked to restore (waiting for a yes).
  nlohmann::json backups_;
  int backups_page_ = 0;
  std::string restoring_;
};

}  // namespace platform
