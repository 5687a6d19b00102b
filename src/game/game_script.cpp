#include "game/game_script.h"

#include <string>

#include "engine/camera.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/png.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "game/ball_border_script.h"
#include "game/ball_script.h"
#include "game/ball_start.h"
#include "game/life_twin.h"
#include "game/scores_script.h"
#include "menus/items_in_use.h"
#include "menus/scene_loader.h"
#include "platform/share.h"
#include "services/achievements.h"
#include "state/ad_requests.h"
#include "state/play_handoffs.h"
#include "state/random_number.h"
#include "state/save_game.h"

ENGINE_BEHAVIOUR(GameScript);

namespace {

// Backboard 3 carries its hoop this much higher, in the hoop's own units.
constexpr float kHighHoop = 0.3019271f;

using OverlayLayout = GameScript::OverlayLayout;

// The overlay stands at the view's centre. While the post is prepared they stand in one
// row on the game-over menu's panel, between its title's line (2 above the centre) and
// its first button (whose top is 1.09 above): they cover none of the menu's buttons, nor
// the banner in the lower corner. The label grows by dots to the right of the spinner.
constexpr OverlayLayout kPostLayout{{-2.1f, 1.54f, -0.1f}, {0.22f, 0.22f, 0.22f}, {-1.6f, 1.54f, -0.1f}};

OverlayLayout OverlayLayoutOf(engine::Scene& scene) {
  OverlayLayout l{};
  if (engine::Object* spinner = scene.Find("loading_ball")) {
    l.spinner_at = spinner->localPosition();
    l.spinner_scale = spinner->localScale();
  }
  if (engine::Object* label = scene.Find("loading_text")) l.label_at = label->localPosition();
  return l;
}

void LayOutOverlay(engine::Scene& scene, const OverlayLayout& l) {
  engine::SetLocalPosition(scene, "loading_ball", l.spinner_at);
  engine::SetLocalScale(scene, "loading_ball", l.spinner_scale);
  engine::SetLocalPosition(scene, "loading_text", l.label_at);
}

// The first `count` box colliders of an object.
std::vector<engine::Collider*> Boxes(engine::Object& o, size_t count) {
  std::vector<engine::Collider*> out;
  for (auto& c : o.colliders())
    if (c.shape == engine::ColliderShape::Box && out.size() < count) out.push_back(&c);
  return out;
}

// What the last game left in the shared state goes: no bonus progress or bonus on, no
// ball in a sensor, the pause menu closed.
void ResetForScene(engine::Scene& s) {
  ScoresScript::points_tobonus = 0;
  ScoresScript::freq_tobonus = {0, 0, 0, 0, 0};
  ScoresScript::bonus_list = {"", "", "", "", ""};

  Exchange::GameMode = 0;
  Exchange::counter = 0;
  LifeTwin::NewScene();  // both ads_result back to 0
  Exchange::combox2 = false;
  Exchange::combox3 = false;
  Exchange::ghost = false;
  Exchange::wall = false;
  // The last rim-toucher belongs to the game that touched it: left over, it would make a
  // clean basket of a ball of the same name in this game count as a rim shot.
  play::Main::ring = "";
  // A menu left open in the last game (home or restart from the pause menu) left the
  // bonus timers standing still; a new scene starts with them running.
  Exchange::stopBonusAnimation = false;

  engine::Hide(s, "pause_menu");

  ScoresScript::name_ = "";
  ScoresScript::points_collider = "";
  ScoresScript::score_string = "";
}

}  // namespace

float GameScript::GetRandomNumber(double minimum, double maximum) { return RandomNumberNow(minimum, maximum); }

