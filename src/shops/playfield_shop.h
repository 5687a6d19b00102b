#pragma once
// The fields shop: one page per field, part of the scene; the field put in use becomes
// the shop's background at once.
#include "shops/shop.h"
#include "state/ad_results.h"

// Its result field is state/ad_results.h's.
class Playfield : public Shop, public ad_results::Playfield {
 public:
  Playfield();

  int num_playfield = 11;

 protected:
  void BuildItems() override;
  void AfterUse(int n) override;
};
