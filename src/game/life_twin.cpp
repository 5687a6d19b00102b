#include "game/life_twin.h"

#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/scene.h"
#include "game/ball_script.h"
#include "game/bonus_animation.h"
#include "game/game_script.h"
#include "game/ground_script.h"
#include "game/scores_script.h"
#include "game/wall_script.h"
#include "state/ad_requests.h"
#include "state/play_handoffs.h"
#include "state/save_game.h"

namespace {

engine::AudioSource* Sound(engine::Scene& scene, const std::string& name) {
  engine::Object* o = scene.Find(name);
  return o ? o->audio() : nullptr;
}

void Play(engine::Scene& scene, const std::string& name) {
  if (engine::AudioSource* a = Sound(scene, name)) a->Play();
}

}  // namespace

void LifeTwin::NewScene() {
  GroundScript::ads_result = WallScript::ads_result = kNothing;
  GroundScript::asker = WallScript::asker = 0;
  dialog_owner = 0;
}

bool LifeTwin::LastLifePending() { return Exchange::life < 0 && Exchange::GameMode != 2; }

bool LifeTwin::OfferOnScreen() { return LastLifePending() || (dialog_owner != 0 && Exchange::GameMode != 2); }

namespace {

// The scene's twins, in the order of its objects.
std::vector<LifeTwin*> Twins(engine::Scene& scene) {
  std::vector<LifeTwin*> twins;
  for (engine::Object* o : scene.objects())
    for (auto& b : o->behaviours())
      if (auto* twin = dynamic_cast<LifeTwin*>(b.get())) twins.push_back(twin);
  return twins;
}

bool IsOfferMark(float z) { return z == GroundScript::kTable.scene_code || z == WallScript::kTable.scene_code; }

}  // namespace

void LifeTwin::SaveKeepingPendingOffer(engine::Scene& scene) {
  if (!LastLifePending()) {
    SaveData();
    return;
  }
  // The offer is the dialog's owner's, or, without ads, the twin's whose life is on its way.
  int code = GroundScript::kTable.scene_code;
  for (LifeTwin* twin : Twins(scene)) {
    const engine::ObjectId id = twin->object().id();
    if (id == dialog_owner || id == *twin->table().asker) code = twin->table().scene_code;
  }
  const int life = Exchange::life;
  const engine::Vec3 ball = Exchange::ball_coordinate;
  Exchange::life = 0;
  Exchange::ball_coordinate.z = static_cast<float>(code);
  SaveData();
  Exchange::life = life;
  Exchange::ball_coordinate = ball;
}

int LifeTwin::TakeSavedOffer() {
  const float z = Exchange::ball_coordinate.z;
  if (!IsOfferMark(z)) return 0;
  Exchange::ball_coordinate.z = 0;
  return static_cast<int>(z);
}

void LifeTwin::ReopenOffer(engine::Scene& scene, int scene_code) {
  for (LifeTwin* twin : Twins(scene)) {
    if (twin->table().scene_code != scene_code) continue;
    engine::Debug("the extra-life offer of the saved game opens again");
    GameScript::ads_mode = twin->table().ads_mode;
    Exchange::life = -1;
    twin->LastLifeLost();
    return;
  }
}

void LifeTwin::OnCollisionEnter(engine::Object& other) {
  const TwinTable& t = table_;
  const std::string name = other.name();
  const bool ball = name.rfind("ball", 0) == 0;
  if (name != ball_name1 && Exchange::wall) {
    ball_name1 = name;
    WallBonusAnimation::wall_anim = true;
  }
  // A ball whose return has begun has had its say: bouncing on during its fade, it must
  // not pay a second life once another throw has moved the scoring names on, take the
  // next ball's basket away, or take the return slot from the next ball.
  if (const BallScript* thrown = other.GetBehaviour<BallScript>(); thrown && !thrown->first_bouncy) return;
  if (t.reset_every_contact) play::Main::reset = name;
  if ((ball || !t.only_balls_pay) && name != ScoresScript::score_string && name != ball_name) {
    ball_name = name;
    play::Main::reset = name;
    ScoresScript::score_string = name;
    --ScoresScript::points_tobonus;
    if (t.counts_missed_shot) ++ScoresScript::freq_tobonus[4];
    GameScript::ads_mode = t.ads_mode;
    if (!Exchange::ghost) TakeLife();
  }
  if (t.marks_every_ball && ball) {
    ScoresScript::score_string = name;
    ScoresScript::name_ = name;
  }
}

void LifeTwin::TakeLife() {
  // While the offer or its video is pending the count stays at the -1 that made the
  // offer: a ball thrown meanwhile costs nothing more and makes no second offer.
  if (Exchange::life < 0) return;
  --Exchange::life;
  if (Exchange::life >= 0) {
    engine::SetText(scene(), "life_text", std::to_string(Exchange::life));
    SaveData();
    return;
  }
  LastLifeLost();
}

