/*
 * Start takes the active text table, lays the screen out and then fills in the texts; a resize
 * repeats only the layout. LayOut computes positions from the measured view, with the origin at
 * its centre. Update leaves for the main menu on the back key or the button.
 */
#include "menus/info_script.h"
#include "menus/items_in_use.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "menus/clicks.h"
#include "menus/menu_screen.h"
#include "menus/scene_loader.h"

ENGINE_BEHAVIOUR(InfoScript);

namespace {

constexpr int kFirstText = 31;

}  // namespace

engine::Routine InfoScript::LoadScene(std::string scene) { return MenuLoadScene(*this, std::move(scene)); }

void InfoScript::Start() {
  language = Exchange::language;
  if (engine::Object* viewport = scene().Find("Viewport"))
    if (engine::UiRect* rect = viewport->ui_rect()) rect->sizeDelta = {1, 1};
  LayOut();
  engine::SetText(scene(), "text_pts", std::to_string(Exchange::pt) + " pt");
  // The text table must reach index 47: 31 plus 16, the last of the 17 entries.
  for (size_t k = 0; k < options.size(); ++k) engine::SetText(scene(), options[k], (*language)[kFirstText + k]);
}

void InfoScript::OnScreenResize() { LayOut(); }

void InfoScript::LayOut() {
  engine::Scene& s = scene();
  const ViewSize view = MeasureView(*this);
  const float hor = view.hor, vert = view.vert;
  FitBackdrop(*this);
  ShowFieldInUse(s);
  ShadeTheView(*this, view);
  // Unlike the menu, the hoop stays where the scene has it, whatever the board.
  ShowBackboardInUse(s);
  // The reading panel fills the screen right of the backboard, under the counters (scene
  // content of our own: the panel's size follows the screen, its texts wrap to it).
  const float width = std::min(12.0f, hor - 5.6f), height = vert - 2.05f;
  // A 16 by 9 view gives width 10.4, height 6.95, left -2.75 and top 2.95, which leaves 0.35 free
  // at the right and 0.5 at the bottom.
  const float left = hor * 0.5f - 0.35f - width, top_edge = vert * 0.5f - 1.55f;
  if (engine::Object* frame = s.Find("info_frame")) {
    // The frame is placed by its centre and reaches 0.15 past the panel on each side.
    frame->SetPosition({left + width * 0.5f, top_edge - height * 0.5f, -1});
    frame->SetLocalScale({(width + 0.3f) / 12.0f, (height + 0.3f) / 8.0f, 1});
  }
  if (engine::Object* panel = s.Find("info_panel")) {
    panel->SetPosition({left, top_edge, -1.5f});
    // The rect counts in hundredths of a unit, so a width of 10.4 becomes 1040.
    if (engine::UiRect* rect = panel->ui_rect()) rect->sizeDelta = {width * 100, height * 100};
  }
  const float top = vert * 0.5f - 0.575f - 0.14375f;
  if (engine::Object* pts = s.Find("current_points")) pts->SetPosition({2.4f - hor * 0.5f, top, -2});
  if (engine::Object* back = s.Find("back_button_info")) back->SetPosition({hor * 0.5f - 1.8f, top, -3});
}

void InfoScript::Update() {
  if (BackKeyDown(*this)) StartRoutine(LoadScene("Main_Menu"));
  if (Exchange::button_clicked == "back_button_info") {
    StartRoutine(LoadScene("Main_Menu"));
    Exchange::button_clicked.clear();
  }
}
