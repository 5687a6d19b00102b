#include "state/start_value.h"

std::vector<std::function<void()>>& start_value::Resets() {
  // Made at the first use: fields of every file register while the program starts.
  static std::vector<std::function<void()>> resets;
  return resets;
}

void ResetStartValues() {
  for (const auto& reset : start_value::Resets()) reset();
}
