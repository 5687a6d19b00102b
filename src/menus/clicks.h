#pragma once
// The controllers' side of the click slot and of the back key. Once per frame a
// controller reads the back key first, then the slot: it compares the pending name with
// its own buttons, acts on the first match and clears the slot itself
// (Exchange::button_clicked = ""). A name it does not know stays pending, for the other
// behaviours of the scene or for the next frame.
//
//   if (BackKeyDown(*this)) StartRoutine(LoadScene("Main_Menu"));
//   if (!ClickPending()) return;
//   LogClick("button ball shop: ");
//   if (Exchange::button_clicked == "back_button_balls_shop") ...
#include <string>

#include "engine/behaviour.h"
#include "state/exchange.h"

// A click waits in the slot.
inline bool ClickPending() { return !Exchange::button_clicked.empty(); }

// Logs the prefix followed by the pending name, "button ball shop: arrow_right".
void LogClick(const std::string& prefix);

// The back key (the phone's back button, the escape key on a desktop) went down in this
// frame.
bool BackKeyDown(const engine::Behaviour& controller);
