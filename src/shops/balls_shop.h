#pragma once
// The balls shop: 82 balls on nine category pages that it builds when the screen starts,
// each ball from the template "prefabs/ball" with its state label and its button.
#include <string>
#include <vector>

#include "shops/shop.h"
#include "state/ad_results.h"

// Its result field is state/ad_results.h's.
class Balls_Shop : public Shop, public ad_results::Balls_Shop {
 public:
  Balls_Shop();

  // One category page: balls `counters` at the places `coord`, under a title plate.
  void CreateBallScreen(const std::vector<engine::Vec2>& coord, const std::vector<int>& counters,
                        const std::string& screen_name, const std::string& title);

  // The places of a page of n balls: the first half (rounded up) on the top row, the rest
  // below, 2.5 apart and centred.
  static std::vector<engine::Vec2> BallPositions(int n);

  int num_screen = 9;
  int counter = 0;  // pages built so far

 protected:
  void BuildItems() override;
  void LayOutItems() override;
};
