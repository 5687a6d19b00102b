#pragma once
// The scene's Box2D world. Objects with a rigid body or with colliders get a body: a
// dynamic or kinematic one for a rigid body, a static one for colliders alone. Before
// each step the bodies follow what the game changed (transform, scale, collider
// properties, kinematic flag, forces); after it the objects follow the bodies. Contacts
// are collected during the step and handed to the behaviours after it, since Box2D
// forbids changing the world inside its callbacks.
#include <memory>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Scene;

class Physics : public b2ContactListener {
 public:
  explicit Physics(Scene& scene);
  ~Physics() override;

  void SetGravity(Vec2 g);
  Vec2 gravity() const;
  // One step: bodies follow objects, Box2D steps, objects follow bodies.
  void Step(float dt);
  // The contact and trigger hooks of the contacts begun in the last step.
  void DispatchContacts();
  void Remove(Object& o);
  b2World& world() { return world_; }

 private:
  struct Tracked {
    b2Body* body = nullptr;
    Vec3 position;
    float rotation = 0;
    Vec3 scale;
    uint64_t version = ~0ull;
    bool kinematic = false;
    bool dynamic = false;
  };
  struct Contact {
    ObjectId a, b;
    bool trigger;
  };

  void BeginContact(b2Contact* contact) override;
  void SyncIn(Object& o);
  void RebuildFixtures(Object& o, Tracked& t);
  void SyncOut(Object& o, Tracked& t);

  Scene& scene_;
  b2World world_;
  std::unordered_map<ObjectId, Tracked> tracked_;
  std::vector<Contact> contacts_;
};

}  // namespace engine
