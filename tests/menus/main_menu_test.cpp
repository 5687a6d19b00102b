// The main menu on the real scene: the start of a run (language, save), the layout at
// several screens, the labels, the click table, the quit confirmation and its back key.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/camera.h"
#include "engine/data_folder.h"
#include "engine/renderer.h"
#include "main_menu_fixture.h"
#include "state/save_game.h"

namespace {

using testing_menus::MainMenuTest;

TEST_F(MainMenuTest, AFreshStartShowsPlayTheBalanceAndTheRecordAndWritesTheDefaults) {
  Open();
  EXPECT_EQ(Text("play_button_text"), "PLAY");
  EXPECT_EQ(Text("playfield_button_text"), "FIELDS");
  EXPECT_EQ(Text("balls_button_text"), "BALLS");
  EXPECT_EQ(Text("borders_button_text"), "BACKBOARDS");
  EXPECT_EQ(Text("upgrades_button_text"), "UPGRADES");
  EXPECT_EQ(Text("text_pts"), "0 pt");
  EXPECT_EQ(Text("max_record"), "0 pt");
  // No file: the defaults are written, and read back the next time the menu is created.
  EXPECT_TRUE(std::filesystem::exists(save_file::Path()));
  EXPECT_EQ(Exchange::loading, 0);
  EXPECT_FALSE(Shown("alert"));
  EXPECT_FALSE(Shown("loading_ads"));
  EXPECT_FALSE(Shown("loading_bar"));
  EXPECT_FALSE(Shown("button_first_main"));
  // A rewarded video is preloaded once for this visit.
  EXPECT_TRUE(AdsScript::firstCall);
  EXPECT_FALSE(Menu().firstVideoRequest);
}

TEST_F(MainMenuTest, LabelsFollowTheLanguageAndTheGameInProgress) {
  struct Case {
    const char* lang;
    float z;
    long long record;
    int pt;
    const char* play;
    const char* fields;
  } cases[] = {
      {"en", -100, 0, 0, "PLAY", "FIELDS"},     {"en", 0, 120, 35, "RESUME", "FIELDS"},
      {"it", -100, 7, 1500, "GIOCA", "CAMPI"},  {"it", 0.5f, 0, 0, "RIPRENDI", "CAMPI"},
      {"French", -100, 0, 0, "PLAY", "FIELDS"},  // a language without a table of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " z " + std::to_string(c.z));
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(kScriptedStart));
    Exchange::loading = 1;  // the save was read already in this run
    Exchange::ball_coordinate = {1, 2, c.z};
    Exchange::max_score = c.record;
    Exchange::pt = c.pt;
    Open(c.lang);
    EXPECT_EQ(Text("play_button_text"), c.play);
    EXPECT_EQ(Text("playfield_button_text"), c.fields);
    EXPECT_EQ(Text("max_record"), std::to_string(c.record) + " pt");
    EXPECT_EQ(Text("text_pts"), std::to_string(c.pt) + " pt");
  }
}

TEST_F(MainMenuTest, AGameInProgressBringsResumeFromTheSaveAndAfterLeavingThroughHome) {
  // A save that holds a game in progress, read at the run's first menu.
  MakeEngine(Options());
  Exchange::ball_coordinate = {1.5f, 0.25f, 0};
  Exchange::life = 3;
  SaveData();
  Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(kScriptedStart));
  ASSERT_TRUE(engine_->StartWith("Main_Menu"));
  EXPECT_EQ(Exchange::loading, 1);
  EXPECT_EQ(Text("play_button_text"), "RESUME");
  // Into that game, and back through the pause menu's home button: still in progress.
  Tap("play_button");
  StepSeconds(1.5);
  ASSERT_EQ(SceneName(), "Game");
  Step(5);
  Tap("pause_button_game");
  Step(2);
  Tap("home_buttonp");
  StepSeconds(1.5);
  ASSERT_EQ(SceneName(), "Main_Menu");
  EXPECT_EQ(Text("play_button_text"), "RESUME");
  EXPECT_NE(Exchange::ball_coordinate.z, -100);
}

