#pragma once
// User-interface elements: rectangles (UiRect, in components.h) laid out from a root
// down, and the scrolling panel that shows a tall column of them through a viewport.
//
// A scrolling panel is an object with a UiRect and the ScrollRect behaviour; its first
// child with a masking UiRect is the viewport, and the viewport's first child the
// content, which usually stacks its elements (UiRect::spacing >= 0):
//
//   panel (ScrollRect, ui size_delta [1300, 700])
//     Viewport (ui stretch, mask)
//       Content (ui stretch, spacing 24, padding [30, 30])
//         title (text, ui stretch fit_text) ...
//     Scrollbar (sprite)   optional: the marker of where the view is, at the right edge
//
// The content moves up as the panel scrolls; drag and the mouse wheel scroll it, never
// past its ends, and not at all while it fits in the viewport.
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

class Object;

// Sizes root's tree of rectangles: the root keeps its own size (sizeDelta, or
// parent_size + sizeDelta when it stretches); stacks place their children.
void LayOutUi(Object& root, Vec2 parent_size = {0, 0});

class ScrollRect : public Behaviour {
 public:
  float wheel_step = 80;                // how far a notch of the wheel scrolls, in the panel's units
  std::string scrollbar = "Scrollbar";  // the child that marks the position, if any

  void Start() override;
  void Update() override;
  void OnPointerDown() override;
  void OnPointerDrag() override;
  void OnPointerUp() override;

  // How far the content has moved up, from 0 (its top shows) to max_offset() (its end).
  float offset() const { return offset_; }
  float max_offset() const;
  void ScrollTo(float offset);
  Object* viewport() const;
  Object* content() const;

 private:
  void Refresh();
  void PlaceScrollbar();
  float PointerY() const;  // the pointer's height in the panel's units

  float offset_ = 0;
  bool dragging_ = false;
  float drag_from_ = 0;
};

// Registers the engine's own behaviours (ScrollRect) by name; the engine does it when it
// is made.
void RegisterEngineBehaviours();

}  // namespace engine
