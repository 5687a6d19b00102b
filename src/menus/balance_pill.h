#pragma once
// The balance's counter, "current_points": a pill that grows to the right with its caption
// "text_pts", so that "12345 pt" and longer balances stay inside it, on every screen that
// shows the balance. It is made of three children: "pill_coin" (the left end with the
// coin), "pill_band" (stretched to the length needed) and "pill_end" (the right end). At
// its narrowest it is as wide as the other counters; the caption stays where it was
// until it would reach the coin, and from there its left end stays put.
#include <string>

#include "engine/behaviour.h"

class BalancePill : public engine::Behaviour {
 public:
  // After every update and routine of the frame, so it fits what the frame wrote.
  void LateUpdate() override;

 private:
  std::string fitted_;  // the caption and screen the pill was last fitted to
};
