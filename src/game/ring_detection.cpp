/*
 * Keeps the last colliding object's name for ScoreBasket's rim test.
 */
#include "game/ring_detection.h"

#include "engine/object.h"
#include "state/play_handoffs.h"

void RingDetection::OnCollisionEnter(engine::Object& other) { play::Main::ring = other.name(); }

ENGINE_BEHAVIOUR(RingDetection);