void GameScript::Start() {
  engine::Scene& s = scene();
  video_overlay_layout_ = OverlayLayoutOf(s);
  if (Exchange::audio)
    if (engine::Object* music = s.Find("music_loop"))
      if (music->audio()) music->audio()->Play();
  ResetForScene(s);

  bool new_game = Exchange::ball_coordinate.z == -100 || Exchange::life < 0;
  // A game saved while its extra-life offer was pending comes back with it.
  const int saved_offer = new_game ? 0 : LifeTwin::TakeSavedOffer();
  engine::Object* ball = SpawnBall(new_game);
  LayOut();
  DressField();
  engine::Debug("coord: " + engine::ToString(Exchange::ball_coordinate));
  if (ball) PlaceBall(*ball, new_game);

  if (Exchange::AreAdsAvailable) {
    ad_requests::AdsScript::banner_mode = 0;
    if (firstVideoRequest) {
      firstVideoRequest = false;
      ad_requests::AdsScript::firstCall = true;
    }
  }
  if (saved_offer) LifeTwin::ReopenOffer(s, saved_offer);
}

engine::Object* GameScript::SpawnBall(bool new_game) {
  engine::Object* ball = scene().Instantiate("prefabs/ball" + std::to_string(Exchange::current_ball));
  if (new_game) {
    Exchange::ball_coordinate = {-100, -100, -100};
    Exchange::current_score = 0;
    Exchange::life = max_start_life;
    if (ball) ball->SetName("ball");
  } else {
    Exchange::counter = 1;
    if (ball) {
      ball->SetName("ball1");
      ball->SetLocalScale({ball_scale_factor, ball_scale_factor, 1});
    }
  }
  if (ball)
    if (engine::Object* border = ball->FindChild("ball_border"))
      if (border->sprite()) border->sprite()->SetColor({1, 1, 1, 1});
  BallBorderScript::stopAnimation = false;
  return ball;
}

void GameScript::DressField() {
  engine::Scene& s = scene();
  ShowFieldInUse(s);
  // The floor strip of the field in use lies on the ground.
  if (engine::Object* ground = s.Find("ground"))
    if (ground->sprite()) ground->sprite()->SetPath("texture/floor" + std::to_string(Exchange::current_playfield));
  ShowBackboardInUse(s);
  SetUpRim();
  engine::Hide(s, "trajectory");
}

void GameScript::PlaceBall(engine::Object& ball, bool new_game) {
  engine::Scene& s = scene();
  if (!new_game) {
    ball.SetPosition(Exchange::ball_coordinate);
    KeepBallOnScreen(ball);
    engine::SetText(s, "scores_text", std::to_string(Exchange::current_score));
    engine::SetText(s, "life_text", std::to_string(Exchange::life));
  } else {
    ball.SetPosition(BallStart(hor * 0.5f, vert * 0.5f, GetRandomNumber));
    engine::SetText(s, "scores_text", "0");
    engine::SetText(s, "life_text", std::to_string(max_start_life));
    Exchange::ball_coordinate = ball.position();
  }
  if (ball.rigidbody()) ball.rigidbody()->SetKinematic(true);
}

void GameScript::LayOut() {
  engine::Scene& s = scene();
  vert = 2 * s.camera().orthographicSize;
  hor = vert * engine().screen_width() / static_cast<float>(engine().screen_height());
  float h = hor * 0.5f;
  float v = vert * 0.5f;
  float a = engine().screen_width() / static_cast<float>(engine().screen_height()) - 0.12f;
  engine::SetLocalScale(s, "background", {a, a, a});
  // The lives as far in from the right edge as the score from the left, and the pause
  // button in the corner beyond them, apart from the lives on every screen's width.
  engine::SetLocalPosition(s, "life", {h - 2.4f, v - 0.575f - 0.14375f, -2});
  engine::SetLocalPosition(s, "bonus_bar", {1.5f - h, 0.75f - v, 0});
  engine::SetLocalPosition(s, "current_points", {2.4f - h, v - 0.575f - 0.14375f, -2});
  engine::SetLocalPosition(s, "pause_button_game", {h - 0.7f, v * 0.874f, 0});
  // The side walls stand just outside the view, whatever its width: a ball that leaves
  // the screen sideways meets one.
  for (auto [name, side] : {std::pair<const char*, float>{"wall_left", -1.0f}, {"wall_right", 1.0f}}) {
    engine::Object* wall = s.Find(name);
    if (!wall) continue;
    std::vector<engine::Collider*> box = Boxes(*wall, 1);
    float half = box.empty() ? 0 : box[0]->size.x * wall->lossyScale().x * 0.5f;
    engine::Vec3 p = wall->position();
    wall->SetPosition({side * (h + half), p.y, p.z});
  }
}

