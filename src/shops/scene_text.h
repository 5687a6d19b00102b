#pragma once
// Small lookups the shops make at every use: objects are found by name each time.
#include <string>

#include "engine/math.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace shop_scene {

void SetSprite(engine::Object* object, const std::string& path);
void SetColor32(engine::Scene& scene, const std::string& name, engine::Color32 colour);
// Plays the first audio source of the object when the sound is on.
void PlaySound(engine::Scene& scene, const std::string& name);
// The text of entry `index` of the active text table ("" past its end).
const std::string& Tr(int index);

}  // namespace shop_scene
