// Clicks: a press puts the object's name into the one slot and sounds the click; the
// controllers take the names they know and leave the others pending.
#include <string>
#include <vector>

#include "engine/input.h"
#include "menus_fixture.h"
#include "probe_controller.h"

namespace {

using testing_menus::LinesStartingWith;
using testing_menus::MenusTest;

std::vector<engine::ScriptedEvent> Script(const std::string& text) {
  std::vector<engine::ScriptedEvent> out;
  std::string error;
  EXPECT_TRUE(engine::ParseInputScript(text, out, error)) << error;
  return out;
}

// Buttons in a row; "coin_button" carries a sound of its own.
constexpr const char* kButtons = R"(
  {"name": "plain_button", "position": [-4, 0, 0], "colliders": [{"size": [2, 2], "ui": true}], "behaviours": ["OnClickButton"]},
  {"name": "stray_button", "position": [0, 0, 0], "colliders": [{"size": [2, 2], "ui": true}], "behaviours": ["OnClickButton"]},
  {"name": "coin_button", "position": [4, 0, 0], "colliders": [{"size": [2, 2], "ui": true}], "behaviours": ["OnClickButton"],
   "audio": [{"clip": "audio/coin", "volume": 0.8}]})";

std::string ButtonsScene(bool with_controller) {
  std::string s = std::string(R"({"objects": [)") + kButtons;
  if (with_controller) s += R"(, {"name": "controller", "behaviours": ["ProbeController"]})";
  return s + "]}";
}

TEST_F(MenusTest, PressRecordsTheNameAndSoundsTheClickOnlyWithTheSoundOn) {
  struct Case {
    bool audio;
    const char* button;
  } cases[] = {{true, "plain_button"}, {false, "plain_button"}, {true, "coin_button"}, {false, "coin_button"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.audio ? ", sound on" : ", sound off"));
    engine::log().Clear();
    Exchange::audio = c.audio;
    Exchange::button_clicked = "";
    WriteScene("T", ButtonsScene(false));  // nobody takes the click: it stays in the slot
    auto& e = Make();
    ASSERT_TRUE(e.StartWith("T"));
    float x = std::string(c.button) == "plain_button" ? -4 : 4;
    // Only the press, no release: the press is the click.
    e.SetInputScript(Script("1 down " + std::to_string(x) + " 0 world\n"));
    e.Run(2);
    EXPECT_EQ(Exchange::button_clicked, c.button);
    EXPECT_EQ(LinesStartingWith("audio: "), std::vector<std::string>{c.audio ? "audio: True" : "audio: False"});

    engine::Object* o = Find(c.button);
    ASSERT_EQ(o->audio_sources().size(), 1u);
    engine::AudioSource& s = *o->audio();
    if (std::string(c.button) == "plain_button") {  // the click sound, added at the press
      EXPECT_EQ(s.clip, "audio/click");
      EXPECT_FLOAT_EQ(s.volume, 0.5f);
      EXPECT_EQ(s.playOnAwake, c.audio);
    } else {  // the object's own sound, left as it is
      EXPECT_EQ(s.clip, "audio/coin");
      EXPECT_FLOAT_EQ(s.volume, 0.8f);
    }
    EXPECT_EQ(s.play_count(), c.audio ? 1 : 0);
  }
}

TEST_F(MenusTest, ClickAddedWithTheSoundOffStaysSilentAndPlaysOnceTheSoundIsOn) {
  Exchange::audio = false;
  WriteScene("T", ButtonsScene(true));
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.SetInputScript(
      Script("1 down -4 0 world\n1 up -4 0 world\n"
             "3 down -4 0 world\n3 up -4 0 world\n"));
  e.Run(2);
  engine::Object* button = Find("plain_button");
  ASSERT_EQ(button->audio_sources().size(), 1u);
  EXPECT_EQ(button->audio()->clip, "audio/click");
  EXPECT_FLOAT_EQ(button->audio()->volume, 0.5f);
  EXPECT_EQ(button->audio()->play_count(), 0);
  EXPECT_FALSE(button->audio()->playOnAwake);

  Exchange::audio = true;
  e.Run(2);
  ASSERT_EQ(button->audio_sources().size(), 1u);  // the same source, not a second one
  EXPECT_EQ(button->audio()->play_count(), 1);
  EXPECT_EQ(LinesStartingWith("audio: "), (std::vector<std::string>{"audio: False", "audio: True"}));
  // The name was recorded and handled both times.
  EXPECT_EQ(ProbeController::handled, (std::vector<std::string>{"T:plain_button", "T:plain_button"}));
}

TEST_F(MenusTest, TwoPressesInOneFrameLeaveOnlyTheSecond) {
  ProbeController::Reset();
  WriteScene("T", ButtonsScene(true));
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.SetInputScript(Script("2 down -4 0 world\n2 up -4 0 world\n2 down 4 0 world\n2 up 4 0 world\n"));
  e.Run(4);
  EXPECT_EQ(LinesStartingWith("audio: ").size(), 2u);  // both presses sounded
  EXPECT_EQ(LinesStartingWith("button T: "), std::vector<std::string>{"button T: coin_button"});
  EXPECT_EQ(ProbeController::handled, std::vector<std::string>{"T:coin_button"});
  EXPECT_EQ(Exchange::button_clicked, "");
}

TEST_F(MenusTest, UnhandledNameStaysPendingAcrossFramesAndIntoTheNextScene) {
  ProbeController::Reset();
  WriteScene("T", ButtonsScene(true));
  WriteScene("Next", ButtonsScene(true));
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.SetInputScript(
      Script("2 down 0 0 world\n2 up 0 0 world\n"
             "5 key escape\n"));     // the back key starts a load of "Next"
  std::vector<std::string> pending;  // the slot at the end of each frame
  e.after_frame = [&](engine::Engine& en) { pending.push_back(en.scene()->name() + ":" + Exchange::button_clicked); };
  while (e.scene()->name() == "T" && e.clock().FrameCount() < 60) e.Frame();
  ASSERT_EQ(e.scene()->name(), "Next");
  // Logged again in every frame of the old scene from the press on (frame 1 had none).
  EXPECT_EQ(LinesStartingWith("button T: ").size(), pending.size() - 1);
  for (const std::string& line : LinesStartingWith("button T: ")) EXPECT_EQ(line, "button T: stray_button");
  EXPECT_EQ(pending.back(), "Next:stray_button");

  // The new scene's controller sees the old name first; a new press replaces it.
  e.SetInputScript(Script(std::to_string(e.clock().FrameCount() + 2) + " down -4 0 world\n"));
  e.Run(3);
  EXPECT_EQ(LinesStartingWith("button Next: "),
            (std::vector<std::string>{"button Next: stray_button", "button Next: plain_button"}));
  EXPECT_EQ(ProbeController::handled, std::vector<std::string>{"Next:plain_button"});
  EXPECT_EQ(Exchange::button_clicked, "");
}

}  // namespace
