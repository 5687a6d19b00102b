#pragma once
// The backboards shop: one page per backboard and its hoop, part of the scene, 18 units
// apart, each a card centred on its page with its button under it; the backboard put in
// use shows in the header at once.
#include "shops/shop.h"
#include "state/ad_results.h"

// Its result field is state/ad_results.h's.
class Borders_Shop : public Shop, public ad_results::Borders_Shop {
 public:
  Borders_Shop();

  int num_borders = 4;

 protected:
  void BuildItems() override;
  void BeforeItem(int n) override;
  void AfterUse(int n) override;
  float ScrollStep() const override { return 18; }
};
