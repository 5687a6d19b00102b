#include "state/start_value.h"

std::vector<std::function<void()>>& start_value::Resets() {
  // Made at the first use: fields of every file register while the program starts.
  static std::vector<std::function<void()>> resets;
  return resets;
}

void ResetStartValues() {
  for (const auto& reset : start_value::Resets()) reset();
}

std::vector<std::function<std::function<void()>()>>& start_value::Keepers() {
  static std::vector<std::function<std::function<void()>()>> keepers;
  return keepers;
}

std::function<void()> KeepStartValues() {
  std::vector<std::function<void()>> restores;
  for (const auto& keep : start_value::Keepers()) restores.push_back(keep());
  return [restores = std::move(restores)] {
    for (const auto& restore : restores) restore();
  };
}
