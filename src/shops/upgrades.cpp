/*
 * Runs the upgrades screen: five rows of five steps, each row bought from its first free step
 * onward. Start paints the bought steps and gives unfinished rows a listener that calls Buy. Buy
 * marks the step in Exchange::upgrades_state and starts the shared paying routine, which calls
 * ShowRow to show the next step. The alert and the back button arrive through
 * Exchange::button_clicked instead and are handled in Update.
 */
#include "shops/upgrades.h"
#include "menus/items_in_use.h"

#include <utility>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "menus/clicks.h"
#include "menus/scene_loader.h"
#include "shops/pt_animation.h"
#include "shops/scene_text.h"
#include "shops/shop.h"
#include "state/exchange.h"

ENGINE_BEHAVIOUR(Upgrades);

using shop_scene::Tr;

namespace {

constexpr engine::Color32 kBought{255, 206, 0, 255};
constexpr int kRows = 5, kSteps = 5;

// Rows count from 0 in the code and from 1 in the scene: Row(0, "_button") is "extra1_button".
std::string Row(int row, const std::string& suffix) { return "extra" + std::to_string(row + 1) + suffix; }

}  // namespace

Upgrades::Upgrades() {
  // The texts of the language active when the screen is made.
  buttons_descr = {{{Tr(23), Tr(25)}, {Tr(23), Tr(25)}, {Tr(24), "%."}, {Tr(26), Tr(27)}, {Tr(23), Tr(25)}}};
}

// Rows 2 and 3 have tables of their own; 0, 1 and 4 share xg_state. The listeners and the paying
// routine keep the returned reference, so a table must outlive the screen.
const Upgrades::Values& Upgrades::RowValues(int row) {
  switch (row) {
    case 2: return Exchange::freq_life;
    case 3: return Exchange::wall_state;
    default: return Exchange::xg_state;
  }
}

void Upgrades::LayOut() {
  engine::Scene& s = scene();
  const float H = 2 * s.camera().orthographicSize;
  const float a = engine().screen_width() / static_cast<float>(engine().screen_height());
  const float W = H * a;
  const float y = H / 2 - 0.575f - 0.14375f;
  engine::SetLocalScale(s, "background", {a - 0.12f, a - 0.12f, a - 0.12f});
  if (engine::Object* o = s.Find("current_points")) o->SetPosition({2.4f - W / 2, y, -2});
  if (engine::Object* o = s.Find("back_button_upgrades")) o->SetPosition({W / 2 - 1.8f, y, -3});
}

void Upgrades::Start() {
  // A save from an older game may hold a smaller grid: the missing steps are not bought.
  CompleteGrid(Exchange::upgrades_state, Grid(kRows, kSteps));
  engine::Scene& s = scene();
  LayOut();
  ShowFieldInUse(s);
  ShowBackboardInUse(s);
  engine::SetText(s, "text_pts", std::to_string(Exchange::pt) + " pt");

  buttons = {};
  for (int r = 0; r < kRows; ++r) {
    const Values& l = RowValues(r);
    for (int c = 0; c < FirstFree(r); ++c) shop_scene::SetColor32(s, Row(r, "_p" + std::to_string(c + 1)), kBought);
    ShowRow(r, l);
    // The row's entry in buttons stays null, as it does when the button object is missing.
    if (FirstFree(r) == kSteps) continue;  // complete: no click handler
    engine::Object* b = s.Find(Row(r, "_button"));
    buttons[r] = b ? b->GetBehaviour<engine::Button>() : nullptr;
    // r is captured by value because the loop changes it; l refers to the table in Exchange, so it
    // stays valid after Start returns.
    if (buttons[r]) buttons[r]->AddListener([this, r, &l] { Buy(r, l); });
  }
  offer_.Start(Exchange::language);
  offer_.Preload(firstVideoRequest);
}

void Upgrades::ShowRow(int row, const Values& l) {
  engine::Scene& s = scene();
  const int c = FirstFree(row);
  // A finished row shows a closing text and loses its button; going on would read a price and a
  // value past the last step.
  if (c == kSteps) {
    engine::SetText(s, Row(row, "_description"), Tr(22));
    engine::Hide(s, Row(row, "_button"));
    return;
  }
  engine::SetText(s, Row(row, "_button_text"), std::to_string(pt_state[c]) + "pt");
  // Entry c + 1 is the value that the next step brings. With two steps bought c is 2, the price is
  // pt_state[2] and the text shows l[3]; the last step reads l[5], so a table needs six entries.
  engine::SetText(s, Row(row, "_description"),
                  buttons_descr[row][0] + std::to_string(l[c + 1]) + buttons_descr[row][1]);
}

void Upgrades::Buy(int a, const Values& l) {
  engine::Debug("a: " + std::to_string(a));
  shop_scene::PlaySound(scene(), Row(a, "_button"));
  const int c = FirstFree(a);
  // A listener added in Start stays after the row's last step is bought, so a further call must
  // end here.
  if (c == kSteps) return;
  if (Exchange::pt - pt_state[c] < 0) {
    offer_.Offer();
    return;
  }
  shop_scene::SetColor32(scene(), Row(a, "_p" + std::to_string(c + 1)), kBought);
  // Marked before the routine starts, so its save includes the step and ShowRow finds the next
  // one. c was read earlier and still gives the price of the step being bought.
  Exchange::upgrades_state.at(a, c) = 1;
  StartRoutine(PtAnimation(pt_state[c], a, l));
}

engine::Routine Upgrades::PtAnimation(int pt, int i, const Values& l) {
  // ShowRow runs once the price is taken off, so the row already shows its next step, or its
  // closing text, while the balance counts down by 100 a frame.
  return BuyAndCountDown(*this, pt, 100, [this, i, &l] { ShowRow(i, l); });
}

engine::Routine Upgrades::LoadScene(std::string scene) { return MenuLoadScene(*this, std::move(scene)); }

void Upgrades::Update() {
  if (BackKeyDown(*this)) StartRoutine(LoadScene("Main_Menu"));
  offer_.GrantIfDue();
  if (!ClickPending()) return;
  const std::string name = Exchange::button_clicked;
  LogClick("button upgrades shop: ");
  if (offer_.Click(name)) {
  } else if (name == "back_button_upgrades") {
    StartRoutine(LoadScene("Main_Menu"));
  } else {
    // Names that are not handled here, those of other buttons included, stay in the slot.
    return;
  }
  Exchange::button_clicked = "";
}
