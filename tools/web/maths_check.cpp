// The page's build against the table of the game's maths functions that the desktop's
// tests check (tests/engine/maths_cases.h): tools/web/test.sh runs it under node.
#include <cstdio>
#include <iterator>

#include "engine/maths_cases.h"

int main() {
  const auto wrong = maths_cases::Mismatches();
  for (const auto& line : wrong) std::printf("maths: %s\n", line.c_str());
  const size_t cases = std::size(maths_cases::kFloatCases) + std::size(maths_cases::kDoubleCases);
  std::printf("maths: %zu cases, %zu differ from the desktop's table\n", cases, wrong.size());
  return wrong.empty() ? 0 : 1;
}
