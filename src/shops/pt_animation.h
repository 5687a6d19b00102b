#pragma once
// A buy, paid, and the count-down of the balance label "text_pts" after it, shared by the
// three shops and the upgrades screen. Its first step pays: the price comes off Exchange::pt at
// once, `after_paying` brings the screen's labels up to date, the game is saved and the
// coin sound plays (sound on). Then the label moves toward the balance by `step` pt a
// frame (50 in the balls shop, 10 in the fields and backboards shops, 100 on the upgrades
// screen) and the routine ends when it shows the balance.
//
// The label is the count-down's only state: each frame it continues from the number the
// label shows and never passes the balance. So it always ends on the balance, whatever
// changed meanwhile (15 pt granted in the middle of a count move the label straight to
// the new balance, and the count ends there), and two count-downs at once share the one
// label and end together on the same balance.
#include <functional>

#include "engine/behaviour.h"
#include "engine/routine.h"

engine::Routine BuyAndCountDown(engine::Behaviour& owner, int price, int step, std::function<void()> after_paying);

// The number "text_pts" shows ("1200 pt" shows 1200); the balance when the label is
// missing or shows no number.
int ShownPt(const engine::Behaviour& owner);

// One frame of the count: `shown` moved toward `balance` by at most `step`.
int CountToward(int shown, int balance, int step);
