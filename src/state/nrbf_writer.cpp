/*
 * Serialises .NET remoting binary records by appending to one byte buffer, so call order is stream
 * order; record methods write a type tag, then their fields through the little-endian primitives.
 */
#include <bit>

#include "state/nrbf.h"

namespace nrbf {

void Writer::Int32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  // Lowest byte goes first whatever the host's byte order: 258 becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void Writer::Int64(int64_t v) {
  auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void Writer::Single(float v) { Int32(static_cast<int32_t>(std::bit_cast<uint32_t>(v))); }

void Writer::String(std::string_view s) {
  auto length = static_cast<uint32_t>(s.size());
  // Seven bits per byte, high bit meaning more follow: length 300 gives AC 02. Testing last still
  // writes one 00 for an empty string.
  do {
    uint8_t b = length & 0x7f;
    length >>= 7;
    if (length != 0) b |= 0x80;
    bytes_.push_back(b);
  } while (length != 0);
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void Writer::Header(int32_t root_id, int32_t header_id) {
  Record(RecordType::kSerializedStreamHeader);
  Int32(root_id);
  Int32(header_id);
  Int32(1);  // major version
  Int32(0);  // minor version
}

void Writer::Library(int32_t library_id, std::string_view name) {
  Record(RecordType::kBinaryLibrary);
  Int32(library_id);
  String(name);
}

void Writer::MemberReference(int32_t id) {
  Record(RecordType::kMemberReference);
  Int32(id);
}

}  // namespace nrbf
