#pragma once
// The ground and the walls: a thrown ball that ends its flight on one of them without
// scoring costs a life. Both are one behaviour, LifeTwin, with their differences in a
// TwinTable; GroundScript and WallScript only choose their row.
//
// When a loss takes the count below 0 the game is over at once (within ten minutes of
// a life earned that way), or the alert offers one more life for a rewarded video; with
// no ads the life is given at once. The twins share the scene's one alert dialog; the
// twin that opened it answers its buttons.
#include <string>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "menus/offers.h"
#include "state/exchange.h"
#include "state/play_flags.h"

// What the ground and a wall do differently.
struct TwinTable {
  bool reset_every_contact;  // Main::reset at every contact, else only for a penalised ball
  bool only_balls_pay;       // only names that begin with "ball" cost a life
  bool counts_missed_shot;   // ScoresScript::freq_tobonus[4] + 1 for a penalised ball
  int ads_mode;              // what GameScript::ads_mode becomes at a penalty
  bool marks_every_ball;     // every "ball" contact becomes score_string and name_
  int scene_code;            // AdsScript::scene of its video
  const char* click_log;     // "button ground script: "
  const char* adsstart_log;  // "adsstart gr:"
  bool adsstart_log_after_save;
  double resume_music_wait;  // seconds before the music comes back after the earned life
  int* ads_result;           // the kind's class-level result
  engine::ObjectId* asker;   // the twin of that kind that asked for the video in this scene
};

// The dialog's owner, dialog_owner, is state/play_flags.h's.
class LifeTwin : public engine::Behaviour, public play::LifeTwin {
 public:
  // The result values of `ads_result`.
  static constexpr int kNothing = 0;
  static constexpr int kLifeDue = 2;       // a life has been earned and is to be given
  static constexpr int kVideoPending = 3;  // a rewarded video for it is pending
  static constexpr int kVideoClosed = 4;   // that video was closed before its reward

  // The twin's member of the offers family: the scene's dialogs and the loading overlay.
  // When the overlay gives up, the failure message is this twin's to answer, and its
  // "OK" ends the game without a further interstitial.
  explicit LifeTwin(const TwinTable& table)
      : table_(table), offer_(*this, GameOffer(table.scene_code, [this] {
          dialog_owner = object().id();
          adsstart = false;
        })) {}

  std::string ball_name;   // the last ball this object penalised
  std::string ball_name1;  // the last ball this object counted for the wall bonus
  const Exchange::Texts* language = Exchange::language;
  bool loadAd_go = false;         // an interstitial has been asked for at this game over
  bool receive_adresult = false;  // the earned-life message is on screen
  bool adsstart = true;           // false after an ad loading in this scene ran out of time

  void OnCollisionEnter(engine::Object& other) override;
  void Update() override;

  // Brings the music back a while after the earned-life message.
  engine::Routine ResumeMusic();
  // The loading overlay: "Loading ads" with running dots while a video or an
  // interstitial loads.
  engine::Routine LoadingAdsAnimation() { return offer_.LoadingAdsAnimation(); }

  // A new game scene: nothing pending, no dialog open, no video asked for.
  static void NewScene();
  // A last life is pending: the offer, its video or its failure message is on, or a life
  // without ads is on its way.
  static bool LastLifePending();
  // The offer owns the screen: a last life is pending or the earned-life message is on.
  // No menu opens over it or under it.
  static bool OfferOnScreen();

  // A game saved while its last life is pending is kept in progress at 0 lives, and the
  // saved ball's z, 0 for every ball in play, names the offer: the scene code of its
  // video, 3 the ground's or 6 a wall's. Started again, the game opens that offer anew.
  static void SaveKeepingPendingOffer(engine::Scene& scene);
  // The offer a restored game's save marks (its scene code, 0 for none); the ball's z
  // goes back to 0.
  static int TakeSavedOffer();
  // The twin whose video has that scene code opens its offer again as the last life's
  // loss opened it (after a restart no cooldown runs: the offer, or without ads the life).
  static void ReopenOffer(engine::Scene& scene, int scene_code);

  const TwinTable& table() const { return table_; }

 private:
  void TakeLife();
  void LastLifeLost();
  void ShowOffer();
  void GiveEarnedLife();
  void AnswerDialog();
  // The game is over: saved with no game in progress, the dialog and the earned-life
  // message gone.
  void EndGame();
  void AskInterstitial();

  const TwinTable& table_;
  RewardedOffer offer_;
};
