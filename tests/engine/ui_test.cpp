// User-interface rectangles and the scrolling panel: stacks of texts sized to their
// wrapped lines, a panel that scrolls by drag and wheel between its two ends, drawing
// cut to the viewport, and prefab copies that rename or leave out their objects.
#include "engine/ui.h"
#include "engine/camera.h"
#include "engine/renderer.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

std::vector<engine::ScriptedEvent> Script(const std::string& text) {
  std::vector<engine::ScriptedEvent> out;
  std::string error;
  EXPECT_TRUE(engine::ParseInputScript(text, out, error)) << error;
  return out;
}

// A panel of 4 x 3 world units (400 x 300 of its own units) at the view's upper left
// quarter, showing a column of texts: `paragraphs` lines of one long paragraph each.
std::string Panel(int paragraphs) {
  std::string items;
  for (int i = 0; i < paragraphs; ++i)
    items += std::string(i ? "," : "") + R"({"name": "p)" + std::to_string(i) +
             R"(", "ui": {"stretch": true, "fit_text": true}, "text": {"text": "Line )" + std::to_string(i) +
             R"( of the column", "font_size": 30, "character_size": 10, "anchor": "UpperLeft", "alignment": "left"}})";
  return R"({"objects": [
    {"name": "panel", "position": [-4, 3, 0], "scale": [0.01, 0.01, 1], "ui": {"size_delta": [400, 300]},
     "behaviours": ["ScrollRect"], "children": [
       {"name": "Viewport", "ui": {"stretch": true, "mask": true}, "children": [
         {"name": "Content", "ui": {"stretch": true, "spacing": 10, "padding": [20, 15]}, "children": [)" +
         items + R"(]}]},
       {"name": "Scrollbar", "sprite": {"path": "texture/red_square"}}]}]})";
}

class PanelTest : public EngineTest {
 protected:
  engine::ScrollRect& Open(int paragraphs, bool render = true) {
    WriteScene("P", Panel(paragraphs));
    auto& e = Make(render);
    EXPECT_TRUE(e.StartWith("P"));
    e.Frame();
    return *Find("panel")->GetBehaviour<engine::ScrollRect>();
  }
  // A point of the panel in screen pixels, from its upper-left corner in world units.
  engine::Vec2 At(float dx, float dy) {
    engine::Vec3 p = scene().camera().WorldToScreenPoint({-4 + dx, 3 - dy, 0});
    return {p.x, p.y};
  }
};

TEST_F(PanelTest, TheColumnStacksItsTextsAtTheirWrappedHeights) {
  engine::ScrollRect& panel = Open(3);
  engine::Object* content = Find("Content");
  float y = -15;
  for (int i = 0; i < 3; ++i) {
    engine::Object* p = Find("p" + std::to_string(i));
    EXPECT_EQ(p->localPosition().x, 20);
    EXPECT_FLOAT_EQ(p->localPosition().y, y);
    EXPECT_EQ(p->ui_rect()->size.x, 360);
    EXPECT_EQ(p->text()->wrap_width, 360);
    EXPECT_GT(p->ui_rect()->size.y, 30);  // one line of 30 units and its leading
    y -= p->ui_rect()->size.y + 10;
  }
  EXPECT_FLOAT_EQ(content->ui_rect()->size.y, -y - 10 + 15);
  // Three lines fit: nothing to scroll, no marker.
  EXPECT_EQ(panel.max_offset(), 0);
  EXPECT_EQ(Find("Scrollbar")->localScale().x, 0);
}

