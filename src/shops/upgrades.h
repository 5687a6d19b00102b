#pragma once
// The bonus upgrades screen: one row per bonus with five levels bought in order. A row's
// buy button is a user-interface button with a click listener of its own; the balance
// counts down with the shops' routine, and the free-points offer is the shops' too.
#include <array>
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "engine/ui_button.h"
#include "menus/offers.h"
#include "state/ad_results.h"
#include "state/exchange.h"

// Its result field is state/ad_results.h's.
class Upgrades : public engine::Behaviour, public ad_results::Upgrades {
 public:
  using Values = std::array<int, 6>;  // a bonus's value by upgrade level 0 to 5

  Upgrades();

  void Start() override;
  void Update() override;
  void OnScreenResize() override { LayOut(); }

  // The buy button of row a, whose values are l.
  void Buy(int a, const Values& l);
  engine::Routine PtAnimation(int pt, int i, const Values& l);
  engine::Routine LoadScene(std::string scene);

  // The values table of a row: the bonus durations, the extra life's chance or the
  // wall's shots.
  static const Values& RowValues(int row);

  bool firstVideoRequest = true;  // a rewarded video is still to be preloaded here
  // The price of each of a row's five steps, in the order they are bought.
  static constexpr std::array<int, 5> kStepPrices{1000, 2500, 5000, 7500, 10000};
  std::array<int, 5> pt_state = kStepPrices;
  std::array<std::array<std::string, 2>, 5> buttons_descr;
  std::array<engine::Button*, 5> buttons{};

 private:
  void LayOut();
  // The row's description, button label and button as its bought steps say.
  void ShowRow(int row, const Values& l);
  // The step a row sells next: its level, read as the game reads it.
  static int FirstFree(int row) { return Exchange::UpgradeLevel(row); }

  RewardedOffer offer_{*this, UpgradesOffer()};
};
