#pragma once
// The desktop's stand-in for the game services: a local player, signed in unless the
// settings say sign-in fails; unlocked achievements and the best scores (with their dates)
// kept in a file of its own in the data folder, replaced as one step like the save file
// (a damaged one is kept aside and the game goes on without it); and the achievements and
// leaderboard screens drawn in the engine's layer, in Italian or English (the system's
// language), following the reports that land while they are open, closed by their button
// or the back key. The scene stands still under them.
//
// Answers come a frame later, at the platform's point of the frame.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/engine.h"
#include "platform/game_services.h"
#include "platform/services_screens.h"

namespace platform {

class LayerView;

// What the service's console knows of an achievement: the game hands its own in.
struct AchievementInfo {
  std::string id;
  std::string name_en, name_it;
  std::string description_en, description_it;
  std::string icon;  // resource path of its badge picture
};

struct LocalGameServicesSettings {
  bool sign_in_succeeds = true;
  std::string store_path;  // the file of unlocked achievements and best scores
  std::vector<AchievementInfo> achievements;
  std::string leaderboard_id;
  std::string leaderboard_en = "Best score", leaderboard_it = "Miglior punteggio";
  std::string player_en = "Player", player_it = "Giocatore";
  size_t scores_kept = 10;            // best scores the leaderboard keeps
  int64_t highest_score = INT64_MAX;  // scores from 0 to this are the game's; others are refused
  // The player's best games the game keeps to be watched again, best first (the leaderboard
  // screen lists them beside the scores, a watch button on each), and watching one.
  struct Game {
    int64_t score = 0;
    int64_t unix_ms = 0;  // when it started
    std::string id;       // what `watch` is handed
  };
  std::function<std::vector<Game>()> best_games;
  std::function<void(const std::string& id)> watch;
};

class LocalGameServices : public engine::Extension, public GameServices, private ServicesScreens {
 public:
  // Makes the stand-in, reads its file, hands it to the engine and makes it the
  // application's game services.
  static LocalGameServices& Install(engine::Engine& engine, LocalGameServicesSettings settings);
  LocalGameServices(engine::Engine& engine, LocalGameServicesSettings settings);
  ~LocalGameServices() override;

  // GameServices.
  void Initialize(const ClientConfiguration& configuration) override;
  void Activate() override;
  void Authenticate(Done done) override;
  bool authenticated() const override { return signed_in_; }
  void ReportProgress(const std::string& achievement_id, double percent, Done done) override;
  void ReportScore(int64_t score, const std::string& leaderboard_id, Done done) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // engine::Extension.
  void Step() override;
  bool CoversScene() const override;
  bool TakeBackKey() override;

  // What the service keeps, for tests and tools.
  struct Score {
    int64_t score;
    int64_t unix_ms;
  };
  bool unlocked(const std::string& achievement_id) const;
  double progress(const std::string& achievement_id) const;
  std::vector<Score> scores(const std::string& leaderboard_id) const;
  enum class Screen { kNone, kAchievements, kLeaderboard };
  Screen screen() const { return screen_; }
  void CloseScreen();

 private:
  struct Kept {
    double percent = 0;
    int64_t unlocked_ms = 0;  // 0: locked
  };
  struct Board {
    std::string id;
    std::vector<Score> scores;
  };
  // Reads the file: a damaged one is kept aside, an entry the service would not have
  // written is dropped, a file out of reach is left alone and not written this run.
  void Load();
  // The store's bytes; false when there are none to read (no store, or one out of reach
  // or damaged: each is dealt with here).
  bool ReadStore(std::vector<uint8_t>& bytes);
  // A leaderboard as the service keeps it: best first, each score once with the date it
  // was first reached, no more than it keeps; each score that goes is told to drop.
  using Drop = std::function<void(const std::string& what)>;
  void KeepAsTheServiceDoes(Board& b, const Drop& drop) const;
  void Damaged(const std::string& what);
  void Write();
  // What the service holds changed: it is written, and an open screen is built again.
  void Changed();
  bool Known(const std::string& achievement_id) const;
  bool ScreenOpen() const override { return screen_ != Screen::kNone; }
  void BuildScreen() override;
  void BuildAchievements();
  void BuildLeaderboard();
  // The player's games, in a column of rows from (x, top) `w` wide.
  void BuildBestGames(float x, float top, float w, float row_h, float gap);
  void Watch(const std::string& id);

  LocalGameServicesSettings settings_;
  bool initialized_ = false, activated_ = false, signed_in_ = false;
  bool store_writable_ = true;
  // The last write failed, and was said; set on the file writer's thread.
  std::shared_ptr<std::atomic<bool>> write_failed_ = std::make_shared<std::atomic<bool>>(false);
  bool screen_stale_ = false;  // the open screen shows less than the service holds
  std::vector<std::pair<std::string, Kept>> kept_;
  std::vector<Board> boards_;
  Screen screen_ = Screen::kNone;
};

}  // namespace platform
