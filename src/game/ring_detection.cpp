#include "game/ring_detection.h"

#include "engine/object.h"
#include "menus/main_menu.h"

void RingDetection::OnCollisionEnter(engine::Object& other) { Main::ring = other.name(); }

ENGINE_BEHAVIOUR(RingDetection);
