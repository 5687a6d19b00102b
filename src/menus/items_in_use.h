#pragma once
// The pictures of what the player has in use, on every screen that shows them (the menus,
// the shops and the game): the field as the sprite of "background", the backboard and its
// hoop as the children "border" and "ring" of "border_background".
namespace engine {
class Scene;
}  // namespace engine

void ShowFieldInUse(engine::Scene& scene);
void ShowBackboardInUse(engine::Scene& scene);
