// The scene loader: its label and bar in every frame of a load, the switch 0.2 seconds
// after 90 percent, the game scene's member, and loads that cannot happen.
#include <cmath>
#include <string>
#include <vector>

#include "ads/ads_script.h"
#include "engine/input.h"
#include "menus/scene_loader.h"
#include "menus_fixture.h"
#include "probe_controller.h"

namespace {

using testing_menus::LinesStartingWith;
using testing_menus::MenusTest;

TEST(LoadingLabel, RoundsHundredTimesTheProgressHalvesToEven) {
  struct Case {
    float progress;
    const char* label;
  } cases[] = {
      {0.0f, "Loading at 0%"},
      {0.125f, "Loading at 12%"},  // 12.5 goes down to the even 12
      {0.375f, "Loading at 38%"},  // 37.5 goes up to the even 38
      {0.45f, "Loading at 45%"},
      {0.015f, "Loading at 2%"},  // 100 x 0.015f is 1.5 in float, the progress's own precision
      {0.8999f, "Loading at 90%"},
      {0.9f, "Loading at 100%"},  // held back at 90 percent: no number but the end
      {1.0f, "Loading at 100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadingLabel(c.progress), c.label) << c.progress;
}

// The screen that loads: the loading bar, a button that starts the load, the controller.
constexpr const char* kFrom = R"({"objects": [
  {"prefab": "prefabs/test_loading_bar"},
  {"name": "load_button", "position": [0, 3, 0], "colliders": [{"size": [2, 1], "ui": true}], "behaviours": ["OnClickButton"]},
  {"name": "controller", "behaviours": ["ProbeController"]}]})";

// 24 files to read, six a frame: the load stands at 0.225, 0.45, 0.675 and 0.9 after
// the frames that read them.
std::string SceneWithFiles(int files) {
  std::string s = R"({"preload": [)";
  for (int i = 1; i <= files; ++i) s += (i > 1 ? ", " : "") + ("\"texture/ball" + std::to_string(i) + "\"");
  return s + R"(], "objects": [{"name": "controller", "behaviours": ["ProbeController"]}]})";
}

std::vector<engine::ScriptedEvent> Script(const std::string& text) {
  std::vector<engine::ScriptedEvent> out;
  std::string error;
  EXPECT_TRUE(engine::ParseInputScript(text, out, error)) << error;
  return out;
}

// What one frame left on screen.
struct Seen {
  std::string scene;
  double time;
  std::string label;
  engine::Vec3 container_scale;
  engine::Vec3 bar_scale;
  engine::Vec3 bar_position;
};

std::vector<Seen> RunRecording(engine::Engine& e, const std::string& bar, long frames) {
  std::vector<Seen> seen;
  e.after_frame = [&](engine::Engine& en) {
    engine::Scene& s = *en.scene();
    Seen f{s.name(), en.clock().Time(), "", {}, {}, {}};
    if (engine::Object* t = s.Find("loading_bar_text")) f.label = t->text()->text;
    if (engine::Object* c = s.Find("loading_bar")) f.container_scale = c->localScale();
    if (engine::Object* b = s.Find(bar)) {
      f.bar_scale = b->localScale();
      f.bar_position = b->position();
    }
    seen.push_back(f);
  };
  e.Run(frames);
  e.after_frame = nullptr;
  return seen;
}

TEST_F(MenusTest, LoadShowsItsProgressFrameByFrameAndSwitchesAFifthOfASecondAfterNinetyPercent) {
  ProbeController::Reset();
  WriteScene("From", kFrom);
  WriteScene("To", SceneWithFiles(24));
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("From"));
  const engine::Vec3 bar_at = Find("bar")->position();
  e.SetInputScript(Script("2 down 0 3 world\n2 up 0 3 world\n"));
  std::vector<Seen> seen = RunRecording(e, "bar", 30);
  ASSERT_GE(seen.size(), 30u);

  EXPECT_EQ(seen[0].container_scale.x, 0);  // hidden until the load starts
  EXPECT_EQ(seen[0].label, "Loading at 0%");

  // Frames 2 to 5 show the progress read at their start; frame 6 the end. The engine's
  // p is 0.9 times the share of files read, in float: 22.5 exactly after a quarter (to
  // the even 22), just under 67.5 after three quarters.
  const char* labels[] = {"Loading at 0%", "Loading at 22%", "Loading at 45%", "Loading at 67%"};
  for (int i = 0; i < 4; ++i) {
    const Seen& f = seen[1 + i];
    SCOPED_TRACE("frame " + std::to_string(2 + i));
    const float percent = 100.0f * (0.9f * (i / 4.0f));
    EXPECT_EQ(f.scene, "From");
    EXPECT_EQ(f.label, labels[i]);
    EXPECT_EQ(f.container_scale.x, 1);
    EXPECT_EQ(f.container_scale.y, 1);
    EXPECT_FLOAT_EQ(f.bar_scale.x, 0.1f);
    EXPECT_NEAR(f.bar_scale.y, percent * 0.02f + 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(f.bar_scale.z, 1);
    EXPECT_NEAR(f.bar_position.x, percent * 0.037f - 3.98f, 1e-5);
  }
  const Seen& end = seen[5];
  EXPECT_EQ(end.label, "Loading at 100%");
  EXPECT_FLOAT_EQ(end.bar_scale.y, 2.1f);
  EXPECT_NEAR(end.bar_position.x, -0.65f, 1e-5);
  for (int i = 1; i <= 5; ++i) {  // only x moves
    EXPECT_NEAR(seen[i].bar_position.y, bar_at.y, 1e-5);
    EXPECT_NEAR(seen[i].bar_position.z, bar_at.z, 1e-5);
  }

  // The new scene comes in the first frame at least 0.2 s after the end showed.
  size_t first_new = 0;
  while (first_new < seen.size() && seen[first_new].scene == "From") ++first_new;
  ASSERT_LT(first_new, seen.size());
  EXPECT_GE(seen[first_new].time - end.time, 0.2 - 1e-9);
  EXPECT_LT(seen[first_new - 1].time - end.time, 0.2 - 1e-9);
  for (size_t i = 5; i < first_new; ++i) EXPECT_EQ(seen[i].label, "Loading at 100%");
  EXPECT_EQ(seen.back().scene, "To");
  EXPECT_TRUE(LinesStartingWith("LoadScene: ").empty());
}

