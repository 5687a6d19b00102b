/*
 * Maps a tick count to a float between two bounds: the tick seeds a fresh Mersenne Twister, whose
 * first draw alone sets the fraction.
 */
#include "state/random_number.h"

#include <random>

#include "engine/services.h"

float RandomNumberFromTick(int32_t tick, double minimum, double maximum) {
  std::mt19937 generator(static_cast<uint32_t>(tick));
  double uniform = generator() / 4294967296.0;  // [0, 1): a 32-bit draw over 2^32
  return static_cast<float>(minimum + (maximum - minimum) * uniform);
}

float RandomNumberNow(double minimum, double maximum) {
  return RandomNumberFromTick(engine::services().clock().TickCount(), minimum, maximum);
}
