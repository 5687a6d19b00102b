#include "game/bonus_draw.h"

#include <random>

namespace bonus_draw {

int Threshold(int indicators) { return 33 + 37 * (indicators / 3); }

Weights Weigh(const std::array<int, 5>& f) {
  Weights w;
  w.tot = 2 * f[0] + 3 * f[1] + 5 * f[2] + 7 * f[3] + 4 * f[4];
  if (f[4] == 0) {
    // A run without misses: the margin is 15 percent on top of the baskets.
    w.margin = static_cast<int>(static_cast<float>(w.tot) * 15.0f / 100.0f);
    w.new_tot = w.tot + w.margin;
  } else {
    // With misses, their weight is the margin: the more misses, the likelier nothing.
    w.margin = 4 * f[4];
    w.new_tot = w.tot;
  }
  return w;
}

int LifeSlice(int freq_life_percent) {
  return static_cast<int>(static_cast<float>(freq_life_percent) / 100.0f * 150.0f);
}

// Which bonus a draw grants. The second roll r runs over [0, 800 + slice): four equal
// parts of 200 for double points, triple points, the wall and the ghost ball, then the
// extra life's slice, which is the only part that grows with an upgrade (7 at level 0,
// 150 at level 5). So every bonus can come at every level, the four timed ones stay
// equally likely among themselves, and each life upgrade makes the extra life likelier
// (from about 1 in 115 draws to about 1 in 6), which keeps the life, the strongest
// bonus, rare until the player pays for it.
int CodeOfRoll(int r) {
  if (r < 200) return kDoublePoints;
  if (r < 400) return kTriplePoints;
  if (r < 600) return kWall;
  if (r < 800) return kGhost;
  return kExtraLife;
}

namespace {
// An integer in [0, bound) from the generator; 0 for an empty range. Lemire's
// multiply-and-reject, written out: the standard library's uniform_int_distribution draws
// other numbers from the same generator on the desktop and in the page (its algorithm is
// the library's own), and a replay must draw alike in both. These are the desktop's.
int Next(std::mt19937& gen, int bound) {
  if (bound <= 1) return 0;
  const uint32_t range = static_cast<uint32_t>(bound);
  uint64_t product = uint64_t{static_cast<uint32_t>(gen())} * range;
  if (static_cast<uint32_t>(product) < range) {
    const uint32_t threshold = (0u - range) % range;
    while (static_cast<uint32_t>(product) < threshold) product = uint64_t{static_cast<uint32_t>(gen())} * range;
  }
  return static_cast<int>(product >> 32);
}
}  // namespace

Result Draw(const std::array<int, 5>& freq, int freq_life_percent, uint32_t seed) {
  Result r;
  r.weights = Weigh(freq);
  std::mt19937 gen(seed);
  r.val = Next(gen, r.weights.new_tot);
  if (r.val < r.weights.new_tot - r.weights.margin) {
    r.roll = Next(gen, 800 + LifeSlice(freq_life_percent));
    r.code = CodeOfRoll(*r.roll);
  }
  return r;
}

}  // namespace bonus_draw
