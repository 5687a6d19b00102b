#include "game/game_script.h"

#include <string>

#include "ads/ads_script.h"
#include "engine/camera.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/ball_border_script.h"
#include "game/ground_script.h"
#include "game/random_number.h"
#include "game/scores_script.h"
#include "game/wall_script.h"
#include "menus/main_menu.h"

ENGINE_BEHAVIOUR(GameScript);

namespace {

// Backboard 3 carries its hoop this much higher, in the hoop's own units.
constexpr float kHighHoop = 0.3019271f;

void SetText(engine::Scene& scene, const std::string& name, const std::string& text) {
  if (engine::Object* o = scene.Find(name))
    if (o->text()) o->text()->text = text;
}

void SetLocalPosition(engine::Scene& scene, const std::string& name, engine::Vec3 p) {
  if (engine::Object* o = scene.Find(name)) o->SetLocalPosition(p);
}

void SetLocalScale(engine::Scene& scene, const std::string& name, engine::Vec3 s) {
  if (engine::Object* o = scene.Find(name)) o->SetLocalScale(s);
}

// The first `count` box colliders of an object.
std::vector<engine::Collider*> Boxes(engine::Object& o, size_t count) {
  std::vector<engine::Collider*> out;
  for (auto& c : o.colliders())
    if (c.shape == engine::ColliderShape::Box && out.size() < count) out.push_back(&c);
  return out;
}

}  // namespace

float GameScript::GetRandomNumber(double minimum, double maximum) { return RandomNumberNow(minimum, maximum); }

void GameScript::Start() {
  engine::Scene& s = scene();
  if (Exchange::audio)
    if (engine::Object* music = s.Find("music_loop"))
      if (music->audio()) music->audio()->Play();

  ScoresScript::points_tobonus = 0;
  ScoresScript::freq_tobonus = {0, 0, 0, 0, 0};
  ScoresScript::bonus_list = {"", "", "", "", ""};

  Exchange::GameMode = 0;
  Exchange::counter = 0;
  GroundScript::ads_result = 0;
  WallScript::ads_result = 0;
  Exchange::combox2 = false;
  Exchange::combox3 = false;
  Exchange::ghost = false;
  Exchange::wall = false;
  // The last rim-toucher belongs to the game that touched it: left over, it would make a
  // clean basket of a ball of the same name in this game count as a rim shot.
  Main::ring = "";
  // A menu left open in the last game (home or restart from the pause menu) left the
  // bonus timers standing still; a new scene starts with them running.
  Exchange::stopBonusAnimation = false;

  SetLocalScale(s, "pause_menu", {0, 0, 0});

  ScoresScript::name_ = "";
  ScoresScript::points_collider = "";
  ScoresScript::score_string = "";

  bool new_game = Exchange::ball_coordinate.z == -100 || Exchange::life < 0;
  engine::Object* ball = s.Instantiate("prefabs/ball" + std::to_string(Exchange::current_ball));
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

  LayOut();
  float h = hor * 0.5f;
  float v = vert * 0.5f;

  if (engine::Object* background = s.Find("background"))
    if (background->sprite()) background->sprite()->SetPath("texture/playfield" + std::to_string(Exchange::current_playfield));
  // The floor strip of the field in use lies on the ground.
  if (engine::Object* ground = s.Find("ground"))
    if (ground->sprite()) ground->sprite()->SetPath("texture/floor" + std::to_string(Exchange::current_playfield));
  if (engine::Object* hoop = s.Find("border_background")) {
    if (engine::Object* border = hoop->FindChild("border"))
      if (border->sprite()) border->sprite()->SetPath("texture/border" + std::to_string(Exchange::current_border));
    if (engine::Object* ring = hoop->FindChild("ring"))
      if (ring->sprite()) ring->sprite()->SetPath("texture/canestro" + std::to_string(Exchange::current_border));
  }
  SetUpRim();
  SetLocalScale(s, "trajectory", {0, 0, 0});

  engine::Debug("coord: " + engine::ToString(Exchange::ball_coordinate));

  if (ball) {
    if (!new_game) {
      ball->SetPosition(Exchange::ball_coordinate);
      SetText(s, "scores_text", std::to_string(Exchange::current_score));
      SetText(s, "life_text", std::to_string(Exchange::life));
    } else {
      float x = GetRandomNumber(0, h * 0.625f + h * 0.266f) - h * 0.266f;
      float y = GetRandomNumber(-0.5, v - 2);
      ball->SetPosition({x, y, 0});
      SetText(s, "scores_text", "0");
      SetText(s, "life_text", std::to_string(max_start_life));
      Exchange::ball_coordinate = ball->position();
    }
    if (ball->rigidbody()) ball->rigidbody()->SetKinematic(true);
  }

  if (Exchange::AreAdsAvailable) {
    AdsScript::banner_mode = 0;
    if (firstVideoRequest) {
      firstVideoRequest = false;
      AdsScript::firstCall = true;
    }
  }
}

void GameScript::LayOut() {
  engine::Scene& s = scene();
  vert = 2 * s.camera().orthographicSize;
  hor = vert * engine().screen_width() / static_cast<float>(engine().screen_height());
  float h = hor * 0.5f;
  float v = vert * 0.5f;
  float a = engine().screen_width() / static_cast<float>(engine().screen_height()) - 0.12f;
  SetLocalScale(s, "background", {a, a, a});
  SetLocalPosition(s, "life", {h - 2, v - 0.575f - 0.14375f, -2});
  SetLocalPosition(s, "bonus_bar", {1.5f - h, 0.75f - v, 0});
  SetLocalPosition(s, "current_points", {2.4f - h, v - 0.575f - 0.14375f, -2});
  SetLocalPosition(s, "pause_button_game", {h * 0.9287f, v * 0.874f, 0});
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
    AdsScript::loadInterstitial = true;
    loadAd = false;
  }
  if (Exchange::button_clicked.empty()) return;
  const std::string name = Exchange::button_clicked;
  engine::Debug("button gamescript: " + name);
  if (name == "pause_button_game") {
    Exchange::GameMode = 1;
    Main::SaveData();
    PauseMode(0);
    Exchange::button_clicked = "";
  }
  // Any other name stays for the scene's other behaviours.
}

void GameScript::PauseMode(int /*modality*/) {
  engine::Debug("Exchange data\nlifes: " + std::to_string(Exchange::life) + "\ncoordinates: " +
                engine::ToString(Exchange::ball_coordinate) + "\ncurrent_score: " +
                std::to_string(Exchange::current_score) + "\nrecord: " + std::to_string(Exchange::max_score));
  SetLocalScale(scene(), "pause_menu", {1, 1, 1});
  Exchange::stopBonusAnimation = true;
}

void GameScript::OnApplicationPause(bool paused) {
  // Sent to the background, the game may never come back: keep what was played.
  if (paused) Main::SaveData();
}

void GameScript::OnApplicationQuit() { Main::SaveData(); }

void GameScript::OnScreenResize() { LayOut(); }
