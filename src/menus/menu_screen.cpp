#include "menus/menu_screen.h"

#include <charconv>
#include <system_error>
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
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

// The shade's art in world units (56 x 43 pixels), and how far it reaches past the
// view's edges, so that no row or column of pixels at the rim is left unshaded.
constexpr float kShadeArtWidth = 0.56f, kShadeArtHeight = 0.43f;
constexpr float kShadeBleed = 0.1f;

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

void ShadeTheView(const engine::Behaviour& screen, const ViewSize& view) {
  engine::Object* shade = screen.scene().Find("menu_shade");
  if (!shade) return;
  const engine::Vec3 at = screen.scene().camera().position;
  shade->SetPosition({at.x, at.y, shade->position().z});
  shade->SetLocalScale({(view.hor + 2 * kShadeBleed) / kShadeArtWidth, (view.vert + 2 * kShadeBleed) / kShadeArtHeight, 1});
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
