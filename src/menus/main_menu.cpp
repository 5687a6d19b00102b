#include "menus/main_menu.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "menus/clicks.h"
#include "menus/items_in_use.h"
#include "menus/menu_screen.h"
#include "menus/scene_loader.h"
#include "services/achievements.h"
#include "state/cloud_save.h"
#include "state/own_texts.h"

ENGINE_BEHAVIOUR(Main);

#ifndef SLINGHOOPS_SOCIAL_PAGE
#define SLINGHOOPS_SOCIAL_PAGE "https://slinghoops.game/"
#endif

namespace {

constexpr int kQuitText = 48;
constexpr int kTitleText = 8;

// The quit confirmation's yes button, as the dialog shows it.
constexpr engine::Vec3 kFirstShown{0.13f, 0.5f, 1};

}  // namespace

const char* Main::SocialPage() { return SLINGHOOPS_SOCIAL_PAGE; }

void Main::Awake() { PrepareRun(); }

void Main::Start() {
  language = Exchange::language;
  GameServicesSignIn();
  LayOut();
  offer_.Start(language);
  offer_.Preload(firstVideoRequest);
  if (!engine::services().OwnsDataFolder() && !told_saves_nothing) {
    told_saves_nothing = true;
    offer_.ShowAlert((*language)[kTitleText], OwnTextOf(kSavesNothing), false, "OK");
  }
}

void Main::OnScreenResize() { LayOut(); }

void Main::LayOut() {
  cloud_saves_shown_ = CloudSavesTaken();
  engine::Scene& s = scene();
  const ViewSize view = MeasureView(*this);
  hor = view.hor;
  vert = view.vert;
  play::ScoresScript::name_ = "";
  FitBackdrop(*this);
  ShowFieldInUse(s);
  ShadeTheView(*this, view);

  // The column of big buttons, one row every 1.2 units.
  const float x0 = hor * 0.5f - dim * 0.5f + (dim * 0.5f) / 15;
  const char* column[] = {"play_button", "upgrades_button", "playfield_button", "balls_button", "borders_button"};
  for (int i = 0; i < 5; ++i) engine::SetPosition(s, column[i], {x0, 0.9f - 1.2f * i, 0});
  // The game's name heads the column (scene content of our own).
  engine::SetPosition(s, "title", {x0, 2.75f, 0});

  const std::string pt = " pt";
  engine::SetText(s, "play_button_text", (*language)[Exchange::ball_coordinate.z == -100 ? 0 : 1]);
  engine::SetText(s, "playfield_button_text", (*language)[2]);
  engine::SetText(s, "balls_button_text", (*language)[3]);
  engine::SetText(s, "borders_button_text", (*language)[4]);

  const float top = vert * 0.5f - 0.575f - 0.14375f;
  engine::SetPosition(s, "record", {hor * 0.5f - 2.1f + 0.14f, top, 0});
  engine::SetPosition(s, "current_points", {2.4f - hor * 0.5f, top, 0});
  engine::SetText(s, "max_record", std::to_string(Exchange::max_score) + pt);
  engine::SetText(s, "text_pts", std::to_string(Exchange::pt) + pt);

  // The small buttons, on the height of the last big one.
  engine::Object* last = s.Find("borders_button");
  const float y = last ? last->position().y : -3.9f;
  const float x1 = -hor * 0.5f + 1.25f - 0.2777778f;
  const char* row[] = {"facebook_button", "info_button", "achievements_button", "leaderboard_button", "morepts_button"};
  for (int i = 0; i < 5; ++i) engine::SetPosition(s, row[i], {x1 + 1.65f * i, y, 0});

  // The backboard in use, as in the game.
  ShowBackboardInUse(s);
  // Hoop 3 hangs higher.
  if (Exchange::current_border == 3) engine::SetLocalPosition(s, "ring", {0.509f, 0.21f, -0.21f});
}

engine::Routine Main::LoadScene(std::string scene) { return MenuLoadScene(*this, std::move(scene)); }

void Main::OpenQuitConfirmation() {
  quitting_game = true;
  // Through the family, so that a running countdown stops and cannot come back over it.
  offer_.ShowAlert((*language)[kTitleText], (*language)[kQuitText], false, "NO", false);
  engine::SetLocalScale(scene(), "button_first_main", kFirstShown);
  engine::SetText(scene(), "button_first_text", "YES");
}

void Main::WatchSocialPage() {
  if (!social_page_ || social_page_->state() == engine::UrlOpening::State::kOpening) return;
  const bool failed = social_page_->state() == engine::UrlOpening::State::kFailed;
  social_page_.reset();
  engine::Debug(std::string("open url: ") + SocialPage() + (failed ? " could not be opened" : " opened"));
  if (!failed) return;
  // A message with its "OK", in the place of whatever the alert showed.
  quitting_game = false;
  offer_.ShowAlert((*language)[kTitleText], OwnTextOf(kPageNotOpened), false, "OK");
}

void Main::RunRandomlyAlert() {
  if (!offer_.RandomOffer()) start_scene = true;
}

void Main::Update() {
  if (BackKeyDown(*this) && !quitting_game) OpenQuitConfirmation();

  if (!id_scene.empty() && start_scene) {
    start_scene = false;
    StartRoutine(LoadScene(id_scene));
    id_scene.clear();
  }

  offer_.GrantIfDue();
  WatchSocialPage();
  // A cloud save taken while the menu shows: its points, best score and items at once.
  if (cloud_saves_shown_ != CloudSavesTaken()) LayOut();

  if (!ClickPending()) return;
  LogClick("button main: ");
  LogClick("button clicked mode 0: ");
  const std::string name = Exchange::button_clicked;
  if (HandleClick(name)) Exchange::button_clicked.clear();
}

bool Main::HandleClick(const std::string& name) {
  const auto choose = [this](const char* screen) {
    id_scene = screen;
    RunRandomlyAlert();
    return true;
  };
  if (name == "play_button") {
    StartRoutine(LoadScene("Game"));
    return true;
  }
  if (name == "upgrades_button") return choose("Upgrades");
  if (name == "playfield_button") return choose("Playfield_Shop");
  if (name == "balls_button") return choose("Balls_Shop");
  if (name == "borders_button") return choose("Border_Shop");
  if (name == "achievements_button") {
    Achievements();
    OpenAchievementsScreen();  // at once, without waiting for the reports
    return true;
  }
  if (name == "leaderboard_button") {
    Leaderboard();
    OpenLeaderboardScreen();
    return true;
  }
  if (name == "morepts_button") {
    offer_.Offer();
    return true;
  }
  if (name == offer_.style().yes_button) {
    offer_.Yes();
    return true;
  }
  if (name == offer_.style().no_button && quitting_game) {
    // The name stays: the next frame takes it again as a plain no, which opens a screen
    // chosen before the back key.
    quitting_game = false;
    engine::Hide(scene(), "button_first_main");
    offer_.HideAlert();
    return false;
  }
  if (name == offer_.style().no_button) {
    offer_.No();
    if (!id_scene.empty()) start_scene = true;
    return true;
  }
  if (name == "button_first_main") {
    if (quitting_game) engine::services().Quit();
    return false;
  }
  if (name == "facebook_button") {
    social_page_ = engine::services().OpenURL(SocialPage());
    return true;
  }
  if (name == "info_button") {
    StartRoutine(LoadScene("Info"));
    return true;
  }
  return false;
}

void Main::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void Main::OnApplicationQuit() { SaveData(); }
