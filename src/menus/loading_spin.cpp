/*
 * Turns by elapsed time, so a 0.1 s frame adds -30 degrees.
 */
#include "menus/loading_spin.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/services.h"

ENGINE_BEHAVIOUR(LoadingSpin);

void LoadingSpin::Update() {
  const engine::Vec3 s = object().lossyScale();
  // The lossy scale is zero under a zero-scaled parent too.
  if (s.x == 0 || s.y == 0) return;
  const float dt = static_cast<float>(engine::services().clock().DeltaTime());
  object().SetLocalRotation(std::fmod(object().localRotation() + kDegreesPerSecond * dt, 360.0f));
}
