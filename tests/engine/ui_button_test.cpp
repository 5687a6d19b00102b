// User-interface buttons: a press runs the listeners bound in code, in order; a collapsed
// button takes no press; a listener may rebind the button while it runs.
#include "engine/ui_button.h"

#include "engine/camera.h"
#include "engine/object.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

constexpr const char* kPanel = R"({"objects": [
  {"name": "buy", "position": [-2, 0, 0], "colliders": [{"size": [2, 1], "ui": true}], "behaviours": ["Button"]},
  {"name": "gone", "position": [2, 0, 0], "scale": 0, "colliders": [{"size": [2, 1], "ui": true}], "behaviours": ["Button"]}
]})";

void Press(engine::Engine& e, engine::Vec2 world) {
  engine::Vec3 s = e.scene()->camera().WorldToScreenPoint({world.x, world.y, 0});
  for (auto action : {engine::PointerAction::Down, engine::PointerAction::Up}) {
    engine::InputEvent ev;
    ev.action = action;
    ev.screen = {s.x, s.y};
    e.QueueInput(ev);
  }
  e.Run(1);
}

TEST_F(EngineTest, AButtonPressRunsItsListenersInOrder) {
  WriteScene("T", kPanel);
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  auto* buy = Find("buy")->GetBehaviour<engine::Button>();
  auto* gone = Find("gone")->GetBehaviour<engine::Button>();
  ASSERT_NE(buy, nullptr);
  std::vector<std::string> calls;
  buy->AddListener([&] { calls.push_back("first"); });
  buy->AddListener([&] {
    calls.push_back("second");
    // Rebinding from a listener: this press still runs the listeners it started with.
    buy->RemoveAllListeners();
    buy->AddListener([&] { calls.push_back("rebound"); });
  });
  gone->AddListener([&] { calls.push_back("gone"); });
  Press(e, {-2, 0});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  Press(e, {-2, 0});
  Press(e, {2, 0});  // collapsed
  Press(e, {0, 3});  // beside every button
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "rebound"}));
  EXPECT_EQ(buy->listener_count(), 1u);
}

}  // namespace