TEST_F(MainMenuTest, TheLanguageIsChosenAtEveryVisitAndTheSaveReadOncePerRun) {
  Exchange::pt = 0;
  Open("it");
  // The first visit of a fresh install wrote the defaults; change the file behind the
  // game's back: the second visit reads it, the third does not read it again.
  Exchange::pt = 40;
  SaveData();
  Exchange::pt = 0;
  engine::log().Clear();
  Tap("info_button");
  StepSeconds(1);
  ASSERT_EQ(SceneName(), "Info");
  engine_->Finish();
  engine_.reset();

  Open("en");
  EXPECT_TRUE(Logged("system language: English"));
  EXPECT_EQ(Exchange::pt, 40);
  EXPECT_EQ(Exchange::loading, 1);
  EXPECT_EQ(Text("text_pts"), "40 pt");
  Exchange::pt = 41;
  SaveData();
  Exchange::pt = 40;
  engine::log().Clear();
  Open("it");
  EXPECT_TRUE(Logged("system language: Italian"));
  EXPECT_EQ(Text("play_button_text"), "GIOCA");
  EXPECT_EQ(Exchange::pt, 40) << "the file was read a second time";
  EXPECT_TRUE(LogLines("audio: ").empty());
}

TEST_F(MainMenuTest, LayoutFollowsTheScreen) {
  struct Case {
    int w, h;
    const char* log;  // the view's size, each number in the shortest form that reads back the same
  } cases[] = {{1280, 720, "vert: 10; hor: 17.777779"},
               {960, 720, "vert: 10; hor: 13.333333"},
               {2400, 1080, "vert: 10; hor: 22.222221"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Exchange::current_border = 3;
    Exchange::current_playfield = 7;
    Open("en", c.w, c.h);
    const float vert = 10, hor = vert * c.w / c.h;
    EXPECT_FLOAT_EQ(Menu().hor, hor);
    EXPECT_FLOAT_EQ(Menu().vert, vert);
    const float x0 = hor * 0.5f - 5.3f * 0.5f + (5.3f * 0.5f) / 15;
    const char* column[] = {"play_button", "upgrades_button", "playfield_button", "balls_button", "borders_button"};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(Find(column[i])->position().x, x0, 1e-4) << column[i];
      EXPECT_NEAR(Find(column[i])->position().y, 0.9f - 1.2f * i, 1e-4) << column[i];
    }
    const float x1 = -hor * 0.5f + 1.25f - 0.2777778f;
    const char* row[] = {"facebook_button", "info_button", "achievements_button", "leaderboard_button",
                         "morepts_button"};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(Find(row[i])->position().x, x1 + 1.65f * i, 1e-4) << row[i];
      EXPECT_NEAR(Find(row[i])->position().y, -3.9f, 1e-4) << row[i];
    }
    EXPECT_NEAR(Find("record")->position().x, hor * 0.5f - 1.96f, 1e-4);
    EXPECT_NEAR(Find("current_points")->position().x, 2.4f - hor * 0.5f, 1e-4);
    EXPECT_NEAR(Find("record")->position().y, 5 - 0.575f - 0.14375f, 1e-4);
    const float k = static_cast<float>(c.w) / c.h - 0.12f;
    EXPECT_EQ(Find("background")->localScale(), (engine::Vec3{k, k, k}));
    EXPECT_EQ(Find("background")->sprite()->path, "texture/playfield7");
    EXPECT_EQ(Find("border")->sprite()->path, "texture/border3");
    EXPECT_EQ(Find("ring")->sprite()->path, "texture/canestro3");
    EXPECT_EQ(Find("ring")->localPosition(), (engine::Vec3{0.509f, 0.21f, -0.21f}));
    EXPECT_TRUE(Logged(c.log)) << LogLines("vert: ").at(0);
  }
}

TEST_F(MainMenuTest, TheShadeCoversTheWholeViewOnScreensOfEveryShape) {
  struct Case {
    int w, h;
  } cases[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {3840, 1080}, {720, 1280}};
  for (const char* screen : {"Main_Menu", "Info"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(screen) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
      NewRun();
      Open("en", c.w, c.h, screen, /*render=*/true);
      Step();
      engine::Object* shade = Find("menu_shade");
      ASSERT_NE(shade, nullptr);
      const engine::Vec2 art = engine_->renderer()->SpriteSize(shade->sprite()->path);
      const engine::Vec3 at = shade->position(), scale = shade->lossyScale();
      const engine::Camera& camera = scene().camera();
      const float half_h = camera.orthographicSize, half_w = half_h * c.w / c.h;
      EXPECT_LE(at.x - art.x * scale.x / 2, camera.position.x - half_w) << "left edge";
      EXPECT_GE(at.x + art.x * scale.x / 2, camera.position.x + half_w) << "right edge";
      EXPECT_LE(at.y - art.y * scale.y / 2, camera.position.y - half_h) << "lower edge";
      EXPECT_GE(at.y + art.y * scale.y / 2, camera.position.y + half_h) << "upper edge";
    }
  }
}

