// Fuzz target of the replay reader. Whatever the input, a replay either reads or is
// refused with a reason that names the byte, never a crash, a hang or an allocation out of
// proportion; a replay that reads is written again, and what is written reads back to the
// same replay. Each input is read as it is and with its last four bytes made the check sum
// of the rest, so that the fuzzer's changes reach the reader past the sum.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/replay_file.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void ReadAndWrite(std::span<const uint8_t> bytes) {
  engine::replay::Replay r;
  std::string error;
  if (!engine::replay::Decode(bytes, r, error)) {
    Check(error.rfind("byte ", 0) == 0 || error.rfind("the file is larger", 0) == 0);
    return;
  }
  const std::vector<uint8_t> once = engine::replay::Encode(r);
  engine::replay::Replay again;
  Check(engine::replay::Decode(once, again, error));
  Check(engine::replay::Encode(again) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndWrite({data, size});
  if (size < 9) return 0;
  std::vector<uint8_t> sealed(data, data + size);
  const uint32_t crc = static_cast<uint32_t>(crc32(0L, sealed.data(), static_cast<uInt>(size - 4)));
  for (int i = 0; i < 4; ++i) sealed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  ReadAndWrite(sealed);
  return 0;
}
