#pragma once
// The fields shop: one page per field, part of the scene; the field put in use becomes
// the shop's background at once.
#include "shops/shop.h"

class Playfield : public Shop {
 public:
  static inline int ads_result = 0;  // 1: 15 pt are due to this screen

  Playfield();

  int num_playfield = 11;

 protected:
  void BuildItems() override;
  void AfterUse(int n) override;
};
