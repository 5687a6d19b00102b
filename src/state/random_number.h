#pragma once
// The game's random numbers. Every draw makes a new generator seeded with the
// millisecond tick count, so two draws within the same millisecond give the same
// fraction: a new ball's x and y then come from one fraction, and the ball starts on a
// straight segment of the court.
#include <cstdint>

// minimum + (maximum - minimum) x the first uniform value in [0, 1) of a generator
// seeded with `tick`, computed in double precision and returned as a float.
float RandomNumberFromTick(int32_t tick, double minimum, double maximum);

// The same, seeded with the tick count of the running application's clock.
float RandomNumberNow(double minimum, double maximum);
