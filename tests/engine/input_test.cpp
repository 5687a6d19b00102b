// Press, drag and release reach the topmost collider's object.
#include "engine/behaviour.h"
#include "engine/camera.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

struct Pressable : engine::Behaviour {
  static inline std::vector<std::string> log;
  void OnPointerDown() override { log.push_back("down " + object().name()); }
  void OnPointerDrag() override { log.push_back("drag " + object().name()); }
  void OnPointerUp() override { log.push_back("up " + object().name()); }
};
ENGINE_BEHAVIOUR(Pressable);

constexpr const char* kButtons = R"({"objects": [
  {"name": "back", "position": [0, 0, 0], "colliders": [{"size": [4, 4]}], "behaviours": ["Pressable"]},
  {"name": "front", "position": [1, 0, -1], "colliders": [{"size": [1, 1]}], "behaviours": ["Pressable"]},
  {"name": "hidden", "position": [-1, 0, -2], "scale": 0, "colliders": [{"size": [1, 1]}], "behaviours": ["Pressable"]},
  {"name": "zone", "position": [0, 1, -3], "colliders": [{"size": [1, 1], "trigger": true}], "behaviours": ["Pressable"]},
  {"name": "round", "position": [5, 0, 0], "scale": [0.5, 0.5, 1], "colliders": [{"shape": "circle", "radius": 1}], "behaviours": ["Pressable"]}
]})";

std::vector<engine::ScriptedEvent> Script(const std::string& text) {
  std::vector<engine::ScriptedEvent> out;
  std::string error;
  EXPECT_TRUE(engine::ParseInputScript(text, out, error)) << error;
  return out;
}

TEST_F(EngineTest, PressGoesToTheTopmostColliderAndDragAndReleaseFollowIt) {
  Pressable::log.clear();
  WriteScene("T", kButtons);
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.SetInputScript(
      Script("1 down 1 0 world\n"  // front and back overlap: front is nearer
             "2 move 3 0 world\n"
             "4 up 3 0 world\n"     // released off the object: it still gets the release
             "5 down -1 0 world\n"  // the hidden one is collapsed: the back one takes it
             "5 up -1 0 world\n"    // pressed and released in one frame: no drag
             "6 down 0 1 world\n"   // a trigger zone takes no press
             "6 up 0 1 world\n"
             "7 down 5.4 0 world\n"  // the circle's radius is 0.5 after scale
             "7 up 5.4 0 world\n"
             "8 down 5.6 0 world\n"  // outside every collider
             "8 up 5.6 0 world\n"));
  e.Run(9);
  EXPECT_EQ(Pressable::log, (std::vector<std::string>{"down front", "drag front", "drag front", "up front", "down back",
                                                      "up back", "down back", "up back", "down round", "up round"}));
}

