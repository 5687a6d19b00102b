/*
 * Keeps a tree of objects that store only local transforms; world values are worked out on each
 * call by walking up the parents, so a moved parent needs no update of its children. World setters
 * convert to local values and go through the local setters, which raise the transform version.
 * Parent and child links are plain pointers, while components and behaviours are owned by the
 * object. Renames and added behaviours are passed on to the scene.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/scene.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  float c = Cos(degrees * kDegToRad), s = Sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Object::Object(Scene& scene, ObjectId id, std::string name) : scene_(&scene), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

void Object::SetName(std::string name) {
  if (name == name_) return;
  // The old name is saved first because the scene's Rename needs it along with the object.
  std::string old = std::move(name_);
  name_ = std::move(name);
  if (!destroyed_) scene_->Rename(this, old);
}

void Object::SetParent(Object* parent) {
  // Never pass a descendant: the world getters recurse upward until they meet a null parent.
  if (parent == parent_ || parent == this) return;
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Touch();
}

Object* Object::FindChild(const std::string& name) const {
  for (Object* c : children_)
    if (!c->destroyed_ && c->name_ == name) return c;
  return nullptr;
}

// Scales, rotates, then moves, and hands the result to the parent. With scale 2, rotation 90 and
// position (5, 0), the point (1, 0) becomes (2, 0), (0, 2), then (5, 2).
Vec3 Object::TransformPoint(Vec3 p) const {
  Vec2 scaled{p.x * local_scale_.x, p.y * local_scale_.y};
  Vec2 r = Rotate(scaled, local_rotation_);
  Vec3 local{r.x + local_position_.x, r.y + local_position_.y, p.z * local_scale_.z + local_position_.z};
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vec3 Object::position() const { return parent_ ? parent_->TransformPoint(local_position_) : local_position_; }

void Object::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  // Invert the parent's transform.
  Vec3 origin = parent_->position();
  Vec3 s = parent_->lossyScale();
  Vec2 d = Rotate({world.x - origin.x, world.y - origin.y}, -parent_->rotation());
  // An axis the parent scales to 0 cannot be inverted, so its local coordinate becomes 0 instead
  // of infinity or NaN.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  SetLocalPosition({div(d.x, s.x), div(d.y, s.y), div(world.z - origin.z, s.z)});
}

Vec3 Object::lossyScale() const {
  if (!parent_) return local_scale_;
  Vec3 p = parent_->lossyScale();
  return {p.x * local_scale_.x, p.y * local_scale_.y, p.z * local_scale_.z};
}

// The sum is not wrapped: 350 under a parent at 20 gives 370.
float Object::rotation() const { return parent_ ? parent_->rotation() + local_rotation_ : local_rotation_; }

void Object::SetRotation(float world_degrees) {
  SetLocalRotation(parent_ ? world_degrees - parent_->rotation() : world_degrees);
}

Sprite& Object::AddSprite(std::string path) {
  // A second call keeps the existing sprite and replaces only its path.
  if (!sprite_) sprite_ = std::make_unique<Sprite>();
  sprite_->path = std::move(path);
  return *sprite_;
}

TextLabel& Object::AddText() {
  if (!text_) text_ = std::make_unique<TextLabel>();
  return *text_;
}

UiRect& Object::AddUiRect() {
  if (!ui_rect_) ui_rect_ = std::make_unique<UiRect>();
  return *ui_rect_;
}

Collider& Object::AddCollider(Collider c) {
  colliders_.push_back(std::move(c));
  // Valid only until the next collider is added, since the vector may move its elements.
  return colliders_.back();
}

RigidBody& Object::AddRigidBody() {
  if (!body_) body_ = std::make_unique<RigidBody>();
  return *body_;
}

AudioSource& Object::AddAudioSource() {
  audio_.push_back(std::make_unique<AudioSource>());
  return *audio_.back();
}

Behaviour* Object::AddBehaviour(std::unique_ptr<Behaviour> b) {
  if (!b) return nullptr;
  b->object_ = this;
  Behaviour* raw = b.get();
  behaviours_.push_back(std::move(b));
  // Called last, so the behaviour already has its object and its place in the list.
  scene_->AddBehaviourHooked(raw);
  return raw;
}

ObjectRef::ObjectRef(Object* o) {
  if (o) {
    scene_ = &o->scene();
    id_ = o->id();
  }
}

// Looks the id up at every call, so the scene itself must outlive the handle.
Object* ObjectRef::get() const { return scene_ ? scene_->FindById(id_) : nullptr; }

}  // namespace engine