TEST_F(MainMenuTest, ButtonsOpenTheirScreensTheSocialPageAndTheServices) {
  // The screens the menu leads to, as stand-ins where they are not built yet.
  for (const char* screen : {"Upgrades", "Playfield_Shop", "Balls_Shop", "Border_Shop"})
    WriteScene(screen, R"({"objects": [{"name": "stand_in"}]})");
  struct Case {
    const char* button;
    const char* scene;  // the scene it opens, "" for none
    const char* log;    // a line it logs, "" for none
  } cases[] = {
      {"play_button", "Game", ""},
      {"info_button", "Info", ""},
      {"upgrades_button", "Upgrades", ""},
      {"playfield_button", "Playfield_Shop", ""},
      {"balls_button", "Balls_Shop", ""},
      {"borders_button", "Border_Shop", ""},
      {"facebook_button", "", "open url: https://slinghoops.game/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(kScriptedStart));
    // Ads off: the way to a shop has no random offer.
    Exchange::AreAdsAvailable = false;
    engine::log().Clear();
    Open();
    Tap(c.button);
    EXPECT_TRUE(Logged(std::string("button main: ") + c.button));
    EXPECT_TRUE(Logged(std::string("button clicked mode 0: ") + c.button));
    EXPECT_EQ(Exchange::button_clicked, "");
    StepSeconds(1.5);
    EXPECT_EQ(SceneName(), *c.scene ? c.scene : "Main_Menu");
    if (*c.log) {
      EXPECT_TRUE(Logged(c.log));
    }
  }
}

TEST_F(MainMenuTest, ASocialPageThatCannotBeOpenedIsToldInTheAlert) {
  struct Case {
    const char* opener;  // the program the address is handed to
    const char* lang;
    const char* message;  // "" when the page opened and the alert stays shut
  } cases[] = {
      {"true", "en", ""},
      {"false", "en", "The page could not be opened!"},                    // an opener that finds no browser
      {"no-such-opener-anywhere", "it", "Impossibile aprire la pagina!"},  // no opener at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    NewRun();
    url_opener = c.opener;
    engine::log().Clear();
    Open(c.lang);
    Tap("facebook_button");
    // The opener runs apart from the game: frames go by until it has told how it went.
    const std::string told = std::string("open url: ") + Main::SocialPage();
    for (int i = 0; i < 500 && LogLines(told + " ").empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Step();
    }
    ASSERT_EQ(LogLines(told + " ").size(), 1u);
    EXPECT_EQ(Shown("alert"), *c.message != 0);
    if (!*c.message) continue;
    EXPECT_EQ(Text("alert_text_title"), (*Exchange::language)[8]);
    EXPECT_EQ(Text("alert_description_text"), c.message);
    EXPECT_EQ(Text("button_no_text"), "OK");
    EXPECT_FALSE(Shown("button_yes_main"));
    Tap("button_no_main");
    EXPECT_FALSE(Shown("alert")) << "OK closes it";
  }
}

TEST_F(MainMenuTest, TheBackKeyTwiceOpensOneConfirmationAndYesQuitsWithTheSave) {
  Exchange::loading = 1;
  Exchange::current_score = 130;  // a score beaten in a game left in progress
  Exchange::max_score = 100;
  Open();
  Key();
  ASSERT_TRUE(Shown("alert"));
  EXPECT_TRUE(Menu().quitting_game);
  EXPECT_EQ(Text("alert_text_title"), "MESSAGE");
  EXPECT_EQ(Text("alert_description_text"), Exchange::language_en[48]);
  EXPECT_EQ(Scale("button_first_main"), (engine::Vec3{0.13f, 0.5f, 1}));
  EXPECT_EQ(Text("button_first_text"), "YES");
  EXPECT_EQ(Text("button_no_text"), "NO");
  EXPECT_FALSE(Shown("button_yes_main"));
  Key();
  EXPECT_TRUE(Menu().quitting_game);
  EXPECT_FALSE(std::filesystem::exists(save_file::Path()));
  Tap("button_first_main");
  EXPECT_TRUE(engine_->quitting());
  engine_->Finish();
  // The quit hook saved: the record follows the score.
  EXPECT_TRUE(std::filesystem::exists(save_file::Path()));
  EXPECT_EQ(Exchange::max_score, 130);
}

TEST_F(MainMenuTest, NoOnTheConfirmationClosesItAndOpensAScreenChosenBefore) {
  WriteScene("Balls_Shop", R"({"objects": [{"name": "stand_in"}]})");
  Open();
  // The way to the balls shop drew the offer; the back key replaces it by the
  // confirmation.
  UntilNextDraw(true);
  Tap("balls_button");
  ASSERT_EQ(Text("alert_description_text"), Exchange::language_en[17]);
  Key();
  EXPECT_EQ(Text("alert_description_text"), Exchange::language_en[48]);
  EXPECT_FALSE(Shown("button_yes_main"));
  Tap("button_no_main");
  EXPECT_FALSE(Shown("alert"));
  EXPECT_FALSE(Shown("button_first_main"));
  EXPECT_FALSE(Menu().quitting_game);
  // The name stayed: the next frame takes it as a plain no, and the shop opens.
  EXPECT_EQ(Exchange::button_clicked, "button_no_main");
  Step();
  EXPECT_EQ(Exchange::button_clicked, "");
  StepSeconds(1);
  EXPECT_EQ(SceneName(), "Balls_Shop");
}

TEST_F(MainMenuTest, TheHiddenQuitButtonDoesNothingAndStaysPending) {
  Open();
  Exchange::button_clicked = "button_first_main";
  Step(3);
  EXPECT_FALSE(engine_->quitting());
  EXPECT_EQ(Exchange::button_clicked, "button_first_main");
  EXPECT_EQ(LogLines("button main: button_first_main").size(), 3u);
}

TEST_F(MainMenuTest, PausingTheApplicationSavesResumingDoesNot) {
  Exchange::loading = 1;
  Open();
  engine_->NotifyPause(false);
  EXPECT_FALSE(std::filesystem::exists(save_file::Path()));
  engine_->NotifyPause(true);
  EXPECT_TRUE(std::filesystem::exists(save_file::Path()));
}

}  // namespace

