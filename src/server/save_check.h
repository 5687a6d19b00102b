#pragma once
// A cloud save checked as the game reads it: the save file's own reader, then its value
// check. The server keeps a save only when the game would take every value in it as it is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "state/player_data.h"

namespace server {

struct CheckedSave {
  std::optional<PlayerData> data;  // empty when refused
  std::string reason;              // why, when refused
};

CheckedSave CheckSave(std::span<const uint8_t> bytes);

}  // namespace server
