// The same script and switches give the same log and the same end state, run after run.
#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

// Logs where its ball is every frame, and throws it on release.
struct Tracker : engine::Behaviour {
  void OnPointerUp() override {
    object().rigidbody()->SetKinematic(false);
    object().rigidbody()->AddForce({-300, 500});
    object().rigidbody()->AddTorque(-5);
  }
  void Update() override {
    engine::Vec3 p = object().position();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.6f %.6f %.4f", p.x, p.y, object().rotation());
    engine::Debug(buf);
  }
};
ENGINE_BEHAVIOUR(Tracker);

constexpr const char* kCourt = R"({"physics": {"gravity": [0, -24.5]}, "objects": [
  {"name": "ball", "position": [3, 0, 0], "body": {"kinematic": true},
   "colliders": [{"shape": "circle", "radius": 0.4, "material": "materials/test_bouncy"}], "behaviours": ["Tracker"]},
  {"name": "floor", "position": [0, -4.5, 0], "colliders": [{"size": [30, 1]}]},
  {"name": "wall", "position": [-6, 0, 0], "colliders": [{"size": [1, 12]}]}]})";

std::vector<std::string> RunOnce(EngineTest& t, engine::Engine& e) {
  std::vector<engine::ScriptedEvent> script;
  std::string error;
  EXPECT_TRUE(engine::ParseInputScript("3 down 3 0 world\n6 move 3.5 -1 world\n9 up 3.5 -1 world\n", script, error));
  EXPECT_TRUE(e.StartWith("Court"));
  e.SetInputScript(script);
  e.Run(240);
  (void)t;
  return engine::log().Lines();
}

TEST_F(EngineTest, SameScriptGivesTheSameLogRunAfterRun) {
  WriteScene("Court", kCourt);
  std::filesystem::create_directories(scratch_ / "materials");
  std::ofstream(scratch_ / "materials" / "test_bouncy.json") << R"({"friction": 0.3, "bounciness": 0.6})";
  auto first = RunOnce(*this, Make(false, 1.0 / 60));
  engine::log().Clear();
  auto second = RunOnce(*this, Make(false, 1.0 / 60));
  // The scene's activation, then a line a frame.
  ASSERT_EQ(first.size(), 241u);
  EXPECT_EQ(first[0], "scene: Court");
  EXPECT_EQ(first, second);
  EXPECT_NE(first[21], first[101]);  // it did fly
}

}  // namespace
