#pragma once
// The main menu's controller, the first scene of a run and the hub of the game: the best
// score and the balance, the way to the game, the shops, the upgrades and the info
// screen, the free points, the game services and the quit confirmation. It also hosts
// operations the other screens share: the save file and the fields the game scene hands
// between its behaviours.
//
// When its scene is created it chooses the text table from the system's language and
// reads the save file (once per run); the application does the same work itself when a
// run starts on another scene (PrepareRun), so that no scene ever saves over a file it
// has not read.
#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/services.h"
#include "menus/offers.h"
#include "services/achievements.h"
#include "state/ad_results.h"
#include "state/exchange.h"
#include "state/play_handoffs.h"
#include "state/start_value.h"

// Its result field (state/ad_results.h), the throw's handoffs (state/play_handoffs.h) and
// the game services' calls (services/achievements.h) are its own as named there.
class Main : public engine::Behaviour, public ad_results::Main, public play::Main, public game_services::Main {
 public:
  // The player was told that this copy of the game saves nothing, since another running
  // copy owns the data folder (engine/data_folder.h): once a run, at the first main menu.
  static bool told_saves_nothing;

  // The address the social button opens: the game's own page (a build setting).
  static const char* SocialPage();

  static void SaveData();
  static void LoadData();
  // The language choice, then LoadData.
  static void PrepareRun();

  float hor = 0;                              // visible width of the view in world units
  float vert = 0;                             // visible height of the view in world units
  const Exchange::Texts* language = nullptr;  // the active text table, taken at start
  float dim = 5.3f;                           // width used to place the column of big buttons
  bool firstVideoRequest = true;              // a rewarded video is still to be preloaded here
  std::string id_scene;                       // the screen chosen, to open once the offer is settled
  bool start_scene = false;                   // id_scene is to be loaded in the next frame
  bool quitting_game = false;                 // the quit confirmation is showing

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnScreenResize() override;

  // The random free-points offer on the way to the screen in id_scene.
  void RunRandomlyAlert();
  engine::Routine LoadScene(std::string scene);
  engine::Routine TimeAlertAnimation() { return offer_.TimeAlertAnimation(); }
  engine::Routine LoadingAdsAnimation() { return offer_.LoadingAdsAnimation(); }

  const RewardedOffer& offer() const { return offer_; }

 private:
  void LayOut();
  void OpenQuitConfirmation();
  // Once the social page is known not to have opened: the alert says so.
  void WatchSocialPage();
  // The click table; false leaves the name pending.
  bool HandleClick(const std::string& name);

  RewardedOffer offer_{*this, MainMenuOffer()};
  // The social page on its way to the browser, until it is known how that went.
  std::shared_ptr<const engine::UrlOpening> social_page_;
  // The cloud saves taken by the time the menu was last laid out: one taken since shows.
  int cloud_saves_shown_ = 0;
};

inline bool Main::told_saves_nothing = StartValue(Main::told_saves_nothing, false);
