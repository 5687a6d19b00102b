// The page's build against the table of the game's maths functions and the world of
// tumbling bodies that the desktop's tests check (tests/engine/maths_cases.h,
// tumbling_world.h): tools/web/test.sh runs it under node.
#include <cstdio>
#include <iterator>

#include "engine/maths_cases.h"
#include "engine/tumbling_world.h"

int main() {
  const auto wrong = maths_cases::Mismatches();
  for (const auto& line : wrong) std::printf("maths: %s\n", line.c_str());
  const size_t cases = std::size(maths_cases::kFloatCases) + std::size(maths_cases::kDoubleCases);
  std::printf("maths: %zu cases, %zu differ from the desktop's table\n", cases, wrong.size());
  const uint64_t digest = maths_cases::TumblingDigest();
  std::printf("maths: the tumbling world ends on %016llx (the desktop's %016llx)\n",
              static_cast<unsigned long long>(digest), static_cast<unsigned long long>(maths_cases::kTumblingDigest));
  return wrong.empty() && digest == maths_cases::kTumblingDigest ? 0 : 1;
}
