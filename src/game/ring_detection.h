#pragma once
// The rim: it remembers the last object that touched it, so a basket can tell a clean
// shot from one off the rim.
#include "engine/behaviour.h"

class RingDetection : public engine::Behaviour {
 public:
  void OnCollisionEnter(engine::Object& other) override;
};