TEST_F(MenusTest, GameSceneLoaderMovesBarBarAndRemovesTheBannerWhenAdsAreUsed) {
  struct Case {
    bool ads;
    int banner_mode;
  } cases[] = {{true, 2}, {false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads ? "ads used" : "no ads");
    ProbeController::Reset();
    ProbeController::game_style = true;
    Exchange::AreAdsAvailable = c.ads;
    AdsScript::banner_mode = -1;
    WriteScene("Game", R"({"objects": [
      {"name": "loading_bar", "scale": 0, "children": [
        {"name": "bar_bar", "position": [0, -3, 0]}, {"name": "bar", "position": [5, 5, 0]},
        {"name": "loading_bar_text", "text": {"text": ""}}]},
      {"name": "load_button", "position": [0, 3, 0], "colliders": [{"size": [2, 1], "ui": true}], "behaviours": ["OnClickButton"]},
      {"name": "controller", "behaviours": ["ProbeController"]}]})");
    WriteScene("To", SceneWithFiles(24));
    auto& e = Make();
    ASSERT_TRUE(e.StartWith("Game"));
    e.SetInputScript(Script("1 down 0 3 world\n"));  // the loader starts in frame 1
    e.Run(2);
    EXPECT_EQ(AdsScript::banner_mode, c.banner_mode);
    EXPECT_NEAR(Find("bar_bar")->localScale().y, 22.5f * 0.02f + 0.1f, 1e-5);
    EXPECT_NEAR(Find("bar_bar")->position().x, 22.5f * 0.037f - 3.98f, 1e-5);
    EXPECT_EQ(Find("bar")->localScale().y, 1);  // the menus' bar name means nothing here
    EXPECT_EQ(Find("bar")->position().x, 5);
    EXPECT_EQ(Find("loading_bar_text")->text()->text, "Loading at 22%");
    e.Run(20);
    EXPECT_EQ(e.scene()->name(), "To");
  }
}

TEST_F(MenusTest, MissingSceneIsLoggedAndTheScreenStaysUsable) {
  ProbeController::Reset();
  ProbeController::load_target = "Nowhere";
  WriteScene("From", kFrom);
  WriteScene("To", SceneWithFiles(6));
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("From"));
  e.SetInputScript(Script("2 down 0 3 world\n2 up 0 3 world\n"));
  e.Run(30);
  EXPECT_EQ(e.scene()->name(), "From");
  EXPECT_TRUE(engine::log().Contains("error: scene 'Nowhere' does not exist"));
  EXPECT_EQ(LinesStartingWith("LoadScene: "), std::vector<std::string>{"LoadScene: cannot load scene 'Nowhere'"});
  EXPECT_EQ(Find("loading_bar")->localScale().x, 0);  // the bar never showed
  EXPECT_EQ(Find("loading_bar_text")->text()->text, "Loading at 0%");
  EXPECT_EQ(e.scene()->scheduler().size(), 0u);  // the loader ended
  EXPECT_EQ(ProbeController::handled, std::vector<std::string>{"From:load_button"});

  // The same button then loads a scene that exists.
  ProbeController::load_target = "To";
  e.SetInputScript(Script("32 down 0 3 world\n32 up 0 3 world\n"));
  e.Run(20);
  EXPECT_EQ(e.scene()->name(), "To");
}

TEST_F(MenusTest, SecondLoaderWhileOneRunsSwitchesOnceToTheFirstSceneReady) {
  ProbeController::Reset();
  WriteScene("From", kFrom);
  WriteScene("To", SceneWithFiles(24));   // ready after four frames of reading
  WriteScene("Next", SceneWithFiles(0));  // ready at once
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("From"));
  // The button, then the back key a frame later.
  e.SetInputScript(Script("2 down 0 3 world\n2 up 0 3 world\n3 key escape\n"));
  std::vector<std::string> scenes;
  e.after_frame = [&](engine::Engine& en) {
    if (scenes.empty() || scenes.back() != en.scene()->name()) scenes.push_back(en.scene()->name());
  };
  e.Run(60);
  EXPECT_EQ(scenes, (std::vector<std::string>{"From", "Next"}));
}

}  // namespace
