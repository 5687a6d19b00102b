/*
 * Decodes an uploaded save and refuses it, with a reason, if it is too large, does not decode or
 * holds a value that Settle objects to.
 */
#include "server/save_check.h"

#include "state/save_game.h"
#include "state/save_values.h"

namespace server {

CheckedSave CheckSave(std::span<const uint8_t> bytes) {
  CheckedSave out;
  if (bytes.size() > save_file::kMaxFileBytes) {
    out.reason = "the save is larger than the game reads";
    return out;
  }
  PlayerData data;
  nrbf::Error error;
  if (!DecodePlayerData(bytes, data, error)) {
    out.reason = "the save does not read: " + error.Message();
    return out;
  }
  // Settle works on a copy, so the data returned is exactly what was decoded.
  PlayerData settled = data;
  std::vector<std::string> notes = save_values::Settle(settled);
  if (!notes.empty()) {
    out.reason = "the save holds a value the game would not take: " + notes.front();
    return out;
  }
  out.data = data;
  return out;
}

}  // namespace server
