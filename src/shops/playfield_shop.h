#pragma once
// The fields shop: one page per field, part of the scene; the field put in use becomes
// the shop's background at once.
#include "shops/shop.h"
#include "state/start_value.h"

class Playfield : public Shop {
 public:
  static int ads_result;  // 1: 15 pt are due to this screen

  Playfield();

  int num_playfield = 11;

 protected:
  void BuildItems() override;
  void AfterUse(int n) override;
};

inline int Playfield::ads_result = StartValue(Playfield::ads_result, 0);
