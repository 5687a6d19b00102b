/*
 * Finds scene objects by name and changes their sprite or plays their sound, doing nothing when
 * the object or component is missing, and looks up texts by index.
 */
#include "shops/scene_text.h"

#include "engine/components.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "state/exchange.h"

namespace shop_scene {

void SetSprite(engine::Object* object, const std::string& path) {
  if (object && object->sprite()) object->sprite()->SetPath(path);
}

void SetColor32(engine::Scene& scene, const std::string& name, engine::Color32 colour) {
  if (engine::Object* o = scene.Find(name))
    if (o->sprite()) o->sprite()->SetColor32(colour);
}

void PlaySound(engine::Scene& scene, const std::string& name) {
  if (!Exchange::audio) return;
  if (engine::Object* o = scene.Find(name))
    if (o->audio()) o->audio()->Play();
}

const std::string& Tr(int index) {
  // Static, because the function returns a reference that must stay valid after the call; a
  // negative index gets this empty text too.
  static const std::string kNone;
  const Exchange::Texts& t = *Exchange::language;
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : kNone;
}

}  // namespace shop_scene