TEST_F(EngineTest, ScreenAndWorldPointsConvertBothWays) {
  engine::Camera cam;
  cam.orthographicSize = 5;
  cam.pixel_width = 1280;
  cam.pixel_height = 720;
  engine::Vec3 w = cam.ScreenToWorldPoint({640, 360, 10});
  EXPECT_FLOAT_EQ(w.x, 0);
  EXPECT_FLOAT_EQ(w.y, 0);
  EXPECT_FLOAT_EQ(w.z, 0);
  w = cam.ScreenToWorldPoint({1280, 720, 10});
  EXPECT_NEAR(w.x, 5 * 1280.0f / 720.0f, 1e-5);
  EXPECT_FLOAT_EQ(w.y, 5);
  engine::Vec3 s = cam.WorldToScreenPoint({-2, 1, 0});
  engine::Vec3 back = cam.ScreenToWorldPoint(s);
  EXPECT_NEAR(back.x, -2, 1e-5);
  EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(InputScript, RejectsMalformedLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"x down 1 2", "line 1: expected a frame number"},
      {"# c\n3 jump 1 2", "line 2: unknown action 'jump'"},
      {"3 down 1", "line 1: expected X Y"},
      {"3 down 1 2 galaxy", "line 1: unknown coordinate space 'galaxy'"},
      {"3 key enter", "line 1: unknown key 'enter' (the keys are escape, left, right, up, down, space, pad_a)"},
      {"3 keydown", "line 1: unknown key ''"},
      {"3 keyup left now", "line 1: unexpected 'now' after the keyup action"},
      {"3 stick 0.5", "line 1: expected the stick's X Y"},
      {"3 stick 1.5 0", "line 1: expected the stick's X Y, each from -1 to 1"},
      {"3 stick 0 nan", "line 1: expected the stick's X Y"},
      // Every action takes its words and no more.
      {"3 down 1 2 world 4", "line 1: unexpected '4' after the down action"},
      {"1 up 1 2\n3 key escape now", "line 2: unexpected 'now' after the key action"},
      {"3 move nan 2", "line 1: expected X Y"},
      {"-3 down 1 2", "line 1: expected a frame number"},
      {"99999999999999999999 down 1 2", "line 1: expected a frame number"},
      {"3 tap", "line 1: expected the name of an object to tap"},
      {"3 tap play_button now", "line 1: unexpected 'now' after the tap action"},
      {"3 wheel", "line 1: expected the notches"},
      // Out of all reach of a pointer: the game would fly its ball out of the numbers.
      {"3 move 3e38 2", "line 1: expected X Y, each from -100000 to 100000 pixels"},
      {"3 down 0 -100001", "line 1: expected X Y, each from -100000 to 100000 pixels"},
      {"3 up 0 20000 world", "line 1: expected X Y, each from -10000 to 10000 world units"},
      {"3 wheel 1e30", "line 1: expected the notches to turn the wheel, from -1000 to 1000"},
  };
  for (const Case& c : cases) {
    std::vector<engine::ScriptedEvent> out;
    std::string error;
    EXPECT_FALSE(engine::ParseInputScript(c.text, out, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::vector<engine::ScriptedEvent> out;
  std::string error;
  ASSERT_TRUE(engine::ParseInputScript("\n5 up 1 2\n2 key escape\n4 move -100000 100000\n4 down 10000 -10000 world\n",
                                       out, error));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].frame, 2);  // sorted by frame
}

TEST_F(EngineTest, TapPressesTheNamedObjectWhereItStandsOrSaysWhyNot) {
  Pressable::log.clear();
  WriteScene("T", R"({"objects": [
    {"name": "back", "position": [0, 0, 0], "colliders": [{"size": [4, 4]}], "behaviours": ["Pressable"]},
    {"name": "front", "position": [0, 0, -1], "colliders": [{"size": [1, 1], "offset": [0.25, 0]}], "behaviours": ["Pressable"]},
    {"name": "holder", "position": [-4, 2, 0], "scale": 0, "children": [
      {"name": "inside", "colliders": [{"size": [1, 1], "ui": true}], "behaviours": ["Pressable"]}]},
    {"name": "far", "position": [40, 0, 0], "colliders": [{"size": [1, 1]}], "behaviours": ["Pressable"]},
    {"name": "plain", "position": [2, 2, 0]},
    {"name": "mover", "position": [-3, -3, 0], "colliders": [{"size": [1, 1]}], "behaviours": ["Pressable"]}
  ]})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.SetInputScript(
      Script("1 tap front\n"  // at the centre of its collider, its offset included
             "2 tap nobody\n"
             "3 tap inside\n"  // its parent hides it
             "4 tap far\n"
             "5 tap plain\n"
             "6 tap back\n"      // its centre is under the nearer "front": that one takes it
             "8 tap mover\n"));  // where it stands by then
  std::vector<engine::Vec2> pointer;
  e.after_frame = [&](engine::Engine& en) {
    if (en.clock().FrameCount() == 7) en.scene()->Find("mover")->SetPosition({3, -3, 0});
    if (en.clock().FrameCount() == 1 || en.clock().FrameCount() == 8) pointer.push_back(en.input().pointerPosition());
  };
  e.Run(9);
  EXPECT_EQ(Pressable::log,
            (std::vector<std::string>{"down front", "up front", "down front", "up front", "down mover", "up mover"}));
  EXPECT_TRUE(Logged("error: input script: tap nobody: no object of that name"));
  EXPECT_TRUE(Logged("error: input script: tap inside: it is hidden"));
  EXPECT_TRUE(Logged("error: input script: tap far: it is off the screen"));
  EXPECT_TRUE(Logged("error: input script: tap plain: it has no collider to press"));
  EXPECT_TRUE(Logged("input script: tap back lands on 'front'"));
  ASSERT_EQ(pointer.size(), 2u);
  engine::Vec3 front = e.scene()->camera().WorldToScreenPoint({0.25f, 0, 0});
  EXPECT_NEAR(pointer[0].x, front.x, 1e-3);
  EXPECT_NEAR(pointer[0].y, front.y, 1e-3);
  engine::Vec3 mover = e.scene()->camera().WorldToScreenPoint({3, -3, 0});
  EXPECT_NEAR(pointer[1].x, mover.x, 1e-3);
}

