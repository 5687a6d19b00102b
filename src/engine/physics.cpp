/*
 * Drives a Box2D world from the scene's objects and carries the results back. Step passes each
 * object with a rigid body or a non-UI collider through SyncIn, which creates or updates its body,
 * then steps the world and lets SyncOut write moved bodies back. tracked_ holds, by object id, the
 * body and the last transform both sides agreed on; comparing with it tells a move by the game
 * from one by Box2D. BeginContact only queues ids during the step, and DispatchContacts, called
 * after Step, runs the hooks.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace engine {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 1.0f / kRadToDeg;
// The farthest a collider reaches from its body (a half side, a radius, a corner) at its
// object's scale, in world units: past that Box2D's floats lose the contacts' precision.
constexpr float kLargestShape = 1e6f;

// Positive when o, a, b turn anticlockwise, 0 when they stand on one line. The casts make the sums
// run in double, where floats would round off the small values the outline tests compare.
double Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

double Distance(Vec2 a, Vec2 b) { return Hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y); }

// The corners of the convex outline, anticlockwise; a point that stands less than `off`
// outside the line of its neighbours (on it, or inside) is not one.
std::vector<Vec2> Outline(std::vector<Vec2> points, double off) {
  // Builds the hull as a monotone chain: with the points sorted by x, then y, the first pass lays
  // the lower side from left to right and the second, over the reversed list, the upper side back.
  // `points` must not be empty, since each pass ends with a pop.
  std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vec2> hull;
  auto turns = [&](Vec2 p) {
    Vec2 a = hull[hull.size() - 2], b = hull.back();
    // Cross is twice the area of triangle a, b, p, so dividing by the base a-p gives how far b
    // stands outside that line. For a (0,0), b (1,-0.5), p (2,0) it is 1 / 2 = 0.5. With a and p
    // at one place there is no line, and b is dropped.
    double base = Distance(a, p);
    return base > 0 && Cross(a, b, p) / base > off;
  };
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (Vec2 p : points) {
      while (hull.size() >= start + 2 && !turns(p)) hull.pop_back();
      hull.push_back(p);
    }
    // The last point of a pass opens the next one, or closes the ring, so it is taken off here to
    // stand in the hull once.
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  return hull;
}

// Shoelace sum: an anticlockwise outline gives a positive area. The unit square adds 0 + 1 + 1 + 0
// = 2, halved to 1.
double Area(const std::vector<Vec2>& outline) {
  double twice = 0;
  for (size_t i = 0; i < outline.size(); ++i) twice += Cross({0, 0}, outline[i], outline[(i + 1) % outline.size()]);
  return twice * 0.5;
}

bool Physical(Object& o) {
  if (o.rigidbody()) return true;
  for (auto& c : o.colliders())
    if (!c.ui) return true;
  return false;
}
}  // namespace

std::string PolygonProblem(const std::vector<Vec2>& corners) {
  const size_t n = corners.size();
  if (n < 3 || n > static_cast<size_t>(b2_maxPolygonVertices))
    return "a polygon has 3 to " + std::to_string(b2_maxPolygonVertices) + " corners";
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (Distance(corners[i], corners[j]) < kWeldDistance) return "two corners at one place";
  if (Outline(corners, kWeldDistance).size() != n)
    return "a polygon is convex, each point a corner of its outline (none inside it or on a side)";
  return "";
}

bool Box2DTakesPolygon(const std::vector<Vec2>& corners) {
  if (corners.size() < 3 || corners.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  std::vector<Vec2> kept;
  for (Vec2 c : corners) {
    // Written as a negated <= so that a NaN coordinate is refused too.
    if (!(std::fabs(c.x) <= kLargestShape && std::fabs(c.y) <= kLargestShape)) return false;
    if (std::none_of(kept.begin(), kept.end(), [&](Vec2 k) { return Distance(c, k) < kWeldDistance; }))
      kept.push_back(c);
  }
  if (kept.size() < 3) return false;
  std::vector<Vec2> outline = Outline(kept, 0);
  // Twice Box2D's smallest, for the difference of its float sums from these.
  return outline.size() >= 3 && Area(outline) > 2 * b2_epsilon;
}

Vec2 RigidBody::velocity() const {
  if (!body) return start_velocity;
  b2Vec2 v = body->GetLinearVelocity();
  return {v.x, v.y};
}
void RigidBody::SetVelocity(Vec2 v) {
  // Kept for an object without a body yet: CreateBody starts the body at this velocity, and
  // velocity() answers with it until then.
  start_velocity = v;
  if (body) body->SetLinearVelocity({v.x, v.y});
}
float RigidBody::angularVelocity() const { return body ? body->GetAngularVelocity() : start_angular_velocity; }
void RigidBody::SetAngularVelocity(float w) {
  start_angular_velocity = w;
  if (body) body->SetAngularVelocity(w);
}

Physics::Physics(Scene& scene) : scene_(scene), world_(b2Vec2(0, -9.81f)) { world_.SetContactListener(this); }

// world_ is destroyed after this destructor's body, so it is made to forget the listener while the
// listener is still whole.
Physics::~Physics() { world_.SetContactListener(nullptr); }

void Physics::SetGravity(Vec2 g) { world_.SetGravity({g.x, g.y}); }
Vec2 Physics::gravity() const {
  b2Vec2 g = world_.GetGravity();
  return {g.x, g.y};
}

void Physics::Remove(Object& o) {
  auto it = tracked_.find(o.id());
  if (it == tracked_.end()) return;
  if (it->second.body) world_.DestroyBody(it->second.body);
  if (o.rigidbody()) o.rigidbody()->body = nullptr;
  for (auto& c : o.colliders()) c.fixture = nullptr;
  tracked_.erase(it);
}

void Physics::RebuildFixtures(Object& o, Tracked& t) {
  b2Body* body = t.body;
  for (b2Fixture* f = body->GetFixtureList(); f;) {
    b2Fixture* next = f->GetNext();
    body->DestroyFixture(f);
    f = next;
  }
  Vec3 s = o.lossyScale();
  // Sizes take the scale's magnitude, offsets and points its sign: at an x scale of -2, a box 3
  // wide with offset 1 gets a half width of 3 and stands at -2.
  float sx = std::fabs(s.x), sy = std::fabs(s.y);
  auto& colliders = o.colliders();
  for (size_t i = 0; i < colliders.size(); ++i) {
    Collider& c = colliders[i];
    c.fixture = nullptr;
    c.dirty = false;
    if (c.ui || sx == 0 || sy == 0) continue;  // a collapsed object takes no part
    b2PolygonShape poly;
    b2CircleShape circle;
    b2Shape* shape = nullptr;
    Vec2 off{c.offset().x * s.x, c.offset().y * s.y};
    if (c.shape == ColliderShape::Box) {
      float hw = c.size.x * sx * 0.5f, hh = c.size.y * sy * 0.5f;
      // The mass of a moving body needs an area above Box2D's smallest; a box out of all
      // reach is left out.
      if (!(hw > 0 && hh > 0 && hw <= kLargestShape && hh <= kLargestShape)) continue;
      // Tested only for a dynamic body, so a static box may be thinner; SyncIn rebuilds when the
      // type changes, which tests it again.
      if (body->GetType() == b2_dynamicBody && !(4.0 * hw * hh > b2_epsilon)) continue;
      poly.SetAsBox(hw, hh, {off.x, off.y}, 0);
      shape = &poly;
    } else if (c.shape == ColliderShape::Circle) {
      circle.m_radius = c.radius * std::max(sx, sy);
      circle.m_p.Set(off.x, off.y);
      if (!(circle.m_radius > 0 && circle.m_radius <= kLargestShape)) continue;
      shape = &circle;
    } else {
      std::vector<Vec2> scaled;
      for (Vec2 p : c.points) scaled.push_back({p.x * s.x + off.x, p.y * s.y + off.y});
      // Also bounds the corner count, so pts below can't be overrun.
      if (!Box2DTakesPolygon(scaled)) continue;
      b2Vec2 pts[b2_maxPolygonVertices];
      for (size_t k = 0; k < scaled.size(); ++k) pts[k].Set(scaled[k].x, scaled[k].y);
      poly.Set(pts, static_cast<int>(scaled.size()));
      shape = &poly;
    }
    b2FixtureDef def;
    def.shape = shape;
    def.density = 1;
    def.isSensor = c.isTrigger();
    PhysicsMaterial m;
    if (!c.material().empty()) m = scene_.engine().resources().Material(c.material());
    def.friction = m.friction;
    def.restitution = m.bounciness;
    // The id rather than a pointer, so that a later lookup can find the object gone.
    def.userData.pointer = static_cast<uintptr_t>(o.id());
    c.fixture = body->CreateFixture(&def);
  }
  // Density 1 gives each shape a mass equal to its area; this replaces the total with the rigid
  // body's mass and keeps the centre. It must follow the loop, as adding a fixture makes Box2D
  // work out the mass anew. An area of 4 with a mass of 2 gives k = 0.5, halving the inertia about
  // the centre.
  if (RigidBody* rb = o.rigidbody(); rb && body->GetType() == b2_dynamicBody) {
    b2MassData md;
    body->GetMassData(&md);
    if (md.mass > 0 && rb->mass > 0) {
      float k = rb->mass / md.mass;
      // Box2D keeps the inertia about the body's origin; scale the part about the centre.
      float centre_term = md.mass * b2Dot(md.center, md.center);
      md.I = (md.I - centre_term) * k + rb->mass * b2Dot(md.center, md.center);
      md.mass = rb->mass;
      body->SetMassData(&md);
    }
  }
}

void Physics::SyncIn(Object& o) {
  Tracked& t = tracked_[o.id()];
  RigidBody* rb = o.rigidbody();
  Vec3 pos = o.position();
  float rot = o.rotation();
  Vec3 scale = o.lossyScale();
  // CreateBody records this transform and scale and clears the dirty flags, so the checks below
  // find nothing left to do for a new body.
  if (!t.body) CreateBody(o, t, pos, rot, scale);
  b2Body* body = t.body;
  if (rb && rb->type_dirty) {
    rb->type_dirty = false;
    b2BodyType type = rb->isKinematic() ? b2_kinematicBody : b2_dynamicBody;
    if (body->GetType() != type) {
      body->SetType(type);
      if (type == b2_kinematicBody) {
        // A kinematic body keeps moving at its velocity without any force, so the speed it had as
        // a dynamic one is taken away.
        body->SetLinearVelocity({0, 0});
        body->SetAngularVelocity(0);
      }
      RebuildFixtures(o, t);  // the mass follows the type
    }
    t.kinematic = rb->isKinematic();
    t.dynamic = type == b2_dynamicBody;
  }
  // The game moved or rescaled the object (or one of its parents) since the last step.
  if (!(pos == t.position) || rot != t.rotation) {
    body->SetTransform({pos.x, pos.y}, rot * kDegToRad);
    body->SetAwake(true);
    t.position = pos;
    t.rotation = rot;
  }
  bool rebuild = !(scale == t.scale);
  for (auto& c : o.colliders()) rebuild = rebuild || c.dirty;
  if (rebuild) {
    t.scale = scale;
    RebuildFixtures(o, t);
  }
  if (rb) PushRigidBody(*rb, t);
}

void Physics::CreateBody(Object& o, Tracked& t, Vec3 pos, float rot, Vec3 scale) {
  RigidBody* rb = o.rigidbody();
  b2BodyDef def;
  def.type = rb ? (rb->isKinematic() ? b2_kinematicBody : b2_dynamicBody) : b2_staticBody;
  def.position.Set(pos.x, pos.y);
  def.angle = rot * kDegToRad;
  if (rb) {
    def.linearVelocity.Set(rb->start_velocity.x, rb->start_velocity.y);
    def.angularVelocity = rb->start_angular_velocity;
    def.bullet = rb->bullet;
  }
  t.body = world_.CreateBody(&def);
  t.position = pos;
  t.rotation = rot;
  t.scale = scale;
  t.version = o.transform_version();
  t.kinematic = rb && rb->isKinematic();
  t.dynamic = def.type == b2_dynamicBody;
  if (rb) {
    rb->body = t.body;
    rb->type_dirty = false;
  }
  RebuildFixtures(o, t);
}

void Physics::PushRigidBody(RigidBody& rb, const Tracked& t) {
  b2Body* body = t.body;
  body->SetGravityScale(rb.gravity_scale);
  body->SetLinearDamping(rb.linear_damping);
  body->SetAngularDamping(rb.angular_damping);
  body->SetBullet(rb.bullet);
  if (t.dynamic) {
    // Zero is skipped because the call's `true` wakes a sleeping body. A force given to a
    // kinematic body is cleared below without effect, not saved for when it turns dynamic.
    if (rb.pending_force.x != 0 || rb.pending_force.y != 0)
      body->ApplyForceToCenter({rb.pending_force.x, rb.pending_force.y}, true);
    if (rb.pending_torque != 0) body->ApplyTorque(rb.pending_torque, true);
  }
  rb.pending_force = {};
  rb.pending_torque = 0;
}

void Physics::SyncOut(Object& o, Tracked& t) {
  if (!t.dynamic && !t.kinematic) return;
  b2Vec2 p = t.body->GetPosition();
  float angle = t.body->GetAngle() * kRadToDeg;
  Vec3 now = o.position();
  if (now.x == p.x && now.y == p.y && o.rotation() == angle) return;
  // Box2D has no depth, so z stays the object's own.
  o.SetPosition({p.x, p.y, now.z});
  o.SetRotation(angle);
  // Remember what we wrote, in the object's own float rounding.
  t.position = o.position();
  t.rotation = o.rotation();
}

void Physics::Step(float dt) {
  const auto& objects = scene_.objects();
  for (Object* o : objects)
    if (Physical(*o)) SyncIn(*o);
  // Contacts of an earlier step that were not dispatched are dropped here.
  contacts_.clear();
  world_.Step(dt, 8, 3);
  for (auto& [id, t] : tracked_)
    if (t.dynamic || t.kinematic)
      if (Object* o = scene_.FindById(id)) SyncOut(*o, t);
}

void Physics::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  // One entry for each pair of fixtures that begins to touch, so objects with several colliders
  // can be queued more than once for one meeting.
  contacts_.push_back({static_cast<ObjectId>(fa->GetUserData().pointer),
                       static_cast<ObjectId>(fb->GetUserData().pointer), fa->IsSensor() || fb->IsSensor()});
}

void Physics::DispatchContacts() {
  std::vector<Contact> contacts;
  // Taken out first: a hook that reaches back into Physics can't disturb the list being walked,
  // and a second call delivers nothing.
  contacts.swap(contacts_);
  for (const Contact& c : contacts) {
    // Either side may have been destroyed by an earlier hook of this dispatch.
    Object* a = scene_.FindById(c.a);
    Object* b = scene_.FindById(c.b);
    if (!a || !b) continue;
    auto deliver = [&](Object& self, Object& other) {
      // Indexed, with the size read anew each turn, because a hook may change the list.
      for (size_t i = 0; i < self.behaviours().size(); ++i) {
        Behaviour* h = self.behaviours()[i].get();
        if (!h->started || self.destroyed() || other.destroyed()) continue;
        if (c.trigger) h->OnTriggerEnter(other);
        else h->OnCollisionEnter(other);
      }
    };
    deliver(*a, *b);
    deliver(*b, *a);
  }
}

}  // namespace engine
