#pragma once
// The backboards shop: one page per backboard and its hoop, part of the scene, 18 units
// apart; the backboard put in use shows in the header at once.
#include "shops/shop.h"

class Borders_Shop : public Shop {
 public:
  static inline int ads_result = 0;  // 1: 15 pt are due to this screen

  Borders_Shop();

  int num_borders = 4;

 protected:
  void BuildItems() override;
  void LayOutItems() override;
  void BeforeItem(int n) override;
  void AfterUse(int n) override;
  float ScrollStep() const override { return 18; }
};
