// The physics: a force for one step, contacts and triggers with the other's name,
// and bodies that follow what the game does to their objects.
#include <gmock/gmock.h>

#include "engine/behaviour.h"
#include "engine/physics.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

struct Toucher : engine::Behaviour {
  static inline std::vector<std::string> log;
  void OnCollisionEnter(engine::Object& other) override { log.push_back(object().name() + " hit " + other.name()); }
  void OnTriggerEnter(engine::Object& other) override { log.push_back(object().name() + " sensed " + other.name()); }
};
ENGINE_BEHAVIOUR(Toucher);

TEST_F(EngineTest, ForceForOneStepChangesVelocityByForceTimesStepOverMass) {
  WriteScene("T", R"({"physics": {"gravity": [0, 0]}, "objects": [
    {"name": "light", "body": {"mass": 1}, "colliders": [{"shape": "circle", "radius": 0.3}]},
    {"name": "heavy", "position": [0, 5, 0], "body": {"mass": 2, "kinematic": true}, "colliders": [{"size": [1, 1]}]}]})");
  auto& e = Make(false, 0.02);
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(1);
  auto* light = Find("light")->rigidbody();
  auto* heavy = Find("heavy")->rigidbody();
  light->AddForce({200, -100});
  // A waiting body handed to the physics and pushed in the same frame takes the push.
  heavy->SetKinematic(false);
  heavy->AddForce({0, 200});
  heavy->AddTorque(-55);
  e.Run(1);
  EXPECT_NEAR(light->velocity().x, 4.0f, 1e-4);  // 200 x 0.02 / 1
  EXPECT_NEAR(light->velocity().y, -2.0f, 1e-4);
  EXPECT_NEAR(heavy->velocity().y, 2.0f, 1e-4);  // 200 x 0.02 / 2
  EXPECT_LT(heavy->angularVelocity(), 0);
  e.Run(3);  // the force acted for one step only
  EXPECT_NEAR(light->velocity().x, 4.0f, 1e-4);
  EXPECT_NEAR(Find("light")->position().x, 4 * 0.02f * 4, 1e-3);
}

TEST_F(EngineTest, ContactsAndTriggersReportTheOtherObjectsName) {
  Toucher::log.clear();
  WriteScene("T", R"({"physics": {"gravity": [0, -10]}, "objects": [
    {"name": "ball", "position": [0, 2, 0], "body": {}, "colliders": [{"shape": "circle", "radius": 0.25}], "behaviours": ["Toucher"]},
    {"name": "sensor", "position": [0, 1, 0], "colliders": [{"size": [2, 0.1], "trigger": true}], "behaviours": ["Toucher"]},
    {"name": "ground", "position": [0, -0.5, 0], "colliders": [{"size": [10, 1]}], "behaviours": ["Toucher"]},
    {"name": "shelf", "position": [3, 0, 0], "scale": 0, "colliders": [{"size": [1, 1]}], "behaviours": ["Toucher"]}]})");
  auto& e = Make(false, 0.02);
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(60);
  // Both sides hear of each contact, in Box2D's order of the pair.
  EXPECT_THAT(Toucher::log, ::testing::UnorderedElementsAre("ball sensed sensor", "sensor sensed ball",
                                                            "ball hit ground", "ground hit ball"));
}

TEST_F(EngineTest, BodiesFollowTheGamesMovesScalesAndColliderChanges) {
  Toucher::log.clear();
  WriteScene("T", R"({"physics": {"gravity": [0, -10]}, "objects": [
    {"name": "ball", "position": [0, 3, 0], "body": {"kinematic": true}, "colliders": [{"shape": "circle", "radius": 0.25}], "behaviours": ["Toucher"]},
    {"name": "wall", "position": [0, 0, 0], "scale": 0, "colliders": [{"size": [4, 0.5]}], "behaviours": ["Toucher"]}]})");
  auto& e = Make(false, 0.02);
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(10);
  engine::Object* ball = Find("ball");
  EXPECT_EQ(ball->position().y, 3);  // kinematic: it waits
  ball->SetPosition({0, 2, 0});
  ball->rigidbody()->SetKinematic(false);
  e.Run(1);
  EXPECT_LT(ball->position().y, 2);
  EXPECT_GT(ball->position().y, 1.99f);
  // The collapsed wall lets the ball through until it is shown.
  e.Run(40);
  EXPECT_LT(ball->position().y, 0);
  EXPECT_TRUE(Toucher::log.empty());
  ball->SetPosition({0, 2, 0});
  ball->rigidbody()->SetVelocity({0, 0});
  Find("wall")->SetLocalScale({1, 1, 1});
  e.Run(60);
  EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);  // resting on the wall's top (0.25 + radius)
  EXPECT_THAT(Toucher::log, ::testing::Contains("ball hit wall"));
  // Turning the wall into a trigger drops the ball through it.
  Find("wall")->colliders()[0].SetTrigger(true);
  e.Run(30);
  EXPECT_LT(ball->position().y, 0);
}

// A collider the game scales past what Box2D takes (corners merged into one, an area
// below its smallest, a size out of all reach) takes no part until it is scaled back.
TEST_F(EngineTest, AColliderScaledPastWhatTheWorldTakesWaitsUntilScaledBack) {
  WriteScene("T", R"({"physics": {"gravity": [0, 0]}, "objects": [
    {"name": "body", "body": {"mass": 1}, "colliders": [
      {"shape": "polygon", "points": [[0, 0], [0.5, 0], [0.5, 0.5], [0, 0.5]]},
      {"size": [0.5, 0.5]}, {"shape": "circle", "radius": 0.25}]}]})");
  const engine::Vec3 scales[] = {{1e-4f, 1e-4f, 1}, {3e-8f, 1, 1}, {3e38f, 3e38f, 1}, {1e7f, 1e7f, 1}};
  auto& e = Make(false, 0.02);
  ASSERT_TRUE(e.StartWith("T"));
  engine::Object* body = Find("body");
  for (engine::Vec3 scale : scales) {
    SCOPED_TRACE(scale.x);
    body->SetLocalScale(scale);
    e.Run(2);
    int taking_part = 0;
    for (const engine::Collider& c : body->colliders()) taking_part += c.fixture != nullptr;
    EXPECT_LT(taking_part, 3);
    body->SetLocalScale({1, 1, 1});
    e.Run(1);
    for (const engine::Collider& c : body->colliders()) EXPECT_NE(c.fixture, nullptr);
  }
}

}  // namespace
