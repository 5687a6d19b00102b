#pragma once
// The screens find their objects by name at every use; these set a found object's text,
// local scale or world position, and pass over a name the scene lacks.
#include <string>

#include "engine/object.h"
#include "engine/scene.h"

inline void SetTextOf(engine::Scene& scene, const std::string& name, const std::string& text) {
  if (engine::Object* o = scene.Find(name))
    if (o->text()) o->text()->text = text;
}

inline void SetScaleOf(engine::Scene& scene, const std::string& name, engine::Vec3 scale) {
  if (engine::Object* o = scene.Find(name)) o->SetLocalScale(scale);
}

inline void SetPositionOf(engine::Scene& scene, const std::string& name, engine::Vec3 world) {
  if (engine::Object* o = scene.Find(name)) o->SetPosition(world);
}
