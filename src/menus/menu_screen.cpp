#include "menus/menu_screen.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/named_objects.h"
#include "engine/object.h"
#include "engine/scene.h"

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
  v.hor =
      v.vert * static_cast<float>(screen.engine().screen_width()) / static_cast<float>(screen.engine().screen_height());
  engine::Debug("vert: " + Number(v.vert) + "; hor: " + Number(v.hor));
  return v;
}

void FitBackdrop(const engine::Behaviour& screen) {
  const float k = Aspect(screen) - 0.12f;
  engine::SetLocalScale(screen.scene(), "background", {k, k, k});
}

void ShadeTheView(const engine::Behaviour& screen, const ViewSize& view) {
  engine::Object* shade = screen.scene().Find("menu_shade");
  if (!shade) return;
  const engine::Vec3 at = screen.scene().camera().position;
  shade->SetPosition({at.x, at.y, shade->position().z});
  shade->SetLocalScale(
      {(view.hor + 2 * kShadeBleed) / kShadeArtWidth, (view.vert + 2 * kShadeBleed) / kShadeArtHeight, 1});
}