void GameScript::SetUpRim() {
  engine::Scene& s = scene();
  engine::Object* hoop = s.Find("border_background");
  engine::Object* ring = hoop ? hoop->FindChild("ring") : nullptr;
  if (!ring) return;
  std::vector<engine::Collider*> rim = Boxes(*ring, 2);
  if (Exchange::current_ball >= 70 && Exchange::current_ball <= 79)
    for (engine::Collider* c : rim) c->SetMaterial("materials/ring3");
  if (Exchange::current_border == 3) {
    auto raise = [](engine::Collider* c) { c->SetOffset({c->offset().x, c->offset().y + kHighHoop}); };
    for (engine::Collider* c : rim) raise(c);
    // The net hangs from the rim, so it goes up with it.
    for (const char* name : {"scores_collider1", "scores_collider2", "net"})
      if (engine::Object* sensor = s.Find(name))
        for (engine::Collider* c : Boxes(*sensor, 1)) raise(c);
    ring->SetLocalPosition({0.509f, 0.237f, -2.01f});
  }
}

void GameScript::Update() {
  if (loadAd && Exchange::AreAdsAvailable) {
    ad_requests::AdsScript::loadInterstitial = true;
    loadAd = false;
  }
  // A ball in flight when the pause button was pressed may still lose the last life: its
  // offer owns the screen, and the pause ends under it.
  if (Exchange::GameMode == 1 && LifeTwin::OfferOnScreen()) {
    Exchange::GameMode = 0;
    HideMenu();
  }
  if (Exchange::GameMode == 2 && !first_in) {
    first_in = true;
    PauseMode(1);
  }
  if (Exchange::button_clicked.empty()) return;
  const std::string name = Exchange::button_clicked;
  engine::Debug("button gamescript: " + name);
  HandleClick(name);
}

void GameScript::HandleClick(const std::string& name) {
  if (name == "pause_button_game") {
    // Only a running game pauses: after a game over the menu's first button would
    // otherwise resume a finished game. The extra-life offer, its video and its messages
    // own the screen until they are answered.
    if (LifeTwin::OfferOnScreen()) {
      engine::Debug("pause: the extra-life offer is open, press ignored");
    } else if (Exchange::GameMode == 0) {
      Exchange::GameMode = 1;
      Save();
      PauseMode(0);
    }
  } else if (name == "resume_buttonp") {
    if (Exchange::GameMode == 1) Exchange::GameMode = 0;
    else StartRoutine(LoadScene("Game"));
    HideMenu();
  } else if (name == "reset_buttonp") {
    Exchange::ball_coordinate = {-100, -100, -100};
    SaveData();
    StartRoutine(LoadScene("Game"));
  } else if (name == "home_buttonp") {
    StartRoutine(LoadScene("Main_Menu"));
  } else if (name == "share_buttonp") {
    // One picture at a time: a second press while one is prepared would count twice and
    // open two sheets.
    if (RoutineRunning(share_routine_)) engine::Debug("share: a picture is being prepared, press ignored");
    else share_routine_ = StartRoutine(SharePost());
  } else if (name == "audio_buttonp") {
    SwitchSound();
  } else if (name == "achievements_buttonp") {
    game_services::Main::Achievements();
    OpenAchievementsScreen();
  } else {
    return;  // for the scene's other behaviours
  }
  Exchange::button_clicked = "";
}

