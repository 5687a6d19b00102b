#pragma once
// Bonus draws over many seeds, shot weights and life levels, digested (FNV-1a over each
// draw's val and roll). The same in every build: the desktop's test (bonus_draw_test.cpp)
// and the page's check (tools/web/maths_check.cpp) compare it with kBonusDrawDigest, the
// digest of the desktop's draws as its standard library made them.
#include <array>
#include <cstdint>

#include "game/bonus_draw.h"

namespace bonus_draw_digest {

constexpr uint64_t kBonusDrawDigest = 0xfc5ab16a2c98e47full;

inline uint64_t Digest() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](int v) {
    for (int k = 0; k < 4; ++k) h = (h ^ ((static_cast<uint32_t>(v) >> (8 * k)) & 0xff)) * 1099511628211ull;
  };
  const std::array<int, 5> freqs[] = {{2, 1, 3, 1, 1}, {0, 0, 2, 0, 0}, {5, 4, 3, 9, 0}};
  for (const auto& freq : freqs) {
    for (int life : {0, 37, 100}) {
      for (uint32_t s = 1; s <= 3000; ++s) {
        const bonus_draw::Result r = bonus_draw::Draw(freq, life, s * 2654435761u);
        mix(r.val);
        mix(r.roll ? *r.roll : -1);
      }
    }
  }
  return h;
}

}  // namespace bonus_draw_digest
