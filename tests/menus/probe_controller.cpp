/*
 * Starts scene loads from the back key, then from the click slot, so one frame can start two.
 */
#include "probe_controller.h"

#include "engine/scene.h"
#include "menus/clicks.h"
#include "menus/scene_loader.h"
#include "state/exchange.h"

ENGINE_BEHAVIOUR(ProbeController);

engine::Routine ProbeController::LoadScene(std::string scene) {
  return game_style ? GameLoadScene(*this, std::move(scene)) : MenuLoadScene(*this, std::move(scene));
}

void ProbeController::Update() {
  if (BackKeyDown(*this)) StartRoutine(LoadScene(back_target));
  if (!ClickPending()) return;
  LogClick("button " + scene().name() + ": ");
  const std::string name = Exchange::button_clicked;
  if (name == "load_button") StartRoutine(LoadScene(load_target));
  else if (name != "plain_button" && name != "coin_button") return;  // not ours: stays pending
  // Reached for "load_button" too, whether or not its load succeeds.
  handled.push_back(scene().name() + ":" + name);
  Exchange::button_clicked = "";
}
