/*
 * Shows and hides the dialogs by scaling their objects to 1 or 0, skipping an object the scene
 * lacks. The overlay routine is steered through Exchange's flags and ends either quietly, on a
 * stop, or with the failure alert.
 */
#include "game/game_alert.h"

#include "engine/object.h"
#include "engine/scene.h"
#include "state/exchange.h"

namespace {

void SetText(engine::Scene& scene, const std::string& name, const std::string& text) {
  if (engine::Object* o = scene.Find(name))
    if (o->text()) o->text()->text = text;
}

void SetScale(engine::Scene& scene, const std::string& name, float s) {
  if (engine::Object* o = scene.Find(name)) o->SetLocalScale({s, s, s});
}

}  // namespace

void ShowAlert(engine::Scene& scene, const AlertContent& content) {
  SetScale(scene, "alert", 1);
  SetText(scene, "alert_text_title", content.title);
  SetText(scene, "alert_description_text", content.description);
  SetScale(scene, "button_yes_game", content.yes ? 1 : 0);
  SetText(scene, "button_no_text", content.no_label);
}

void HideAlert(engine::Scene& scene) { SetScale(scene, "alert", 0); }

bool AlertShown(engine::Scene& scene) {
  engine::Object* o = scene.Find("alert");
  return o && o->localScale().x != 0;
}

engine::Routine GameAdsOverlay(engine::Behaviour& owner, std::function<void()> on_timeout) {
  engine::Scene& s = owner.scene();
  SetScale(s, "loading_ads", 1);
  SetText(s, "loading_text", "Loading ads");
  // Cleared before the loop, since a stop left standing would end it before its first step.
  Exchange::stopAdsAnimation = false;
  Exchange::adsAnimation = true;
  int steps = 0;
  int dots = 0;
  while (!Exchange::stopAdsAnimation && steps < Exchange::ads_sec) {
    if (engine::Object* label = s.Find("loading_text"))
      if (label->text()) label->text()->text += ".";
    // The fourth dot is wiped before the wait, so the label shows one, two, three and then no
    // dots, half a second each.
    if (dots == 3) {
      SetText(s, "loading_text", "Loading ads");
      dots = 0;
    } else {
      ++dots;
    }
    co_await engine::WaitSeconds{0.5};
    ++steps;
  }
  Exchange::adsAnimation = false;
  SetScale(s, "loading_ads", 0);
  // A stop raised during the last wait still counts, so the flag decides here, not the step count,
  // and is reset only afterwards.
  if (!Exchange::stopAdsAnimation) {
    const Exchange::Texts& texts = *Exchange::language;
    ShowAlert(s, {texts[8], texts[28], false, "OK"});
    if (on_timeout) on_timeout();
  }
  Exchange::stopAdsAnimation = false;
}