namespace {

// The two layouts of the menu.
struct MenuLayout {
  std::string title;
  std::string first_label;
  float achievements_scale;
  float reset_scale;
  float share_scale;
  const char* second_button;  // the button under the first one
  bool game_over;             // the share button goes to the corner, the achievements get their label
};

void SetAudioColour(engine::Scene& s) {
  if (engine::Object* icon = s.Find("audio_image"))
    if (icon->sprite()) icon->sprite()->SetColor32({189, 42, 42, static_cast<uint8_t>(Exchange::audio ? 255 : 130)});
}

}  // namespace

void GameScript::PauseMode(int modality) {
  engine::Scene& s = scene();
  engine::Debug("Exchange data\nlifes: " + std::to_string(Exchange::life) +
                "\ncoordinates: " + engine::ToString(Exchange::ball_coordinate) + "\ncurrent_score: " +
                std::to_string(Exchange::current_score) + "\nrecord: " + std::to_string(Exchange::max_score));
  engine::Show(s, "pause_menu");
  Exchange::stopBonusAnimation = true;
  // A game over reports what the player has reached.
  if (modality != 0) game_services::Main::Achievements();
  const float h = hor * 0.5f;
  const float v = vert * 0.5f;
  const Exchange::Texts& texts = *language;
  const MenuLayout layout = modality == 0 ? MenuLayout{texts[5], texts[1], 0, 0.9f, 0, "reset_buttonp", false}
                                          : MenuLayout{"GAME OVER", texts[6], 0.9f, 0, 1, "achievements_buttonp", true};
  engine::SetText(s, "title_pause_text", layout.title);
  engine::SetText(s, "resume_buttonp_text", layout.first_label);
  const float a = layout.achievements_scale, r = layout.reset_scale, sh = layout.share_scale;
  engine::SetLocalScale(s, "achievements_buttonp", {a, a, a});
  engine::SetLocalScale(s, "reset_buttonp", {r, r, r});
  engine::SetLocalScale(s, "share_buttonp", {sh, sh, sh});
  engine::SetLocalPosition(s, "resume_buttonp", {0, 0, 0});
  engine::SetLocalPosition(s, layout.second_button, {0, -1.36f, 0});
  engine::SetLocalPosition(s, "home_buttonp", {0, -2.72f, 0});
  if (layout.game_over) {
    engine::SetLocalPosition(s, "share_buttonp", {h - 1.5f, 1 - v, 0});
    engine::SetText(s, "achievement_buttonp_text", texts[7]);
  }
  engine::SetLocalPosition(s, "audio_buttonp", {1.5f - h, 1 - v, 0});
  SetAudioColour(s);
  for (const char* name : {"resume_buttonp", layout.second_button, "home_buttonp"})
    if (engine::Object* button = s.Find(name))
      for (engine::Collider& c : button->colliders()) {
        c.SetTrigger(true);
        c.SetTrigger(false);
      }
}

void GameScript::SwitchSound() {
  engine::Scene& s = scene();
  Exchange::audio = !Exchange::audio;
  Save();
  SetAudioColour(s);
  if (engine::Object* music = s.Find("music_loop"))
    if (engine::AudioSource* a = music->audio()) {
      if (Exchange::audio) a->Play();
      else a->Pause();
    }
}

engine::Routine GameScript::LoadScene(std::string scene) { return GameLoadScene(*this, std::move(scene)); }

