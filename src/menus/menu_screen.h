#pragma once
// What every menu screen lays out the same way when it starts: the view's size (logged
// as "vert: 10; hor: 17.777779"), the field behind it and the shade over that field.
#include "engine/behaviour.h"
#include "engine/math.h"

struct ViewSize {
  float hor = 0;   // visible width in world units
  float vert = 0;  // visible height in world units
};

// The view of the screen's camera, logged.
ViewSize MeasureView(const engine::Behaviour& screen);

// "background", the field: scaled by the screen's aspect - 0.12.
void FitBackdrop(const engine::Behaviour& screen);

// "menu_shade": stretched over the whole view, edge to edge on a screen of any shape.
void ShadeTheView(const engine::Behaviour& screen, const ViewSize& view);
