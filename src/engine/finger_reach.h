#pragma once
// A finger is wider than the point a touch screen reports: a touch that lands on nothing
// that takes presses (the empty screen, or a sheet that only blocks them) goes to the
// nearest button within a finger's reach, so a thumb that lands beside a small button
// still presses it. Bodies under the finger (a ball) keep their press; a button that
// something else stands in front of at its nearest point is out of reach, and so is the
// platform's layer (an ad's banner takes only the touches that land on it).
#include "engine/math.h"

namespace engine {

class Object;
class Collider;
class Scene;

// How far a finger reaches from where it touched, in screen pixels: half a thumb's width,
// the same share of the screen's shorter side on every screen (about 25 CSS pixels on a
// phone held sideways).
float FingerReach(int screen_width, int screen_height);

// The point of the collider nearest to a world point (the point itself when inside).
Vec2 NearestPointOf(const Object& o, const Collider& c, Vec2 world);

// Whether the object is a button: shown, with a press-only collider and a behaviour that
// the press reaches; and whether it only blocks presses (a press area with no behaviour).
bool IsButton(Object& o);
bool OnlyBlocks(Object& o);

}  // namespace engine
