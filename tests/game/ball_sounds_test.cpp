// The ball is heard: a bounce on the floor, the rim's ring, the net's swish of a basket,
// louder for a harder knock, and nothing with the sound off.
#include "lives_fixture.h"

namespace {

using game_test::kCleanTwo;
using game_test::kShort;

// Neither of the two shared shots touches the rim, so this one supplies the ring.
const game_test::Shot kOffTheRim{"two off the board and the rim", {0, 0.5f}, {2.6f, -2.5f}};

class BallSoundsTest : public game_test::LivesTest {
 protected:
  void SetUp() override {
    LivesTest::SetUp();
    Start();
    Step(2);
  }
  struct Heard {
    int bounce, rim, swish;
    bool operator==(const Heard&) const = default;
  };
  // These are running totals, so the tests compare a reading before with one after.
  Heard Sounds() { return {Plays("bounce_sound"), Plays("rim_sound"), Plays("swish_sound")}; }
};

TEST_F(BallSoundsTest, EachThrowSoundsAsItFlies) {
  struct Case {
    const game_test::Shot& shot;
    bool bounce, rim, swish;
  };
  const Case cases[] = {{kCleanTwo, true, false, true}, {kOffTheRim, true, true, true}, {kShort, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot.what);
    const Heard before = Sounds();
    ThrowShot(c.shot);
    const Heard after = Sounds();
    // Bounces and rim knocks may repeat within one throw, so any increase will do; a basket
    // swishes exactly once.
    EXPECT_EQ(after.bounce > before.bounce, c.bounce);
    EXPECT_EQ(after.rim > before.rim, c.rim);
    EXPECT_EQ(after.swish - before.swish, c.swish ? 1 : 0);
  }
}

TEST_F(BallSoundsTest, AHardKnockIsLouderAndARollingBallIsQuietAndNothingIsHeardWithTheSoundOff) {
  engine::Object* ball = Ball();
  engine::Object* ground = Find("ground");
  BallScript* script = Script(ball);
  struct Case {
    float speed;
    int plays;
    float volume;
  };
  // Volume is a tenth of the speed, capped at 1: speed 2 gives 0.2, while 30 gives 1. At 0.5
  // nothing plays, so that row's volume is never compared.
  const Case cases[] = {{0.5f, 0, 0}, {2, 1, 0.2f}, {5, 1, 0.5f}, {30, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    const int before = Plays("bounce_sound");
    ball->rigidbody()->SetVelocity({0, -c.speed});
    // Calling the handler directly keeps the speed exactly as set, with no physics step in between
    // to change it.
    script->OnCollisionEnter(*ground);
    EXPECT_EQ(Plays("bounce_sound") - before, c.plays);
    if (c.plays) {
      EXPECT_FLOAT_EQ(Find("bounce_sound")->audio()->volume, c.volume);
    }
  }
  Exchange::audio = false;
  const Heard before = Sounds();
  // The same throw gave a bounce and a swish in the test above, so unchanged counts show the
  // switch at work.
  ThrowShot(kCleanTwo);
  EXPECT_EQ(Sounds(), before);
}

}  // namespace
