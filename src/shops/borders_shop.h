#pragma once
// The backboards shop: one page per backboard and its hoop, part of the scene, 18 units
// apart, each a card centred on its page with its button under it; the backboard put in
// use shows in the header at once.
#include "shops/shop.h"
#include "state/start_value.h"

class Borders_Shop : public Shop {
 public:
  static int ads_result;  // 1: 15 pt are due to this screen

  Borders_Shop();

  int num_borders = 4;

 protected:
  void BuildItems() override;
  void BeforeItem(int n) override;
  void AfterUse(int n) override;
  float ScrollStep() const override { return 18; }
};

inline int Borders_Shop::ads_result = StartValue(Borders_Shop::ads_result, 0);
