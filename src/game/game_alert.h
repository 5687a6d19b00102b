#pragma once
// The game scene's alert dialog ("alert") and loading overlay ("loading_ads"), as the
// extra-life offer and its messages use them.
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class Scene;
}

// One content of the alert: title, description, whether "button_yes_game" shows, and the
// label of the no button ("NO" for a question, "OK" for a message).
struct AlertContent {
  std::string title;
  std::string description;
  bool yes = false;
  std::string no_label;
};

void ShowAlert(engine::Scene& scene, const AlertContent& content);
void HideAlert(engine::Scene& scene);
bool AlertShown(engine::Scene& scene);

// The loading overlay while an ad loads: "Loading ads" with running dots, until the ad
// service shows the ad (Exchange::stopAdsAnimation) or Exchange::ads_sec half-second
// steps have passed; then the failure message (text 28) and `on_timeout`.
engine::Routine GameAdsOverlay(engine::Behaviour& owner, std::function<void()> on_timeout);
