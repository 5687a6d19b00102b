#pragma once
// The ball's sounds: a bounce on the floor and the backboard, the rim's ring, the net's
// swish of a basket, from the game scene's sound objects, louder for a harder knock.
#include <string>

#include "engine/math.h"
#include "engine/scene.h"

namespace ball_sounds {

// A knock slower than this (world units a second) is a ball rolling: no sound.
inline constexpr float kQuietestKnock = 1.0f;
// ...and this fast or faster is as loud as the sound goes.
inline constexpr float kLoudestKnock = 10.0f;

// The ball touched `other` going at `velocity`: the floor or the board bounces, the rim rings.
void Knock(engine::Scene& scene, const std::string& other, engine::Vec2 velocity);
// A basket went through the net.
void Swish(engine::Scene& scene);

}  // namespace ball_sounds
