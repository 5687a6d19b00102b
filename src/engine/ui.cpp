#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"

namespace engine {

namespace {

// The height a text needs at the given wrap width, in its object's units. The renderer
// measures at the size the text is drawn; without one (headless runs that draw nothing)
// an estimate from the letter count stands in.
float TextHeight(Object& o, UiRect& r) {
  TextLabel& l = *o.text();
  const float line = l.font_size * l.character_size * 0.1f;
  Renderer* renderer = o.scene().engine().renderer();
  std::string key = l.text + '\x1f' + std::to_string(l.wrap_width) + '\x1f' + std::to_string(line) + '\x1f' +
                    std::to_string(o.lossyScale().y) + (renderer ? "" : "~");
  if (key == r.measured_for) return r.measured_height;
  float h = 0;
  if (renderer) {
    h = renderer->LabelSize(o).y;
  } else if (!l.text.empty()) {
    int lines = 1;
    float run = 0;
    for (char c : l.text) {
      if (c == '\n') {
        ++lines;
        run = 0;
      } else if ((c & 0xC0) != 0x80 && (run += line * 0.5f) > l.wrap_width && l.wrap_width > 0) {
        ++lines;
        run = line * 0.5f;
      }
    }
    h = lines * line * 1.25f;
  }
  r.measured_for = key;
  r.measured_height = h;
  return h;
}

}  // namespace

void LayOutUi(Object& o, Vec2 parent_size) {
  UiRect* r = o.ui_rect();
  if (!r) return;
  r->size = r->stretch ? parent_size + r->sizeDelta : r->sizeDelta;
  if (r->fit_text && o.text()) {
    o.text()->wrap_width = std::max(1.0f, r->size.x);
    r->size.y = std::max(r->size.y, TextHeight(o, *r));
  }
  if (r->spacing < 0) {
    for (Object* c : o.children()) LayOutUi(*c, r->size);
    return;
  }
  const Vec2 inner{r->size.x - 2 * r->padding.x, 0};
  float y = -r->padding.y;
  bool any = false;
  for (Object* c : o.children()) {
    if (!c->ui_rect()) continue;
    LayOutUi(*c, inner);
    Vec3 at = c->localPosition();
    c->SetLocalPosition({r->padding.x + c->ui_rect()->indent, y, at.z});
    y -= c->ui_rect()->size.y + r->spacing;
    any = true;
  }
  if (any) y += r->spacing;
  // A stack is as high as its children, however high the rectangle it stretches over.
  r->size.y = std::max(r->stretch ? 0.0f : r->sizeDelta.y, -y + r->padding.y);
}

Object* ScrollRect::viewport() const {
  for (Object* c : object().children())
    if (c->ui_rect() && c->ui_rect()->mask) return c;
  return nullptr;
}

Object* ScrollRect::content() const {
  Object* v = viewport();
  return v && !v->children().empty() ? v->children().front() : nullptr;
}

float ScrollRect::max_offset() const {
  Object* v = viewport();
  Object* c = content();
  if (!v || !c || !c->ui_rect()) return 0;
  return std::max(0.0f, c->ui_rect()->size.y - v->ui_rect()->size.y);
}

void ScrollRect::ScrollTo(float offset) {
  offset_ = std::clamp(offset, 0.0f, max_offset());
  if (Object* c = content()) {
    Vec3 at = c->localPosition();
    c->SetLocalPosition({at.x, offset_, at.z});
  }
}

void ScrollRect::Refresh() {
  LayOutUi(object());
  // The press area is the viewport.
  Object* v = viewport();
  if (v) {
    Vec2 size = v->ui_rect()->size;
    Vec3 at = v->localPosition();
    if (object().colliders().empty()) {
      Collider area;
      area.ui = true;
      object().AddCollider(area);
    }
    Collider& area = object().colliders().front();
    area.size = size;
    area.SetOffset({at.x + size.x * 0.5f, at.y - size.y * 0.5f});
  }
  // Texts may have changed (another language): the ends move with them.
  ScrollTo(offset_);
  PlaceScrollbar();
}

void ScrollRect::PlaceScrollbar() {
  Object* bar = object().FindChild(scrollbar);
  Object* v = viewport();
  Object* c = content();
  if (!bar || !v || !c || !c->ui_rect() || !bar->sprite()) return;
  const Vec2 view = v->ui_rect()->size;
  const float whole = c->ui_rect()->size.y, most = max_offset();
  if (most <= 0 || whole <= 0) {
    bar->SetLocalScale({0, 0, 0});
    return;
  }
  // Its length is the share of the content in view; it runs down the right edge, as
  // wide as its art is, in the panel's units. (Only a drawing engine knows the art.)
  Renderer* renderer = engine().renderer();
  const Vec2 art = renderer ? renderer->SpriteSize(bar->sprite()->path) : Vec2{0, 0};
  if (art.x <= 0 || art.y <= 0) return;
  const float width = view.x * 0.012f;
  const float length = std::max(view.y * 0.08f, view.y * view.y / whole);
  const float top = -(offset_ / most) * (view.y - length);
  const Vec3 at = bar->localPosition();
  bar->SetLocalScale({width / art.x, length / art.y, 1});
  bar->SetLocalPosition(
      {v->localPosition().x + view.x - width * 1.6f, v->localPosition().y + top - length * 0.5f, at.z});
}

void ScrollRect::Start() { Refresh(); }

float ScrollRect::PointerY() const {
  Vec2 p = engine().input().pointerPosition();
  Vec3 w = scene().camera().ScreenToWorldPoint({p.x, p.y, 0});
  float sy = object().lossyScale().y;
  return sy != 0 ? (w.y - object().position().y) / sy : 0;
}

void ScrollRect::Update() {
  Refresh();
  float notches = engine().input().wheelDelta();
  if (notches == 0 || object().colliders().empty()) return;
  // The wheel scrolls the panel under the pointer only.
  Vec2 p = engine().input().pointerPosition();
  if (engine().ObjectAt(p) != &object()) return;
  // Away from the user shows what is above.
  ScrollTo(offset_ - notches * wheel_step);
}

void ScrollRect::OnPointerDown() {
  dragging_ = true;
  drag_from_ = PointerY();
}

void ScrollRect::OnPointerDrag() {
  if (!dragging_) return;
  // The content follows the finger.
  float y = PointerY();
  ScrollTo(offset_ + (y - drag_from_));
  drag_from_ = y;
}

void ScrollRect::OnPointerUp() {
  OnPointerDrag();
  dragging_ = false;
}

void RegisterEngineBehaviours() {
  if (!BehaviourRegistry::Has("ScrollRect"))
    BehaviourRegistry::Register("ScrollRect", [] { return std::make_unique<ScrollRect>(); });
}

}  // namespace engine