engine::Routine GameScript::SharePost() {
  // The picture is the screen as the player sees it, before the overlay covers it.
  engine::ImageRGB image;
  if (engine::Renderer* renderer = engine().renderer()) {
    engine().Draw();
    image = renderer->Capture();
  }
  StopRoutine(post_overlay_routine_);
  post_overlay_routine_ = StartRoutine(LoadingPostAnimation());
  std::vector<uint8_t> png;
  if (!image.pixels.empty()) png = engine::EncodePNG(image);
  co_await engine::WaitSeconds{0.7};

  const std::string name = engine::services().clock().Now().Format("yyyy-MM-dd-HHmmss") + ".png";
  const std::string path = engine::services().TemporaryCachePath() + "/" + name;
  std::string error = png.empty() ? "the screen could not be read" : "";
  const bool written = !png.empty() && engine::WriteAllBytes(path, png, error);
  loading_animation = false;
  if (!written) {
    // Nothing to hand over: not counted, and the sheet does not open on a missing file.
    engine::Debug("share: no picture written to " + path + ", nothing shared: " + error);
    co_return;
  }

  platform::Intent intent;
  intent.setAction(platform::Intent::ACTION_SEND);
  const std::string uri = "file://" + path;
  intent.setType("image/*");
  intent.putExtra(platform::Intent::EXTRA_SUBJECT, "Fantastic!");
  intent.putExtra(platform::Intent::EXTRA_TEXT, "Join now this awesome basketball game!");
  intent.putExtra(platform::Intent::EXTRA_STREAM, uri);
  platform::Activity& activity = platform::CurrentActivity(engine());
  platform::Intent chooser = platform::Intent::createChooser(intent, "Share Via");
  ++Exchange::share;
  SaveData();
  activity.startActivity(chooser);
}

engine::Routine GameScript::LoadingPostAnimation() {
  engine::Scene& s = scene();
  LayOutOverlay(s, kPostLayout);
  engine::Show(s, "loading_ads");
  loading_animation = true;
  int sec = 0;
  int counter = 0;
  engine::SetText(s, "loading_text", "Preparing post");
  while (loading_animation && sec < 30) {
    if (engine::Object* label = s.Find("loading_text"))
      if (label->text()) label->text()->text += ".";
    if (counter == 3) {
      engine::SetText(s, "loading_text", "Preparing post");
      counter = 0;
    } else {
      ++counter;
    }
    co_await engine::WaitSeconds{0.5};
    ++sec;
  }
  // Exchange::stopAdsAnimation is the ad overlay's signal: left alone, so a shown
  // interstitial still ends its own overlay without a false failure message.
  engine::Hide(s, "loading_ads");
  LayOutOverlay(s, video_overlay_layout_);
}

void GameScript::Save() { LifeTwin::SaveKeepingPendingOffer(scene()); }

void GameScript::HideMenu() {
  engine::Hide(scene(), "pause_menu");
  Exchange::stopBonusAnimation = false;
}

void GameScript::OnApplicationPause(bool paused) {
  if (!paused) return;
  // Sent to the background (on the desktop: the window minimised or left for another),
  // a game in play stops as the pause button stops it: the player comes back to the
  // pause menu. The extra-life offer is not paused: it waits on screen as it is.
  if (Exchange::GameMode == 0 && !LifeTwin::OfferOnScreen()) {
    Exchange::GameMode = 1;
    PauseMode(0);
  }
  // The game may never come back: keep what was played.
  Save();
}

void GameScript::OnApplicationQuit() { Save(); }

void GameScript::OnScreenResize() {
  LayOut();
  // A window made narrower, or a phone turned, may leave the waiting ball outside.
  if (engine::Object* ball = scene().Find(BallScript::WaitingName()))
    if (BallScript* script = ball->GetBehaviour<BallScript>())
      if (!script->isClicked && !script->pointer_held()) KeepBallOnScreen(*ball);
}

void GameScript::KeepBallOnScreen(engine::Object& ball) {
  const float h = hor * 0.5f, v = vert * 0.5f;
  if (ShownWhole(ball, scene().camera(), h, v)) return;
  const engine::Vec3 was = ball.position();
  ball.SetPosition(BallStart(h, v, GetRandomNumber));
  Exchange::ball_coordinate = ball.position();
  engine::Debug("coord: the ball at " + engine::ToString(was) + " is off the screen, placed at " +
                engine::ToString(Exchange::ball_coordinate));
}