TEST_F(EngineTest, TheWheelIsSeenInItsFrameOnly) {
  WriteScene("T", R"({"objects": []})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.SetInputScript(Script("2 wheel 1.5\n2 wheel -0.5\n3 wheel -2\n"));
  std::vector<float> seen;
  e.after_frame = [&](engine::Engine& en) { seen.push_back(en.input().wheelDelta()); };
  e.Run(4);
  EXPECT_EQ(seen, (std::vector<float>{0, 1, -2, 0}));
}

TEST_F(EngineTest, EachKeyIsSeenForOneFrame) {
  WriteScene("T", R"({"objects": []})");
  for (auto [line, key] :
       {std::pair{"escape", engine::Key::Escape}, {"left", engine::Key::Left}, {"right", engine::Key::Right}}) {
    SCOPED_TRACE(line);
    auto& e = Make();
    ASSERT_TRUE(e.StartWith("T"));
    e.SetInputScript(Script(std::string("2 key ") + line + "\n"));
    std::vector<bool> seen, others;
    e.after_frame = [&](engine::Engine& en) {
      seen.push_back(en.input().GetKeyDown(key));
      int down = 0;
      for (engine::Key k : {engine::Key::Escape, engine::Key::Left, engine::Key::Right})
        down += en.input().GetKeyDown(k);
      others.push_back(down > 1);
    };
    e.Run(3);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(others, (std::vector<bool>{false, false, false}));
  }
}

TEST_F(EngineTest, AHeldKeyGoesDownOnceAndStaysHeldUntilItIsLetGo) {
  WriteScene("T", R"({"objects": []})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.SetInputScript(
      Script("2 keydown up\n"
             "3 keydown up\n"  // the keyboard's repeat, or a second source: held already
             "3 key space\n"   // pressed and let go at once
             "5 keyup up\n"
             "6 keyup down\n"));  // never held: nothing
  std::vector<std::string> seen;
  e.after_frame = [&](engine::Engine& en) {
    const engine::Input& in = en.input();
    seen.push_back(std::string(in.GetKeyDown(engine::Key::Up) ? "D" : "") + (in.GetKey(engine::Key::Up) ? "H" : "") +
                   (in.GetKeyDown(engine::Key::Space) ? "s" : "") + (in.GetKey(engine::Key::Space) ? "S" : ""));
  };
  e.Run(7);
  EXPECT_EQ(seen, (std::vector<std::string>{"", "DH", "Hs", "H", "", "", ""}));  // frames 1 to 7
}

TEST(InputStick, TheDeadZoneIsRestAndTheTravelBeyondItIsTheWholeRange) {
  struct Case {
    engine::Vec2 raw, read;
  } cases[] = {
      {{0, 0}, {0, 0}},
      {{0.15f, -0.1f}, {0, 0}},  // inside the dead zone
      {{0, 0.2f}, {0, 0}},       // on its edge
      {{0.6f, 0}, {0.5f, 0}},    // half way out from the edge
      {{0, -1}, {0, -1}},
      {{0.6f, -0.8f}, {0.6f, -0.8f}},        // at the rim, the direction kept
      {{1, 1}, {0.70710678f, 0.70710678f}},  // a square pad's corner: no longer than 1
      {{-0.36f, 0.48f}, {-0.3f, 0.4f}},
  };
  for (const Case& c : cases) {
    engine::Vec2 read = engine::StickPosition(c.raw);
    EXPECT_NEAR(read.x, c.read.x, 1e-5) << c.raw.x << ", " << c.raw.y;
    EXPECT_NEAR(read.y, c.read.y, 1e-5) << c.raw.x << ", " << c.raw.y;
  }
}

}  // namespace

