#pragma once
// The scene's Box2D world. Objects with a rigid body or with colliders get a body: a
// dynamic or kinematic one for a rigid body, a static one for colliders alone. Before
// each step the bodies follow what the game changed (transform, scale, collider
// properties, kinematic flag, forces); after it the objects follow the bodies. Contacts
// are collected during the step and handed to the behaviours after it, since Box2D
// forbids changing the world inside its callbacks.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Scene;

// Box2D takes a polygon of 3 to b2_maxPolygonVertices corners whose convex outline has
// at least 3 of them after it merges those closer than kWeldDistance, enclosing more than
// its smallest area. A file's polygon is held to more: every point a corner of a convex
// outline, none inside it, at another's place or within kWeldDistance of the line of its
// neighbours (which keeps its area some 25 times above Box2D's smallest). The reason a
// file's polygon is refused, or "" when it is taken.
inline constexpr float kWeldDistance = 0.5f * b2_linearSlop;
std::string PolygonProblem(const std::vector<Vec2>& corners);
// Whether Box2D takes the corners as they are at the object's scale (else the collider
// takes no part, as one scaled to nothing).
bool Box2DTakesPolygon(const std::vector<Vec2>& corners);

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
  // The body of an object met for the first time, where the object stands.
  void CreateBody(Object& o, Tracked& t, Vec3 pos, float rot, Vec3 scale);
  // A rigidbody's settings, and the force and torque the game added since the last step
  // (then cleared).
  void PushRigidBody(RigidBody& rb, const Tracked& t);
  void RebuildFixtures(Object& o, Tracked& t);
  void SyncOut(Object& o, Tracked& t);

  Scene& scene_;
  b2World world_;
  std::unordered_map<ObjectId, Tracked> tracked_;
  std::vector<Contact> contacts_;
};

}  // namespace engine