void LifeTwin::LastLifeLost() {
  engine::Scene& s = scene();
  if (Exchange::AreAdsAvailable) ad_requests::AdsScript::banner_mode = 1;
  if (Exchange::audio) {
    if (engine::AudioSource* music = Sound(s, "music_loop")) music->Pause();
    Play(s, "buzzer_music");
  }
  const long cooldown = static_cast<long>(Exchange::last_elife.SecondsSince(engine::services().clock().Now()));
  if (cooldown > 0) {
    EndGame();
    if (Exchange::AreAdsAvailable) AskInterstitial();
    loadAd_go = true;
  } else if (Exchange::AreAdsAvailable) {
    ShowOffer();
  } else {
    *table_.ads_result = kLifeDue;
    *table_.asker = object().id();
  }
}

void LifeTwin::ShowOffer() {
  const Exchange::Texts& texts = *Exchange::language;
  // The yes button shows again, also after a one-button message hid it.
  offer_.ShowAlert(texts[8], texts[9], true, "NO");
  dialog_owner = object().id();
}

void LifeTwin::Update() {
  int& result = *table_.ads_result;
  engine::ObjectId& asker = *table_.asker;
  if (result == kLifeDue || result == kVideoClosed) {
    if (asker == object().id()) {
      asker = 0;
      if (result == kLifeDue) {
        GiveEarnedLife();
      } else {
        // Closing the video before its reward is the player's no: the game is over, and
        // no interstitial follows the video just closed.
        result = kNothing;
        engine::Debug("extra-life video closed before its reward");
        EndGame();
        loadAd_go = true;
      }
    } else if (asker == 0) {
      // Nobody in this game asked for it (a video of an earlier game): it gives nothing.
      engine::Debug("extra-life result " + std::to_string(result) + " that no one asked for, dropped");
      result = kNothing;
    }
  }
  AnswerDialog();
}

void LifeTwin::GiveEarnedLife() {
  engine::Scene& s = scene();
  *table_.ads_result = kNothing;
  Exchange::last_elife = engine::services().clock().Now().AddMinutes(10);
  Exchange::life = 0;
  engine::SetText(s, "life_text", "0");
  SaveData();
  offer_.ShowAlert((*language)[8], (*language)[30], false, "OK");
  dialog_owner = object().id();
  if (Exchange::AreAdsAvailable) ad_requests::AdsScript::banner_mode = 0;
  receive_adresult = true;
}

void LifeTwin::AnswerDialog() {
  if (Exchange::button_clicked.empty()) return;
  const std::string& name = Exchange::button_clicked;
  engine::Debug("scree_mode: " + std::to_string(GameScript::ads_mode));
  engine::Debug(table_.click_log + name);
  // The dialog's buttons are this twin's only while its own dialog is open: a later
  // contact elsewhere does not hand them to another twin.
  if (dialog_owner != object().id()) return;
  if (name == "button_yes_game") {
    offer_.HideAlert();
    ad_requests::AdsScript::loadAdI = true;
    ad_requests::AdsScript::scene = table_.scene_code;
    *table_.ads_result = kVideoPending;
    *table_.asker = object().id();
    StartRoutine(LoadingAdsAnimation());
  } else if (name == "button_no_game") {
    offer_.HideAlert();
    dialog_owner = 0;
    if (receive_adresult) {
      if (Exchange::audio) Play(scene(), "extra_life_music");
      StartRoutine(ResumeMusic());
    } else {
      auto log_adsstart = [&] { engine::Debug(std::string(table_.adsstart_log) + (adsstart ? "True" : "False")); };
      if (!table_.adsstart_log_after_save) log_adsstart();
      EndGame();
      if (table_.adsstart_log_after_save) log_adsstart();
      if (adsstart && !loadAd_go) AskInterstitial();
      adsstart = true;
    }
    receive_adresult = false;
  } else {
    return;
  }
  Exchange::button_clicked = "";
}

void LifeTwin::EndGame() {
  Exchange::GameMode = 2;
  Exchange::ball_coordinate = {-100, -100, -100};
  SaveData();
  // Nothing of the offer outlives the game: an "OK" left on screen would bring the music
  // and the extra-life sound over the game-over menu.
  offer_.HideAlert();
  dialog_owner = 0;
  *table_.asker = 0;
  for (LifeTwin* twin : Twins(scene())) twin->receive_adresult = false;
}

void LifeTwin::AskInterstitial() {
  StartRoutine(LoadingAdsAnimation());
  GameScript::loadAd = true;
}

engine::Routine LifeTwin::ResumeMusic() {
  co_await engine::WaitSeconds{table_.resume_music_wait};
  if (Exchange::audio) Play(scene(), "music_loop");
}
