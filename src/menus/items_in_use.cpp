/*
 * Builds each texture path from the item number in Exchange, so field 2 shows
 * "texture/playfield2", and sets it on the named object's sprite. Objects or sprites the scene
 * lacks are skipped, so a screen may leave some out.
 */
#include "menus/items_in_use.h"

#include <string>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "state/exchange.h"

namespace {

void SetSprite(engine::Object* object, const std::string& path) {
  if (object && object->sprite()) object->sprite()->SetPath(path);
}

}  // namespace

void ShowFieldInUse(engine::Scene& scene) {
  SetSprite(scene.Find("background"), "texture/playfield" + std::to_string(Exchange::current_playfield));
}

void ShowBackboardInUse(engine::Scene& scene) {
  engine::Object* hoop = scene.Find("border_background");
  if (!hoop) return;
  const std::string n = std::to_string(Exchange::current_border);
  SetSprite(hoop->FindChild("border"), "texture/border" + n);
  SetSprite(hoop->FindChild("ring"), "texture/canestro" + n);
}
