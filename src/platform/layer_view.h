#pragma once
// A view of the platform's own in the engine's layer (a house ad, the achievements
// screen): a tree of sprites, labels and press areas under one root, placed in screen
// pixels from the top left. It goes with the view.
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Engine;
}

namespace platform {

struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;  // from the screen's top left, y down
};

class LayerView {
 public:
  // z: nearer views (smaller z) are drawn over farther ones and take presses first.
  LayerView(engine::Engine& engine, const std::string& name, float z);
  ~LayerView();
  LayerView(const LayerView&) = delete;
  LayerView& operator=(const LayerView&) = delete;

  engine::Object* root() const { return root_.get(); }
  engine::Engine& engine() const { return *engine_; }
  int width() const;  // the screen, in pixels
  int height() const;

  // A sprite stretched over the rectangle; layer orders it among the view's parts
  // (higher is drawn later, over the others).
  engine::Object* Image(const std::string& name, const std::string& sprite, PixelRect r, int layer = 0,
                        engine::Color tint = {1, 1, 1, 1});
  // A label whose lines are line_px high, anchored at (x, y) by `anchor`; wrap_px > 0
  // breaks its lines at that width.
  engine::Object* Label(const std::string& name, const std::string& text, float x, float y, float line_px,
                        engine::Anchor anchor = engine::Anchor::MiddleCenter, engine::Color color = {1, 1, 1, 1},
                        int layer = 1, float wrap_px = 0);
  // A press area over the rectangle: on_press runs when a press on it is released.
  // With a null callback it only takes presses from what lies under it.
  engine::Object* PressArea(const std::string& name, PixelRect r, std::function<void()> on_press, int layer = 2);
  // Moves a part to another rectangle (animation).
  void Place(engine::Object* part, PixelRect r);
  void Show(bool shown);
  bool shown() const { return shown_; }
  // A sprite's natural size in world units (its canvas / 100), {1, 1} when unknown.
  static engine::Vec2 SpriteSize(engine::Engine& engine, const std::string& sprite);
  // The part of that name in this view, or null.
  engine::Object* Part(const std::string& name) const;

 private:
  engine::Vec3 Centre(PixelRect r, int layer) const;

  engine::Engine* engine_;
  engine::ObjectRef root_;
  float z_;
  bool shown_ = true;
};

}  // namespace platform
