#pragma once
// A scene object: a name, a place in the hierarchy, a transform and its components.
// Objects belong to their scene, which creates and destroys them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/math.h"

namespace engine {

class Behaviour;
class Scene;

using ObjectId = uint64_t;

class Object {
 public:
  Object(Scene& scene, ObjectId id, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name);
  bool destroyed() const { return destroyed_; }

  // Hierarchy. Setting the parent keeps the local transform.
  Object* parent() const { return parent_; }
  void SetParent(Object* parent);
  const std::vector<Object*>& children() const { return children_; }
  // A direct child by name, or null.
  Object* FindChild(const std::string& name) const;

  // Transform: position, uniform-in-2D rotation (degrees about z) and scale.
  Vec3 localPosition() const { return local_position_; }
  void SetLocalPosition(Vec3 p) {
    local_position_ = p;
    Touch();
  }
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(Vec3 s) {
    local_scale_ = s;
    Touch();
  }
  float localRotation() const { return local_rotation_; }
  void SetLocalRotation(float degrees) {
    local_rotation_ = degrees;
    Touch();
  }
  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;  // world scale
  float rotation() const;   // world, degrees
  void SetRotation(float world_degrees);
  // World point of a point given in this object's local frame.
  Vec3 TransformPoint(Vec3 local) const;
  // Counts every change of this object's transform (not its parents').
  uint64_t transform_version() const { return transform_version_; }

  // Components.
  Sprite* sprite() { return sprite_.get(); }
  Sprite& AddSprite(std::string path = "");
  TextLabel* text() { return text_.get(); }
  TextLabel& AddText();
  UiRect* ui_rect() const { return ui_rect_.get(); }
  UiRect& AddUiRect();
  std::vector<Collider>& colliders() { return colliders_; }
  Collider& AddCollider(Collider c);
  RigidBody* rigidbody() { return body_.get(); }
  RigidBody& AddRigidBody();
  std::vector<std::unique_ptr<AudioSource>>& audio_sources() { return audio_; }
  AudioSource* audio() { return audio_.empty() ? nullptr : audio_.front().get(); }
  AudioSource& AddAudioSource();

  // Behaviours, in the order they were added.
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  template <class T>
  T* GetBehaviour() const {
    for (auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  // Adds a behaviour; when the object is already live its scene-created hook runs now.
  Behaviour* AddBehaviour(std::unique_ptr<Behaviour> b);
  template <class T>
  T* AddBehaviour() {
    return static_cast<T*>(AddBehaviour(std::make_unique<T>()));
  }

 private:
  friend class Scene;
  void Touch() { ++transform_version_; }

  Scene* scene_;
  ObjectId id_;
  std::string name_;
  bool destroyed_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Vec3 local_position_;
  Vec3 local_scale_{1, 1, 1};
  float local_rotation_ = 0;
  uint64_t transform_version_ = 0;
  std::unique_ptr<Sprite> sprite_;
  std::unique_ptr<TextLabel> text_;
  std::unique_ptr<UiRect> ui_rect_;
  std::vector<Collider> colliders_;
  std::unique_ptr<RigidBody> body_;
  std::vector<std::unique_ptr<AudioSource>> audio_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

// A handle that survives the object: get() is null once the object is gone.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Object* o);
  Object* get() const;
  explicit operator bool() const { return get() != nullptr; }
  Object* operator->() const { return get(); }

 private:
  Scene* scene_ = nullptr;
  ObjectId id_ = 0;
};

}  // namespace engine
