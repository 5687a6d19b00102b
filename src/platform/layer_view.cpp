/*
 * Builds flat views from engine objects hung under one root in the engine's layer. Rectangles come
 * in as pixels from the top left and are turned into world units with the camera and screen size
 * at the time of the call, so a part keeps its old fit after a resize until it is placed again or
 * the view is rebuilt. Images, labels and press areas share that conversion and a small step in
 * depth per layer. The root is held by a reference that may have gone empty, so it is tested
 * before use.
 */
#include "platform/layer_view.h"

#include <cstdlib>
#include <cstring>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace platform {

namespace {
// A press area's callback: the release of a press that began on it.
class LayerPress : public engine::Behaviour {
 public:
  std::function<void()> on_press;
  void OnPointerUp() override {
    if (on_press) {
      auto call = on_press;  // the callback may close the view, and this with it
      call();
    }
  }
};

// orthographicSize is half the height seen: a size of 5 on a 720 pixel screen gives 10 / 720,
// about 0.0139 units a pixel.
float UnitsPerPixel(engine::Engine& e) { return 2.0f * e.layer().camera().orthographicSize / e.screen_height(); }
}  // namespace

LayerView::LayerView(engine::Engine& engine, const std::string& name, float z) : engine_(&engine), z_(z) {
  root_ = engine.layer().CreateEmpty(name);
  root_->SetLocalPosition({0, 0, z});
}

LayerView::~LayerView() {
  if (engine::Object* r = root_.get()) engine_->layer().Destroy(r);
}

int LayerView::width() const { return engine_->screen_width(); }
int LayerView::height() const { return engine_->screen_height(); }

// The origin moves to the screen's middle and y turns upwards: on 1280 x 720, the rectangle {0, 0,
// 100, 100} has its centre at (-590, 310) pixels before scaling.
engine::Vec3 LayerView::Centre(PixelRect r, int layer) const {
  float u = UnitsPerPixel(*engine_);
  // Parts sit a little nearer with each layer, within their view's slice of depth.
  return {(r.x + r.w * 0.5f - width() * 0.5f) * u, (height() * 0.5f - r.y - r.h * 0.5f) * u, -0.001f * layer};
}

engine::Vec2 LayerView::SpriteSize(engine::Engine& engine, const std::string& sprite) {
  // The size an SVG declares, as the renderer reads it: pixels / 100.
  const auto* bytes = engine.resources().Bytes(sprite);
  if (!bytes) return {1, 1};
  std::string head(bytes->begin(), bytes->begin() + std::min<size_t>(bytes->size(), 2048));
  auto attr = [&](const char* key) {
    // The leading space keeps "width" from matching inside "stroke-width".
    std::string k = std::string(" ") + key + "=\"";
    size_t at = head.find(k, head.find("<svg"));
    return at == std::string::npos ? 0.0f : std::strtof(head.c_str() + at + k.size(), nullptr);
  };
  float w = attr("width"), h = attr("height");
  // Place divides by this size, so a missing or zero one must not get through.
  if (w <= 0 || h <= 0) return {1, 1};
  return {w / 100.0f, h / 100.0f};
}

engine::Object* LayerView::Image(const std::string& name, const std::string& sprite, PixelRect r, int layer,
                                 engine::Color tint) {
  engine::Object* o = engine_->layer().CreateEmpty(name, root_.get());
  o->AddSprite(sprite).SetColor(tint);
  // Set before Place, which takes the part's depth from it.
  o->sprite()->order = layer;
  Place(o, r);
  return o;
}

void LayerView::Place(engine::Object* o, PixelRect r) {
  if (!o) return;
  float u = UnitsPerPixel(*engine_);
  // A part without a sprite has no order to read and gets the depth of layer 2, PressArea's
  // default.
  engine::Vec3 c = Centre(r, o->sprite() ? o->sprite()->order : 2);
  o->SetLocalPosition(c);
  if (o->sprite()) {
    engine::Vec2 n = SpriteSize(*engine_, o->sprite()->path);
    // Scale is the wanted size over the natural one: a sprite 2.56 units wide stretched over 5.12
    // units gets 2.
    o->SetLocalScale({r.w * u / n.x, r.h * u / n.y, 1});
  } else if (!o->colliders().empty()) {
    o->SetLocalScale({r.w * u, r.h * u, 1});
  }
}

engine::Object* LayerView::Label(const std::string& name, const std::string& text, float x, float y, float line_px,
                                 engine::Anchor anchor, engine::Color color, int layer, float wrap_px) {
  engine::Object* o = engine_->layer().CreateEmpty(name, root_.get());
  engine::TextLabel& l = o->AddText();
  float u = UnitsPerPixel(*engine_);
  l.text = text;
  l.font_size = 40;
  // At 10 / 720 units a pixel, a 36 pixel line is 0.5 units and gives 0.125. The 40 is font_size,
  // so the two change together.
  l.character_size = line_px * u * 10.0f / 40.0f;
  l.anchor = anchor;
  l.color = color;
  l.order = layer;
  l.wrap_width = wrap_px * u;
  l.alignment =
      anchor == engine::Anchor::MiddleLeft || anchor == engine::Anchor::UpperLeft || anchor == engine::Anchor::LowerLeft
          ? engine::TextAlign::Left
          : engine::TextAlign::Center;
  o->SetLocalPosition({(x - width() * 0.5f) * u, (height() * 0.5f - y) * u, -0.001f * layer});
  return o;
}

engine::Object* LayerView::PressArea(const std::string& name, PixelRect r, std::function<void()> on_press, int layer) {
  engine::Object* o = engine_->layer().CreateEmpty(name, root_.get());
  engine::Collider c;
  // A unit collider, so the object's scale alone sets its size, here and in Place.
  c.size = {1, 1};
  c.ui = true;
  o->AddCollider(c);
  auto* press = o->AddBehaviour<LayerPress>();
  press->on_press = std::move(on_press);
  o->SetLocalPosition(Centre(r, layer));
  float u = UnitsPerPixel(*engine_);
  o->SetLocalScale({r.w * u, r.h * u, 1});
  return o;
}

void LayerView::Show(bool shown) {
  shown_ = shown;
  // Hiding scales the root to nothing; the parts stay and come back as they were.
  if (engine::Object* r = root_.get()) r->SetLocalScale(shown ? engine::Vec3{1, 1, 1} : engine::Vec3{0, 0, 0});
}

engine::Object* LayerView::Part(const std::string& name) const {
  engine::Object* r = root_.get();
  if (!r) return nullptr;
  // A search with a stack: children are taken from the end, so among siblings of one name the last
  // is found.
  std::vector<engine::Object*> todo{r};
  while (!todo.empty()) {
    engine::Object* o = todo.back();
    todo.pop_back();
    if (o->name() == name && o != r) return o;
    for (engine::Object* c : o->children()) todo.push_back(c);
  }
  return nullptr;
}

}  // namespace platform
