/*
 * Plays the ball's sounds through one helper that obeys the audio switch; a knock's speed sets its
 * volume and the name of the object hit picks the sound.
 */
#include "game/ball_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/components.h"
#include "engine/object.h"
#include "state/exchange.h"

namespace ball_sounds {

namespace {

void Play(engine::Scene& scene, const char* name, float volume) {
  if (!Exchange::audio) return;
  if (engine::Object* o = scene.Find(name))
    if (engine::AudioSource* a = o->audio()) {
      a->volume = volume;
      a->Play();
    }
}

}  // namespace

void Knock(engine::Scene& scene, const std::string& other, engine::Vec2 velocity) {
  const float speed = engine::Hypot(velocity.x, velocity.y);
  if (speed < kQuietestKnock) return;
  // Volume rises in proportion to speed, held between 0.15 and the full 1 that kLoudestKnock
  // reaches.
  const float volume = std::clamp(speed / kLoudestKnock, 0.15f, 1.0f);
  if (other == "ground" || other == "border") Play(scene, "bounce_sound", volume);
  else if (other == "ring") Play(scene, "rim_sound", volume);
}

void Swish(engine::Scene& scene) { Play(scene, "swish_sound", 1); }

}  // namespace ball_sounds
