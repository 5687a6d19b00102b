#pragma once
// Where a waiting ball stands: the start of a new ball on this screen, and whether the
// screen shows a ball whole, so that the player can press it.
#include "engine/math.h"

namespace engine {
struct Camera;
class Object;
}  // namespace engine

// A new ball's start, h and v being half the view's width and height: on the segment
// from (-0.266 h, -0.5) to (0.625 h, v - 2), drawn with `random` (a GetRandomNumber).
engine::Vec3 BallStart(float h, float v, float (*random)(double minimum, double maximum));

// The ball's collider lies wholly within the view of `camera`, h by v from its centre.
bool ShownWhole(engine::Object& ball, const engine::Camera& camera, float h, float v);
