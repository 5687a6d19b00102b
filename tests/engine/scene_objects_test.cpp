// Finding objects by name follows renames and destroys; templates build whole objects.
#include "engine/behaviour.h"
#include "engine/named_objects.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

// Two objects share the name "a", and a search answers with the earliest created of those bearing
// the name at that moment, so each rename or destroy can change the winner.
TEST_F(EngineTest, FindByNameSeesRenamesAndDestroys) {
  WriteScene("T", R"({"objects": [{"name": "a"}, {"name": "a", "children": [{"name": "kid"}]}]})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  engine::Object* first = Find("a");
  ASSERT_NE(first, nullptr);
  // Find gives a single match, so the second "a" is taken by its place in the scene file.
  engine::Object* second = scene().objects()[1];
  EXPECT_NE(first, second);
  EXPECT_EQ(second->FindChild("kid")->name(), "kid");
  EXPECT_EQ(first->FindChild("kid"), nullptr);  // children only, not grandchildren elsewhere

  first->SetName("b");
  EXPECT_EQ(Find("a"), second);
  EXPECT_EQ(Find("b"), first);
  first->SetName("a");  // back in creation order, not at the end
  EXPECT_EQ(Find("a"), first);

  // Taken while the object is alive: once it is destroyed the reference reads as null, which the
  // raw pointer cannot do.
  engine::ObjectRef ref(second);
  scene().Destroy(second);
  EXPECT_EQ(Find("kid"), nullptr);  // the children go too, and at once for a search
  EXPECT_EQ(ref.get(), nullptr);
  scene().Destroy(first);
  EXPECT_EQ(Find("a"), nullptr);
  // A search forgets destroyed objects at once, but the object list is checked only after a frame
  // has run.
  e.Run(1);
  EXPECT_TRUE(scene().objects().empty());

  engine::Object* made = scene().CreateEmpty("made");
  EXPECT_EQ(Find("made"), made);
}

TEST_F(EngineTest, NamedObjectsChangeWhatTheNameFindsAndPassOverTheRest) {
  WriteScene("T", R"({"objects": [
    {"name": "label", "text": {"text": "old"}, "children": [{"name": "shadow", "text": {"text": "old"}}]},
    {"name": "plain", "position": [1, 1, 0], "children": [{"name": "shadow", "text": {"text": "kept"}}]},
    {"name": "parent", "position": [2, 0, 0], "children": [{"name": "child"}]}]})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  // The text must reach the child "shadow" as well, or it would keep the old words.
  engine::SetText(scene(), "label", "new");
  EXPECT_EQ(engine::TextOf(scene(), "label"), "new");
  EXPECT_EQ(Find("label")->FindChild("shadow")->text()->text, "new");
  // No label of its own: neither it nor its child changes.
  engine::SetText(scene(), "plain", "new");
  EXPECT_EQ(engine::TextOf(scene(), "plain"), "");
  EXPECT_EQ(Find("plain")->FindChild("shadow")->text()->text, "kept");

  // Hiding sets the scale to zero, so the object can still be found by name while hidden.
  engine::Hide(scene(), "child");
  EXPECT_EQ(Find("child")->localScale(), (engine::Vec3{0, 0, 0}));
  engine::Show(scene(), "child");
  EXPECT_EQ(Find("child")->localScale(), (engine::Vec3{1, 1, 1}));
  // This position is in world space: under a parent at (2, 0, 0), world (3, 1, 0) becomes local
  // (1, 1, 0).
  engine::SetPosition(scene(), "child", {3, 1, 0});
  EXPECT_EQ(Find("child")->localPosition(), (engine::Vec3{1, 1, 0}));
  engine::SetLocalPosition(scene(), "child", {0, 2, 0});
  EXPECT_EQ(Find("child")->position(), (engine::Vec3{2, 2, 0}));

  for (const char* missing : {"none", ""}) {
    engine::SetText(scene(), missing, "x");
    engine::Hide(scene(), missing);
    engine::SetPosition(scene(), missing, {1, 1, 1});
    EXPECT_EQ(engine::TextOf(scene(), missing), "");
  }
}

TEST_F(EngineTest, InstantiateBuildsTheTemplateUnderItsParent) {
  WriteScene("T", R"({"objects": [{"name": "holder", "position": [1, 2, 0], "scale": 2}]})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  engine::Object* holder = Find("holder");
  engine::Object* ball = scene().Instantiate("prefabs/probe_ball", holder);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->parent(), holder);
  EXPECT_EQ(ball->name(), "probe_ball");
  ASSERT_NE(ball->FindChild("probe_child"), nullptr);
  // The holder's place and scale both count: x is 1 + 2 * 1 = 3, and y is 2 + 2 * 0 = 2.
  ball->SetLocalPosition({1, 0, 0});
  EXPECT_EQ(ball->position(), (engine::Vec3{3, 2, 0}));
  EXPECT_EQ(ball->lossyScale(), (engine::Vec3{1, 1, 2}));
  // The way back subtracts the holder's position, then divides by its scale: (0 - 1) / 2 = -0.5
  // and (0 - 2) / 2 = -1.
  ball->SetPosition({0, 0, 0});
  EXPECT_EQ(ball->localPosition(), (engine::Vec3{-0.5f, -1, 0}));
  EXPECT_EQ(scene().Instantiate("prefabs/none"), nullptr);
  EXPECT_TRUE(engine::log().Contains("error: no prefab 'prefabs/none'"));
}

TEST_F(EngineTest, LoadingAMissingSceneIsAnErrorNotACrash) {
  WriteScene("T", R"({"objects": []})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  engine::SceneLoad* load = e.LoadSceneAsync("Nowhere");
  // The failure is read from the load after these frames, and the running scene must still be the
  // old one.
  e.Run(3);
  EXPECT_TRUE(load->failed());
  EXPECT_EQ(e.scene()->name(), "T");
  EXPECT_TRUE(engine::log().Contains("error: scene 'Nowhere' does not exist"));
}

TEST_F(EngineTest, HeldBackActivationWaitsAtNinetyPercent) {
  WriteScene("T", R"({"objects": []})");
  WriteScene("Big", R"({"preload": ["texture/red_square", "texture/blue_disc", "prefabs/probe_ball"], "objects": []})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  engine::SceneLoad* load = e.LoadSceneAsync("Big");
  // Cleared before the first frame runs, since the load could otherwise switch scenes during the
  // five frames below. Progress then stops at 0.9 until the flag is set again, and one more frame
  // completes the switch.
  load->allowSceneActivation = false;
  e.Run(5);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(e.scene()->name(), "T");
  EXPECT_FALSE(load->isDone());
  load->allowSceneActivation = true;
  e.Run(1);
  EXPECT_EQ(e.scene()->name(), "Big");
  EXPECT_TRUE(load->isDone());  // still there for whoever asked for it
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
}

}  // namespace
