// Fuzz target of the save file reader. Whatever the input, the reader must come back with
// a record or with an error that says what and where; a record it reads must write back
// to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <span>

#include "state/player_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  PlayerData record;
  nrbf::Error error;
  if (!DecodePlayerData(input, record, error)) {
    if (error.what.empty() || error.offset > size) __builtin_trap();
    return 0;
  }
  // Compared as bytes: a NaN in the record is equal to nothing, not even itself.
  std::vector<uint8_t> written = EncodePlayerData(record);
  PlayerData again;
  if (!DecodePlayerData(written, again, error) || EncodePlayerData(again) != written) __builtin_trap();
  return 0;
}
