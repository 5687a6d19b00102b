// The game's maths functions give the same bits in every build: the table the page's
// build is checked against too (maths_cases.h), Box2D turning its bodies with them, and a
// world of tumbling bodies ending on the page's bits (tumbling_world.h).
#include <box2d/box2d.h>
#include <gmock/gmock.h>

#include "maths_cases.h"
#include "tumbling_world.h"

namespace {

TEST(MathsTest, EveryFunctionGivesTheTablesBitsOrdinaryAndAtTheEdges) {
  EXPECT_THAT(maths_cases::Mismatches(), testing::IsEmpty());
}

TEST(MathsTest, Box2DTurnsBodiesWithTheGamesSineAndCosine) {
  // Angles where a C library's own sine (0.095) or cosine (0.796) rounds the other way.
  b2World world({0, 0});
  for (float angle : {0.0950000063f, 0.796000063f, -2.5f}) {
    b2BodyDef def;
    def.angle = angle;
    const b2Rot q = world.CreateBody(&def)->GetTransform().q;
    EXPECT_EQ(maths_cases::Bits(q.s), maths_cases::Bits(engine::Sin(angle))) << angle;
    EXPECT_EQ(maths_cases::Bits(q.c), maths_cases::Bits(engine::Cos(angle))) << angle;
  }
}

TEST(MathsTest, AWorldOfTumblingBodiesEndsOnTheSameBitsAsInThePage) {
  EXPECT_EQ(maths_cases::TumblingDigest(), maths_cases::kTumblingDigest);
}

}  // namespace
