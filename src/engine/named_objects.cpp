/*
 * Each call looks its object up afresh in the given scene and keeps no pointer afterwards, so
 * callers need not track when objects come and go. A failed lookup ends the call without a report.
 */
#include "engine/named_objects.h"

#include "engine/components.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

void SetText(Scene& scene, const std::string& name, const std::string& text) {
  Object* o = scene.Find(name);
  if (!o || !o->text()) return;
  o->text()->text = text;
  // Only a direct child counts as the shadow; text written straight to the label would leave the
  // shadow's old.
  if (Object* shadow = o->FindChild("shadow"))
    if (shadow->text()) shadow->text()->text = text;
}

std::string TextOf(Scene& scene, const std::string& name) {
  Object* o = scene.Find(name);
  return o && o->text() ? o->text()->text : std::string();
}

void SetLocalScale(Scene& scene, const std::string& name, Vec3 scale) {
  if (Object* o = scene.Find(name)) o->SetLocalScale(scale);
}

void SetLocalPosition(Scene& scene, const std::string& name, Vec3 local) {
  if (Object* o = scene.Find(name)) o->SetLocalPosition(local);
}

void SetPosition(Scene& scene, const std::string& name, Vec3 world) {
  if (Object* o = scene.Find(name)) o->SetPosition(world);
}

}  // namespace engine
