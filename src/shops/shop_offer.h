#pragma once
// The free-points offer of a shop or of the upgrades screen: 15 pt for a rewarded video
// (or at once without ads) when the balance does not cover a purchase, the time still to
// wait within ten minutes of the last grant, the grant itself and the preload of a video
// when the screen starts. A screen holds one and calls it from its own steps.
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

struct OfferNames {
  std::string yes;       // the alert's yes button
  std::string no;        // the alert's no button
  int scene_code = 0;    // the screen's code for the ad service
  int* ads_result = nullptr;  // the screen's result slot: 1 when 15 pt are due
};

class ScreenOffer {
 public:
  ScreenOffer(engine::Behaviour& owner, OfferNames names) : owner_(owner), names_(std::move(names)) {}

  // When the screen starts: asks the ad service to preload a video, once per visit.
  void Preload();
  // Once a frame, before the click: grants the 15 pt that are due.
  void GrantIfDue();
  // The alert's yes and no buttons; true when the name was one of them (handled).
  bool Click(const std::string& name);
  // A purchase that the balance does not cover.
  void NotEnoughPoints();

 private:
  engine::Routine TimeAlertAnimation();
  engine::Routine LoadingAdsAnimation();
  void ShowOffer();

  engine::Behaviour& owner_;
  OfferNames names_;
  bool firstVideoRequest_ = true;
  engine::RoutineId countdown_ = 0;
};
