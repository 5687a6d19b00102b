#pragma once
// What every menu screen lays out the same way when it starts: the view's size (logged
// as "vert: 10; hor: 17.777779"), the field in use behind it, the shade over that field
// and the backboard in use.
#include "engine/behaviour.h"
#include "engine/math.h"

struct ViewSize {
  float hor = 0;   // visible width in world units
  float vert = 0;  // visible height in world units
};

// The view of the screen's camera, logged.
ViewSize MeasureView(const engine::Behaviour& screen);

// "background": the sprite of the field in use, scaled by the screen's aspect - 0.12.
void ShowFieldInUse(const engine::Behaviour& screen);

// "menu_shade": stretched over the whole view, edge to edge on a screen of any shape.
void ShadeTheView(const engine::Behaviour& screen, const ViewSize& view);

// The child "border" of "border_background" and its child "ring": the backboard and hoop
// in use. move_high_ring: hoop 3 hangs higher, as the main menu shows it.
void ShowBoardInUse(const engine::Behaviour& screen, bool move_high_ring);
