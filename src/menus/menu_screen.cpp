#include "menus/menu_screen.h"

#include <sstream>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "state/exchange.h"

namespace {

// Floats as the log writes them: the shortest form that reads back the same.
std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

float Aspect(const engine::Behaviour& screen) {
  return static_cast<float>(screen.engine().screen_width()) / static_cast<float>(screen.engine().screen_height());
}

}  // namespace

ViewSize MeasureView(const engine::Behaviour& screen) {
  ViewSize v;
  v.vert = 2 * screen.scene().camera().orthographicSize;
  v.hor = v.vert * static_cast<float>(screen.engine().screen_width()) / static_cast<float>(screen.engine().screen_height());
  engine::Debug("vert: " + Number(v.vert) + "; hor: " + Number(v.hor));
  return v;
}

void ShowFieldInUse(const engine::Behaviour& screen) {
  engine::Object* bg = screen.scene().Find("background");
  if (!bg) return;
  const float k = Aspect(screen) - 0.12f;
  bg->SetLocalScale({k, k, k});
  if (bg->sprite()) bg->sprite()->SetPath("texture/playfield" + std::to_string(Exchange::current_playfield));
}

void ShowBoardInUse(const engine::Behaviour& screen, bool move_high_ring) {
  engine::Object* frame = screen.scene().Find("border_background");
  engine::Object* board = frame ? frame->FindChild("border") : nullptr;
  if (!board) return;
  const std::string n = std::to_string(Exchange::current_border);
  if (board->sprite()) board->sprite()->SetPath("texture/border" + n);
  engine::Object* ring = board->FindChild("ring");
  if (!ring) return;
  if (ring->sprite()) ring->sprite()->SetPath("texture/canestro" + n);
  if (move_high_ring && Exchange::current_border == 3) ring->SetLocalPosition({0.509f, 0.21f, -0.01f});
}