TEST_F(PanelTest, DragAndWheelScrollBetweenTheEnds) {
  engine::ScrollRect& panel = Open(20);
  const float end = panel.max_offset();
  ASSERT_GT(end, 300);
  struct Case {
    const char* script;
    float offset;  // -1: the far end
  } cases[] = {
      // A finger drags the column up by one world unit: it moves 100 units.
      {"1 down 500 450\n2 move 500 522\n3 up 500 522", 100},
      // The wheel away from the user goes back up, never above the top.
      {"1 move 500 450\n2 wheel 1", 20},
      {"1 move 500 450\n2 wheel 5", 0},
      // Towards the user: down, never past the end.
      {"1 move 500 450\n2 wheel -100", -1},
      // Outside the panel the wheel does nothing.
      {"1 move 1200 100\n2 wheel 3", -1},
      // A long drag down stops at the top.
      {"1 down 500 450\n2 move 500 -2000\n3 up 500 -2000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Screen pixels in the script are of a 1280 x 720 screen, 72 a world unit, from the
    // bottom left: the panel spans x 352..640 and y 360..576.
    std::string script = c.script;
    const long base = engine_->clock().FrameCount();
    std::vector<engine::ScriptedEvent> events = Script(script);
    for (auto& ev : events) ev.frame += base;
    engine_->SetInputScript(events);
    for (int i = 0; i < 4; ++i) engine_->Frame();
    EXPECT_NEAR(panel.offset(), c.offset < 0 ? end : c.offset, 0.5f);
    EXPECT_NEAR(Find("Content")->localPosition().y, panel.offset(), 1e-3);
  }
  // The marker runs down the right edge as the column scrolls.
  panel.ScrollTo(0);
  engine_->Frame();
  const float top = Find("Scrollbar")->localPosition().y;
  panel.ScrollTo(end);
  engine_->Frame();
  EXPECT_LT(Find("Scrollbar")->localPosition().y, top);
  EXPECT_GT(Find("Scrollbar")->localScale().y, 0);
}

TEST_F(PanelTest, NothingIsDrawnOutsideTheViewport) {
  Open(20);
  engine::ImageRGB shot = engine_->renderer()->Capture();
  auto lit = [&](int x, int y_from_top) {
    const uint8_t* p = &shot.pixels[(static_cast<size_t>(y_from_top) * shot.width + x) * 3];
    return p[0] + p[1] + p[2] > 200;
  };
  // In pixels from the upper left, the panel spans x 352..640 and y 144..360.
  int inside = 0, below = 0;
  for (int y = 150; y < 358; ++y)
    for (int x = 372; x < 600; ++x) inside += lit(x, y);
  for (int y = 364; y < 700; ++y)
    for (int x = 352; x < 640; ++x) below += lit(x, y);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(below, 0) << "the column runs on below the viewport and must be cut";
}

TEST_F(EngineTest, APrefabCopyRenamesAndLeavesOutItsObjects) {
  std::filesystem::create_directories(scratch_ / "prefabs");
  std::ofstream(scratch_ / "prefabs" / "pair.json")
      << R"({"name": "pair", "children": [{"name": "yes", "children": [{"name": "yes_label"}]}, {"name": "no"}]})";
  WriteScene("T", R"({"objects": [
    {"prefab": "prefabs/pair", "name": "first", "rename": {"yes": "yes_first", "yes_label": "label_first"}},
    {"prefab": "prefabs/pair", "name": "second", "rename": {"yes": "yes_second"}},
    {"prefab": "prefabs/pair", "name": "third", "omit": ["yes_label", "no"]}]})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  EXPECT_EQ(Find("yes")->parent()->name(), "third");  // the one copy that keeps the name
  ASSERT_NE(Find("yes_first"), nullptr);
  EXPECT_EQ(Find("yes_first")->parent()->name(), "first");
  EXPECT_EQ(Find("label_first")->parent(), Find("yes_first"));
  EXPECT_EQ(Find("yes_second")->parent()->name(), "second");
  EXPECT_EQ(Find("yes_label")->parent(), Find("yes_second"));
  EXPECT_EQ(Find("no")->parent()->name(), "first");
  // The third copy has its "yes", without the label under it, and no "no".
  engine::Object* third = Find("third");
  ASSERT_NE(third, nullptr);
  ASSERT_EQ(third->children().size(), 1u);
  EXPECT_EQ(third->children()[0]->name(), "yes");
  EXPECT_TRUE(third->children()[0]->children().empty());
}

}  // namespace
