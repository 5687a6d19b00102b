#pragma once
// The three scoring sensors at the hoop. A ball that falls through "scores_collider2" and
// then "scores_collider1" scores a basket; "points_collider" marks the three-point zone.
#include <array>
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "state/play_handoffs.h"

// Its record of the sensors is state/play_handoffs.h's.
class ScoresScript : public engine::Behaviour, public play::ScoresScript {
 public:
  void OnTriggerEnter(engine::Object& other) override;

  // The smallest multiple of 200 above the score: the next extra life.
  static int GetNextLifeBonus(int points);

  // What one basket is worth before the multipliers, and how it counts for the draw.
  struct Basket {
    int value;       // 2, 3, 5 or 7
    int freq_index;  // the entry of freq_tobonus it adds one to
    int to_bonus;    // what it adds to points_tobonus
  };
  static Basket BasketOf(bool rim_touched, bool three);
  // The basket's value under the double- and triple-points bonuses: 2p, 3p, both 5p.
  static int Multiplied(int value, bool x2, bool x3);

  // The "+N" that rises and fades over the hoop.
  engine::Routine ScoreAnimation(int points);
  // The score label counting up to the new score, a point every 0.05 seconds.
  engine::Routine PointsAnimation(int pt, int previous_score);
  // The bonus pop-up, then the bonus's effect: an extra life or an indicator with its timer.
  engine::Routine BonusAnimation_(int bonus);

 private:
  void ScoreBasket(const std::string& entering);
  void BonusDraw();
};
