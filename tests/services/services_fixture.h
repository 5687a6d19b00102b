#pragma once
// The game services through the real game scene, over the local stand-in: its store in the
// test's data folder, its answers a frame later.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/png.h"
#include "engine/renderer.h"
#include "game/game_fixture.h"
#include "platform/local_game_services.h"
#include "services/achievements.h"

namespace services_test {

// A game services' screen on the layer over the real game scene: its texts, a press of
// one of its objects, and its picture (kept in SLINGHOOPS_KEEP_SHOTS's folder when set).
class LayerScreenTest : public game_test::GameTest {
 protected:
  void Keep(const std::string& name) {
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(engine().renderer()->Capture(), (std::filesystem::path(keep) / name).string());
  }
  std::string LayerText(const std::string& name) {
    engine::Object* o = engine().layer().Find(name);
    return o && o->text() ? o->text()->text : "<no " + name + ">";
  }
  void Press(const std::string& layer_object) {
    engine::Object* o = engine().layer().Find(layer_object);
    ASSERT_NE(o, nullptr) << layer_object;
    engine::Vec3 s = engine().layer().camera().WorldToScreenPoint(o->position());
    for (auto action : {engine::PointerAction::Down, engine::PointerAction::Up}) {
      engine::InputEvent e;
      e.action = action;
      e.screen = {s.x, s.y};
      engine().QueueInput(e);
    }
    Step();
  }
};

class ServicesTest : public LayerScreenTest {
 protected:
  platform::LocalGameServices& gs() { return *stand_ins.services; }
  std::string StorePath() { return (scratch_ / "data" / "gameServices.json").string(); }
  // A check as a screen makes it, and the frames its answers take.
  void CheckAchievements() {
    Main::Achievements();
    Step(3);
  }
  // The indexes the service holds as unlocked.
  std::vector<int> Unlocked() {
    std::vector<int> out;
    for (int i = 0; i < 21; ++i)
      if (gs().unlocked(Exchange::achievements_id[i])) out.push_back(i);
    return out;
  }
};

}  // namespace services_test