namespace {

using testing_menus::MainMenuTest;

TEST_F(MainMenuTest, ACopyOfTheGameThatSavesNothingSaysSoAtItsFirstMenu) {
  // Another running copy of the game holds the data folder.
  const std::string data = (scratch_ / "data").string();
  std::filesystem::create_directories(data);
  std::optional<engine::DataFolderLock> other;
  other.emplace();
  ASSERT_EQ(other->Take(data), engine::DataFolderLock::Claim::kOwned);
  struct Case {
    const char* lang;
    const char* title;
    const char* told;
  };
  const Case cases[] = {
      {"en", "MESSAGE", "Another copy of the game is open\nand keeps your progress: this one\nsaves nothing."},
      {"it", "MESSAGGIO", "Un'altra copia del gioco è aperta\ne salva i tuoi progressi: questa\nnon salva nulla."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    NewRun(false);
    Open(c.lang);
    ASSERT_TRUE(Shown("alert"));
    EXPECT_EQ(Text("alert_text_title"), c.title);
    EXPECT_EQ(Text("alert_description_text"), c.told);
    EXPECT_EQ(Text("button_no_text"), "OK");
    EXPECT_FALSE(Shown("button_yes_main"));
    Tap("button_no_main");
    EXPECT_FALSE(Shown("alert"));
    // Once a run: the menu shown again says nothing more, and nothing was saved.
    ASSERT_TRUE(engine_->StartWith("Main_Menu"));
    EXPECT_FALSE(Shown("alert"));
    engine_->Finish();
    EXPECT_FALSE(std::filesystem::exists(save_file::Path()));
  }
  // Once the other copy has gone, the folder is this one's and nothing is said.
  other.reset();
  NewRun(false);
  Open();
  EXPECT_FALSE(Shown("alert"));
}

}  // namespace