// A finger reaches the nearest button around where it touched (0.6 world units at 720
// lines); a mouse only what is under it; a body under the finger keeps its press.
TEST_F(EngineTest, AFingerPressesTheNearestButtonWithinItsReach) {
  Pressable::log.clear();
  WriteScene("T", R"({"objects": [
    {"name": "button", "position": [0, 0, 0], "colliders": [{"size": [1, 1], "ui": true}], "behaviours": ["Pressable"]},
    {"name": "other", "position": [2, 0, 0], "colliders": [{"size": [1, 1], "ui": true}], "behaviours": ["Pressable"]},
    {"name": "ball", "position": [0, -1.1, 0], "colliders": [{"shape": "circle", "radius": 0.5}], "behaviours": ["Pressable"]},
    {"name": "sheet", "position": [0, 3, 1], "colliders": [{"size": [10, 2], "ui": true}]},
    {"name": "over_sheet", "position": [0, 3, 0], "colliders": [{"size": [1, 1], "ui": true}], "behaviours": ["Pressable"]},
    {"name": "covered", "position": [-4, 0, 0], "colliders": [{"size": [1, 1], "ui": true}], "behaviours": ["Pressable"]},
    {"name": "cover", "position": [-4.8, 0, -1], "colliders": [{"size": [1, 3], "ui": true}]}
  ]})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  struct Case {
    float x, y;
    bool finger;
    const char* pressed;  // nullptr: nothing
  } cases[] = {
      {0.9f, 0, true, "button"},        // 0.4 beside it
      {0.9f, 0, false, nullptr},        // a mouse is exact
      {1.2f, 0, true, "other"},         // between two: the nearer
      {0, 0.5f + 0.7f, true, nullptr},  // beyond the reach
      {0, -0.75f, true, "ball"},        // on the ball, 0.25 from the button: the ball's
      {0.9f, 3, true, "over_sheet"},    // on a sheet that only blocks: the button over it
      {-4.6f, 0, true, "cover"},        // beside a button, but on what covers it
      {-3.4f, 0, true, "covered"},      // its uncovered side is in reach
  };
  for (const Case& c : cases) {
    engine::Vec3 at = e.scene()->camera().WorldToScreenPoint({c.x, c.y, 0});
    engine::Object* got = e.ObjectAt({at.x, at.y}, c.finger);
    EXPECT_EQ(got ? got->name() : "nothing", c.pressed ? c.pressed : "nothing")
        << c.x << "," << c.y << " finger " << c.finger;
  }
  // Through the frame's input: the finger's press and release reach the button.
  engine::Vec3 beside = e.scene()->camera().WorldToScreenPoint({0.9f, 0, 0});
  engine::InputEvent press;
  press.screen = {beside.x, beside.y};
  press.finger = true;
  e.QueueInput(press);
  press.action = engine::PointerAction::Up;
  e.QueueInput(press);
  e.Frame();
  EXPECT_EQ(Pressable::log, (std::vector<std::string>{"down button", "up button"}));
}
