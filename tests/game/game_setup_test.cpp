// The game scene's start: a new game or the game in progress, the layout for the
// screen, the chosen field, backboard and rim, and what the scene and the balls are made of.
#include <cmath>
#include <fstream>
#include <functional>
#include <list>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "game_fixture.h"

namespace {

using game_test::ExpectOnStartSegment;
using game_test::GameTest;
using nlohmann::json;

// Reads the file from the same assets folder that Start() hands to the engine. A missing or
// malformed file makes json::parse throw, which fails the calling test instead of giving it an
// empty scene.
json SceneFile(const std::string& name) {
  std::ifstream in(std::string(SLINGHOOPS_ASSETS) + "/" + name + ".json");
  return json::parse(in);
}

// A prefab as a scene places it: the file's objects under the names the scene gives them.
const json& PlacedPrefab(const json& placement) {
  // Callers keep references and pointers into these copies after the call, so they live in a
  // static list, whose elements stay where they are as more are added; a vector would move them
  // when it grows. Each call reads the file again and adds another copy, kept until the process
  // ends.
  static std::list<json> placed;
  std::ifstream in(std::string(SLINGHOOPS_ASSETS) + "/" + placement["prefab"].get<std::string>() + ".json");
  json prefab = json::parse(in);
  // A std::function rather than a plain lambda, since it calls itself for the children.
  std::function<void(json&)> rename = [&](json& o) {
    // "rename" maps a name in the prefab's file to the name in this scene. An object without a
    // name, or with one the map does not list, stays as the file has it.
    if (placement.contains("rename") && o.contains("name") &&
        placement["rename"].contains(o["name"].get<std::string>()))
      o["name"] = placement["rename"][o["name"].get<std::string>()];
    if (o.contains("children"))
      for (json& c : o["children"]) rename(c);
  };
  rename(prefab);
  return placed.emplace_back(std::move(prefab));
}

// Every object description of a scene file, children and placed prefabs included.
void EachObject(const json& objects, const std::function<void(const json&)>& f) {
  for (const json& o : objects) {
    const json& placed = o.contains("prefab") ? PlacedPrefab(o) : o;
    f(placed);
    if (placed.contains("children")) EachObject(placed["children"], f);
  }
}

// Gives the first object of that name in the walk's order, or null. The pointer leads into `scene`
// or into the list of placed prefabs, so the caller must keep `scene` alive while using it. The
// walk goes on to its end after a match, with `found` guarding the first one.
const json* FindInFile(const json& scene, const std::string& name) {
  const json* found = nullptr;
  EachObject(scene["objects"], [&](const json& o) {
    if (!found && o.value("name", std::string()) == name) found = &o;
  });
  return found;
}

// An object without a "behaviours" key gives an empty set, so callers can ask count() without
// checking for the key first.
std::set<std::string> Behaviours(const json& o) {
  std::set<std::string> out;
  if (o.contains("behaviours"))
    for (const json& b : o["behaviours"]) out.insert(b.get<std::string>());
  return out;
}

TEST_F(GameTest, ANewGamePutsTheBallOnTheStartSegmentWithScoreZeroAndSevenLives) {
  struct Screen {
    int w, h;
  };
  for (Screen s : {Screen{1280, 720}, Screen{960, 720}, Screen{2520, 1080}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    // A start leaves the new ball's position in Exchange::ball_coordinate, and the next pass would
    // take that for a saved game and put back "ball1". The log is cleared as well, so that the
    // "coord" line below has to come from this pass.
    game_test::ResetSharedState();
    engine::log().Clear();
    Start("Game", s.w, s.h);
    engine::Object* ball = Find("ball");
    ASSERT_NE(ball, nullptr);
    // Half the view's height and width in world units: at 1280 x 720, h is 5 * 1280 / 720 = 8.89,
    // and the start segment runs from (-2.36, -0.5) to (5.56, 3).
    float v = 5, h = v * s.w / s.h;
    ExpectOnStartSegment(ball->position(), h, v);
    EXPECT_EQ(Exchange::ball_coordinate, ball->position());
    EXPECT_EQ(Text("scores_text"), "0");
    EXPECT_EQ(Text("life_text"), "7");
    EXPECT_EQ(Exchange::life, 7);
    EXPECT_EQ(Exchange::current_score, 0);
    EXPECT_EQ(Exchange::counter, 0);
    EXPECT_TRUE(ball->rigidbody()->isKinematic());
    EXPECT_TRUE(Logged("coord: (-100.0, -100.0, -100.0)"));
    GameScript* game = Find("game_controller")->GetBehaviour<GameScript>();
    // These two are the whole view and not its half: 10 high, and 17.78 wide at 1280 x 720.
    EXPECT_FLOAT_EQ(game->vert, 10);
    EXPECT_FLOAT_EQ(game->hor, 10.0f * s.w / s.h);
  }
}

TEST_F(GameTest, ASavedGameWithNoLivesLeftStartsANewGame) {
  // A ball position that would be restored if lives were left, so the count of -1 alone decides
  // for a new game. The logged coordinate shows that the start drops this position before it
  // writes the line.
  Exchange::ball_coordinate = {1.5f, 0.7f, 0};
  Exchange::life = -1;
  Exchange::current_score = 88;
  Start();
  ASSERT_NE(Find("ball"), nullptr);
  EXPECT_EQ(Find("ball1"), nullptr);
  ExpectOnStartSegment(Find("ball")->position(), 5 * 16 / 9.0f, 5);
  EXPECT_EQ(Exchange::current_score, 0);
  EXPECT_EQ(Exchange::life, 7);
  EXPECT_EQ(Text("scores_text"), "0");
  EXPECT_EQ(Text("life_text"), "7");
  EXPECT_TRUE(Logged("coord: (-100.0, -100.0, -100.0)"));
}

// A restored game counts from 1: its ball is "ball1" and the counter is 1, which is also how the
// fixture's Ball() finds it. The position is compared exactly, since it is taken from the save and
// not drawn on the start segment.
TEST_F(GameTest, ARestoredGamePutsBallOneBackExactlyAndShowsTheSavedLabels) {
  const engine::Vec3 saved{1.5f, 0.7f, 0};
  Exchange::ball_coordinate = saved;
  Exchange::life = 3;
  Exchange::current_score = 42;
  Start();
  engine::Object* ball = Find("ball1");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(Find("ball"), nullptr);
  EXPECT_EQ(ball->position(), saved);
  EXPECT_EQ(ball->localScale(), (engine::Vec3{0.33f, 0.33f, 1}));
  EXPECT_EQ(Exchange::ball_coordinate, saved);
  EXPECT_EQ(Text("scores_text"), "42");
  EXPECT_EQ(Text("life_text"), "3");
  EXPECT_EQ(Exchange::counter, 1);
  EXPECT_TRUE(ball->rigidbody()->isKinematic());
  EXPECT_TRUE(Logged("coord: (1.5, 0.7, 0.0)"));
  // Its next ball is "ball2".
  Throw(saved.xy(), {saved.x + 1, saved.y - 2});
  // Naming the ball in Main::reset stands for its return after the throw, without waiting for the
  // flight. The game answers within two frames with the next ball and raises the counter from 1 to
  // 2.
  Main::reset = "ball1";
  Step(2);
  EXPECT_NE(Find("ball2"), nullptr);
  EXPECT_EQ(Exchange::counter, 2);
  // A restored game shows zero lives left as it is: 0 is still a game.
  game_test::ResetSharedState();
  // Set again because the reset above wiped it. With the test of -1 lives this pins the limit: 0
  // restores the game, anything tested below it starts a new one.
  Exchange::ball_coordinate = saved;
  Exchange::life = 0;
  Start();
  EXPECT_NE(Find("ball1"), nullptr);
  EXPECT_EQ(Text("life_text"), "0");
}

TEST_F(GameTest, TheSceneStartClearsTheStateOfASingleGame) {
  // SetUp has just reset the shared state, so every field checked below is first given a value a
  // finished game could leave. Without that the checks would pass even if the scene start cleared
  // nothing.
  Exchange::GameMode = 2;
  Exchange::counter = 9;
  Exchange::combox2 = Exchange::combox3 = Exchange::ghost = Exchange::wall = true;
  GroundScript::ads_result = 3;
  WallScript::ads_result = 2;
  ScoresScript::points_tobonus = 30;
  ScoresScript::freq_tobonus = {1, 2, 3, 4, 5};
  ScoresScript::bonus_list = {"bonus0", "bonus1", "", "bonus2", ""};
  ScoresScript::name_ = ScoresScript::score_string = ScoresScript::points_collider = "ball";
  BallBorderScript::stopAnimation = true;
  // A rim-toucher of an earlier game must not make this game's clean basket a rim shot.
  Main::ring = "ball";
  // Nor may a menu left open in the earlier game keep this game's bonus timers still.
  Exchange::stopBonusAnimation = true;
  Start();
  EXPECT_EQ(Exchange::GameMode, 0);
  EXPECT_EQ(Exchange::counter, 0);
  EXPECT_FALSE(Exchange::combox2 || Exchange::combox3 || Exchange::ghost || Exchange::wall);
  EXPECT_EQ(GroundScript::ads_result, 0);
  EXPECT_EQ(WallScript::ads_result, 0);
  EXPECT_EQ(ScoresScript::points_tobonus, 0);
  EXPECT_EQ(ScoresScript::freq_tobonus, (std::array<int, 5>{}));
  EXPECT_EQ(ScoresScript::bonus_list, (std::array<std::string, 5>{}));
  EXPECT_EQ(ScoresScript::name_, "");
  EXPECT_EQ(ScoresScript::score_string, "");
  EXPECT_EQ(ScoresScript::points_collider, "");
  EXPECT_EQ(Main::ring, "");
  EXPECT_FALSE(Exchange::stopBonusAnimation);
  EXPECT_FALSE(BallBorderScript::stopAnimation);
  // Hidden means a scale of zero: the objects stay in the scene and are still found by name, and
  // opening the pause menu sets its scale back to one.
  for (const char* hidden :
       {"pause_menu", "trajectory", "alert", "loading_ads", "loading_bar", "bonus_animation", "muro_bonus"})
    EXPECT_EQ(Find(hidden)->localScale(), (engine::Vec3{0, 0, 0})) << hidden;
  // The ad service is asked for a banner and a first rewarded video.
  EXPECT_EQ(AdsScript::banner_mode, 0);
  EXPECT_TRUE(AdsScript::firstCall);
}

TEST_F(GameTest, WithoutAdsTheSceneStartAsksTheAdServiceForNothing) {
  // Must be set before Start(), since the requests are made while the scene starts. A banner_mode
  // of -1 is no request, against the 0 of a start with ads.
  Exchange::AreAdsAvailable = false;
  Start();
  EXPECT_EQ(AdsScript::banner_mode, -1);
  EXPECT_FALSE(AdsScript::firstCall);
}

TEST_F(GameTest, TheChosenFieldBackboardAndBallSetTheArtTheRimAndTheSensors) {
  struct Case {
    int ball, border, field;
    const char* rim_material;
    bool high;
  };
  // The rim's material follows the ball and the hoop's height follows the backboard,
  // independently. The balls sit on both sides of each end of the range 70 to 79 (69 and 70, 79
  // and 80), and backboard 3 comes once with each material.
  const Case cases[] = {
      {55, 1, 1, "materials/rim", false},   {70, 2, 4, "materials/ring3", false},  // the first rugby ball
      {79, 3, 11, "materials/ring3", true},  // the last one, on the board with the high hoop
      {69, 3, 7, "materials/rim", true},     // a billiard ball is no rugby ball
      {80, 4, 2, "materials/rim", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ball " + std::to_string(c.ball) + ", backboard " + std::to_string(c.border));
    game_test::ResetSharedState();
    Exchange::current_ball = c.ball;
    Exchange::current_border = c.border;
    Exchange::current_playfield = c.field;
    Start();
    EXPECT_EQ(Find("ball")->sprite()->path, "texture/ball" + std::to_string(c.ball));
    EXPECT_EQ(Find("background")->sprite()->path, "texture/playfield" + std::to_string(c.field));
    EXPECT_EQ(Find("ground")->sprite()->path, "texture/floor" + std::to_string(c.field));
    EXPECT_EQ(Find("border")->sprite()->path, "texture/border" + std::to_string(c.border));
    engine::Object* ring = Find("ring");
    EXPECT_EQ(ring->sprite()->path, "texture/canestro" + std::to_string(c.border));
    EXPECT_EQ(ring->localPosition(), (engine::Vec3{0.509f, 0.237f, -2.01f}));
    // On backboard 3 the ring object keeps its place and the collider offsets move instead, all by
    // the same amount: the rim goes from 0.25 to 0.552 and the net from -0.1 to 0.202. One sensor
    // left behind would no longer line up with the rim.
    const float raised = c.high ? 0.3019271f : 0;
    // An ASSERT, because the loop below indexes the first two colliders.
    ASSERT_GE(ring->colliders().size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(ring->colliders()[i].material(), c.rim_material);
      EXPECT_FLOAT_EQ(ring->colliders()[i].offset().y, 0.25f + raised);
    }
    EXPECT_FLOAT_EQ(Find("scores_collider2")->colliders()[0].offset().y, 0.13f + raised);
    EXPECT_FLOAT_EQ(Find("scores_collider1")->colliders()[0].offset().y, -0.3f + raised);
    EXPECT_FLOAT_EQ(Find("net")->colliders()[0].offset().y, -0.1f + raised);  // the net hangs from the rim
  }
}

TEST_F(GameTest, TheSideWallsStandJustOutsideTheViewAtEveryAspect) {
  struct Screen {
    int w, h;
  };
  for (Screen s : {Screen{1280, 720}, Screen{960, 720}, Screen{2520, 1080}, Screen{720, 1280}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Start("Game", s.w, s.h);
    float h = 5.0f * s.w / s.h;
    engine::Object* left = Find("wall_left");
    engine::Object* right = Find("wall_right");
    // Taken from the left wall and used for both, so the walls must be equally wide. Each wall's
    // inner face then lies exactly on the view's edge, at -h and h.
    float half = left->colliders()[0].size.x * 0.5f;
    EXPECT_FLOAT_EQ(left->position().x + half, -h);
    EXPECT_FLOAT_EQ(right->position().x - half, h);
    // Frames and buttons follow the view's edges: the lives as far in as the score, the
    // pause button in the corner beyond them.
    EXPECT_FLOAT_EQ(Find("pause_button_game")->position().x, h - 0.7f);
    // In the portrait view h is 2.81, so the lives stand at 0.41, the score at -0.41 and the pause
    // button at 2.11.
    EXPECT_FLOAT_EQ(Find("life")->position().x, h - 2.4f);
    EXPECT_FLOAT_EQ(Find("current_points")->position().x, 2.4f - h);
    EXPECT_FLOAT_EQ(Find("bonus_bar")->position().x, 1.5f - h);
    EXPECT_FLOAT_EQ(Find("background")->localScale().x, static_cast<float>(s.w) / s.h - 0.12f);
  }
}

// Works on the file alone, with no engine. Objects that come from prefabs count under the names
// the scene gives them, so a dropped or misspelt rename shows up here as well as a missing object.
TEST(GameSceneFile, HasEveryObjectTheGameFindsByName) {
  json scene = SceneFile("scenes/Game");
  const char* names[] = {"music_loop",
                         "buzzer_music",
                         "extra_life_music",
                         "pause_menu",
                         "background",
                         "border_background",
                         "border",
                         "ring",
                         "pause_button_game",
                         "life",
                         "life_text",
                         "current_points",
                         "scores_text",
                         "bonus_bar",
                         "scores_collider1",
                         "scores_collider2",
                         "points_collider",
                         "trajectory",
                         "ground",
                         "wall_left",
                         "wall_right",
                         "bonus_animation",
                         "bonus_image",
                         "points_text",
                         "muro_bonus",
                         "title_pause_text",
                         "resume_buttonp",
                         "resume_buttonp_text",
                         "reset_buttonp",
                         "achievements_buttonp",
                         "achievement_buttonp_text",
                         "home_buttonp",
                         "share_buttonp",
                         "audio_buttonp",
                         "audio_image",
                         "alert",
                         "alert_text_title",
                         "alert_description_text",
                         "button_yes_game",
                         "button_no_game",
                         "button_no_text",
                         "loading_ads",
                         "loading_text",
                         "loading_bar",
                         "bar_bar",
                         "loading_bar_text"};
  // EXPECT and not ASSERT, so that one run reports every missing name.
  for (const char* n : names) EXPECT_NE(FindInFile(scene, n), nullptr) << n;
  for (int j = 1; j <= 20; ++j) {
    const json* dot = FindInFile(scene, "t" + std::to_string(j));
    ASSERT_NE(dot, nullptr) << j;
    EXPECT_EQ((*dot)["sprite"]["path"], "texture/dot");
    EXPECT_EQ((*dot)["position"][2], 1);
  }
}

TEST(GameSceneFile, AttachesEachBehaviourWhereTheGameExpectsIt) {
  json scene = SceneFile("scenes/Game");
  struct Expect {
    const char* object;
    const char* behaviour;
  };
  const Expect expected[] = {
      {"game_controller", "GameScript"},    {"ground", "GroundScript"},         {"wall_left", "WallScript"},
      {"wall_right", "WallScript"},         {"ring", "RingDetection"},          {"scores_collider1", "ScoresScript"},
      {"scores_collider2", "ScoresScript"}, {"points_collider", "ScoresScript"}};
  for (const Expect& e : expected) {
    // Looked up in the file and not in a running scene, so this checks what is attached there
    // before any script has run.
    const json* o = FindInFile(scene, e.object);
    ASSERT_NE(o, nullptr) << e.object;
    EXPECT_TRUE(Behaviours(*o).count(e.behaviour)) << e.object << " lacks " << e.behaviour;
  }
  // The wall of the wall bonus costs no life: no WallScript on it.
  EXPECT_FALSE(Behaviours(*FindInFile(scene, "muro_bonus")).count("WallScript"));
  // Every pressable object takes its click through a press area of its own.
  for (const char* b : {"pause_button_game", "resume_buttonp", "reset_buttonp", "achievements_buttonp", "home_buttonp",
                        "share_buttonp", "audio_buttonp", "button_yes_game", "button_no_game"}) {
    const json* o = FindInFile(scene, b);
    ASSERT_NE(o, nullptr) << b;
    EXPECT_TRUE(Behaviours(*o).count("OnClickButton")) << b;
    ASSERT_TRUE(o->contains("colliders")) << b;
    // Checks the first collider; a missing "ui" flag reads as false and fails like a false one.
    EXPECT_TRUE((*o)["colliders"][0].value("ui", false)) << b;
  }
  EXPECT_EQ((*FindInFile(scene, "bonus_bar"))["audio"][0]["clip"], "audio/bonus");
  EXPECT_TRUE((*FindInFile(scene, "music_loop"))["audio"][0].value("loop", false));
}

TEST_F(GameTest, EveryResourceTheSceneNamesExists) {
  Start();
  json scene = SceneFile("scenes/Game");
  std::set<std::string> paths;
  // Goes through the raw JSON at every depth and picks the values by their key. Placed prefabs are
  // not opened, as "prefab" is not among the keys. The set keeps a resource named many times from
  // being loaded many times.
  std::function<void(const json&)> collect = [&](const json& j) {
    if (j.is_object()) {
      for (auto& [key, value] : j.items()) {
        if (value.is_string() && (key == "path" || key == "clip" || key == "font" || key == "material") &&
            !value.get<std::string>().empty())
          paths.insert(value.get<std::string>());
        collect(value);
      }
    } else if (j.is_array()) {
      for (const json& v : j) collect(v);
    }
  };
  collect(scene);
  // Art that the start picks by number from the player's choices, so the scene file need not name
  // it.
  for (const char* more :
       {"materials/ring3", "texture/playfield11", "texture/floor11", "texture/border4", "texture/canestro4"})
    paths.insert(more);
  // The running engine is needed for this line: the paths carry no file extension, and its
  // resource loader is what resolves them.
  for (const std::string& p : paths) EXPECT_NE(engine().resources().Bytes(p), nullptr) << p;
}

TEST_F(GameTest, EveryBallPrefabIsASpriteWithABodyAColliderAndAnOutline) {
  Start();
  // An ASSERT that fails leaves the whole test, so the balls after a broken one are not checked in
  // that run; the trace tells which one it was.
  for (int n = 1; n <= 82; ++n) {
    SCOPED_TRACE("ball " + std::to_string(n));
    engine::Object* ball = scene().Instantiate("prefabs/ball" + std::to_string(n));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->sprite()->path, "texture/ball" + std::to_string(n));
    EXPECT_NE(engine().resources().Bytes(ball->sprite()->path), nullptr);
    EXPECT_EQ(ball->localScale(), (engine::Vec3{0.33f, 0.33f, 1}));
    ASSERT_NE(ball->rigidbody(), nullptr);
    EXPECT_EQ(ball->rigidbody()->mass, 1);
    EXPECT_EQ(ball->rigidbody()->gravity_scale, 2.5f);
    EXPECT_EQ(ball->rigidbody()->linear_damping, 0);
    EXPECT_NE(ball->GetBehaviour<BallScript>(), nullptr);
    engine::Object* border = ball->FindChild("ball_border");
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->sprite()->path, "texture/ball_border");
    EXPECT_NE(border->GetBehaviour<BallBorderScript>(), nullptr);
    ASSERT_EQ(ball->colliders().size(), 1u);
    const engine::Collider& c = ball->colliders()[0];
    // The same range, 70 to 79, that gets the other rim material at the scene's start. A ball
    // added to the range has to change in both places.
    if (n >= 70 && n <= 79) {
      // The rugby ball's oval: eight points on the sprite's ellipse of 1.24 x 0.8.
      ASSERT_EQ(c.shape, engine::ColliderShape::Polygon);
      ASSERT_EQ(c.points.size(), 8u);
      // Puts the point into the ellipse's equation, which gives 1 on its edge: (1.24, 0) gives 1 +
      // 0. The small tolerance allows for points rounded in the file.
      for (engine::Vec2 p : c.points) EXPECT_NEAR(p.x * p.x / (1.24f * 1.24f) + p.y * p.y / (0.8f * 0.8f), 1, 1e-4);
    } else {
      ASSERT_EQ(c.shape, engine::ColliderShape::Circle);
      // As long as the oval's half length. At the prefab's scale of 0.33 this is a radius of about
      // 0.41 in the world.
      EXPECT_FLOAT_EQ(c.radius, 1.24f);
    }
    // Taken out again so that the 82 balls do not pile up in the running scene.
    scene().Destroy(ball);
  }
}

}  // namespace
