#pragma once
// A Box2D world of boxes and balls tumbling down a slope onto a floor, ten seconds of it:
// every step turns the bodies (sines and cosines) and their polygons' contacts depend on
// the turn. Its digest, FNV-1a over the bits of every body's position, angle and
// velocities after each second, is the same in every build: the desktop's test
// (maths_test.cpp) and the page's check (tools/web/maths_check.cpp) compare it with
// kTumblingDigest. (Debian's shared Box2D on the desktop's C library ended elsewhere.)
#include <box2d/box2d.h>

#include <cstdint>
#include <cstring>

namespace maths_cases {

constexpr uint64_t kTumblingDigest = 0x1844296916f574faull;

inline uint64_t TumblingDigest() {
  b2World world({0, -10});
  b2BodyDef ground_def;
  b2Body* ground = world.CreateBody(&ground_def);
  b2EdgeShape floor, slope;
  floor.SetTwoSided({-20, 0}, {20, 0});
  slope.SetTwoSided({-20, 12}, {0, 2});
  ground->CreateFixture(&floor, 0);
  ground->CreateFixture(&slope, 0);
  for (int i = 0; i < 16; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {-16.0f + 0.9f * i, 14.0f + 1.3f * i};
    def.angle = 0.37f * i;
    def.angularVelocity = 1.5f - 0.2f * i;
    b2Body* b = world.CreateBody(&def);
    b2PolygonShape box;
    b2CircleShape ball;
    ball.m_radius = 0.35f;
    box.SetAsBox(0.3f + 0.05f * (i % 4), 0.25f + 0.04f * (i % 3));
    b2FixtureDef fix;
    fix.shape = i % 5 == 4 ? static_cast<b2Shape*>(&ball) : &box;
    fix.density = 1.0f + 0.1f * i;
    fix.friction = 0.4f;
    fix.restitution = 0.3f;
    b->CreateFixture(&fix);
  }
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    for (int k = 0; k < 4; ++k) h = (h ^ ((b >> (8 * k)) & 0xff)) * 1099511628211ull;
  };
  for (int step = 1; step <= 500; ++step) {
    world.Step(0.02f, 8, 3);
    if (step % 50) continue;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
      mix(b->GetPosition().x), mix(b->GetPosition().y), mix(b->GetAngle());
      mix(b->GetLinearVelocity().x), mix(b->GetLinearVelocity().y), mix(b->GetAngularVelocity());
    }
  }
  return h;
}

}  // namespace maths_cases
