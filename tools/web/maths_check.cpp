// The page's build against the table of the game's maths functions, the world of tumbling
// bodies and the bonus draws that the desktop's tests check (tests/engine/maths_cases.h,
// tumbling_world.h, tests/game/bonus_draw_digest.h): tools/web/test.sh runs it under node.
#include <cstdio>
#include <iterator>

#include "engine/maths_cases.h"
#include "engine/tumbling_world.h"
#include "game/bonus_draw_digest.h"

int main() {
  const auto wrong = maths_cases::Mismatches();
  for (const auto& line : wrong) std::printf("maths: %s\n", line.c_str());
  const size_t cases = std::size(maths_cases::kFloatCases) + std::size(maths_cases::kDoubleCases);
  std::printf("maths: %zu cases, %zu differ from the desktop's table\n", cases, wrong.size());
  const uint64_t digest = maths_cases::TumblingDigest();
  std::printf("maths: the tumbling world ends on %016llx (the desktop's %016llx)\n",
              static_cast<unsigned long long>(digest), static_cast<unsigned long long>(maths_cases::kTumblingDigest));
  const uint64_t draws = bonus_draw_digest::Digest();
  std::printf("maths: the bonus draws digest to %016llx (the desktop's %016llx)\n",
              static_cast<unsigned long long>(draws),
              static_cast<unsigned long long>(bonus_draw_digest::kBonusDrawDigest));
  return wrong.empty() && digest == maths_cases::kTumblingDigest && draws == bonus_draw_digest::kBonusDrawDigest ? 0
                                                                                                                 : 1;
}
