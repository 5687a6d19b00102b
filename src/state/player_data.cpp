/*
 * Turns a PlayerData into the bytes of an MS-NRBF stream and back, driven in both directions by
 * one table of field names and member pointers. Encoding walks that table for names, binary types,
 * type details and values, then once more for the grids, which follow the record as separate
 * arrays. Decoding lets nrbf::Read parse the stream, then checks each member's declared and actual
 * type before copying it. A mismatch travels as an exception inside this code and comes out as a
 * false result with an error.
 */
#include "state/player_data.h"

#include <cstring>
#include <string>

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

constexpr std::string_view kGridClass = "System.Int32[,]";

// Ids of the objects in the files we write: the record itself, then its four grids.
constexpr int32_t kRecordId = 1;
constexpr int32_t kLibraryId = 2;
// The grids get 3, 4, 5 and 6 in table order. The pass that writes the references and the pass
// that writes the arrays each count up from here, so both must meet the grids in the same order.
constexpr int32_t kFirstGridId = 3;

// Maps a field's C++ type to its primitive type in the stream. The encoder declares fields with it
// and Scalar demands it, so the two cannot drift apart.
template <typename T>
constexpr PrimitiveType PrimitiveOf() {
  if constexpr (std::is_same_v<T, int64_t>) return PrimitiveType::kInt64;
  if constexpr (std::is_same_v<T, float>) return PrimitiveType::kSingle;
  if constexpr (std::is_same_v<T, int32_t>) return PrimitiveType::kInt32;
  return PrimitiveType::kNone;
}

// Assembles the value lowest byte first, so the result does not depend on the host's byte order:
// 01 02 00 00 gives 1 + 2 * 256 = 513. A float is gathered as a 32-bit integer and its bits are
// then copied unchanged. The span must hold at least as many bytes as T.
template <typename T>
T Little(std::span<const uint8_t> bytes) {
  std::make_unsigned_t<std::conditional_t<std::is_same_v<T, float>, int32_t, T>> u = 0;
  for (size_t i = 0; i < sizeof u; ++i) u |= static_cast<decltype(u)>(bytes[i]) << (8 * i);
  T v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// Carries the first type error out of Scalar or GridOf, through std::visit, to the catch in
// DecodePlayerData.
struct Mismatch {
  nrbf::Error error;
};

[[noreturn]] void Fail(size_t offset, std::string what) {
  throw Mismatch{nrbf::Error{nrbf::ErrorKind::kUnexpectedType, offset, std::move(what)}};
}

std::string Declared(const nrbf::Member& m) {
  if (m.type == BinaryType::kPrimitive || m.type == BinaryType::kPrimitiveArray)
    return std::string(nrbf::Name(m.type)) + " " + std::string(nrbf::Name(m.primitive));
  if (m.type == BinaryType::kSystemClass || m.type == BinaryType::kClass) return std::string(m.class_name);
  return std::string(nrbf::Name(m.type));
}

std::string Held(const nrbf::Value& v) {
  switch (v.kind) {
    case nrbf::Value::Kind::kPrimitive: return "a value of type " + std::string(nrbf::Name(v.primitive));
    case nrbf::Value::Kind::kNull: return "null";
    case nrbf::Value::Kind::kObject: return "object " + std::to_string(v.object_id);
  }
  return "?";
}

// Takes no near match: an Int32 stored for max_score is refused although it would fit in 64 bits.
// A wrong declaration is reported at the member's name, a wrong value at the value itself.
template <typename T>
T Scalar(const nrbf::Member& m) {
  constexpr PrimitiveType want = PrimitiveOf<T>();
  // A class record with types declares the member primitive, or Object (a boxed value);
  // one without types leaves it to each value.
  bool declared_ok =
      !m.typed || (m.type == BinaryType::kPrimitive && m.primitive == want) || m.type == BinaryType::kObject;
  if (!declared_ok)
    Fail(m.name_offset, "member '" + std::string(m.name) + "' is declared " + Declared(m) + ", expected " +
                            std::string(nrbf::Name(want)));
  if (m.value.kind != nrbf::Value::Kind::kPrimitive || m.value.primitive != want)
    Fail(m.value.offset,
         "member '" + std::string(m.name) + "' holds " + Held(m.value) + ", expected " + std::string(nrbf::Name(want)));
  return Little<T>(m.value.bytes);
}

// The member holds only a reference, so the array is looked up by id and its cells are read from
// the original bytes.
Grid GridOf(const nrbf::Member& m, const nrbf::Stream& stream, std::span<const uint8_t> bytes) {
  bool declared_ok =
      !m.typed || (m.type == BinaryType::kSystemClass && m.class_name == kGridClass) || m.type == BinaryType::kObject;
  if (!declared_ok)
    Fail(m.name_offset,
         "member '" + std::string(m.name) + "' is declared " + Declared(m) + ", expected " + std::string(kGridClass));
  if (m.value.kind != nrbf::Value::Kind::kObject)
    Fail(m.value.offset, "member '" + std::string(m.name) + "' holds " + Held(m.value) + ", expected a " +
                             std::string(kGridClass) + " array");
  const nrbf::ObjectInfo* a = stream.Find(m.value.object_id);  // the reader checked that it exists
  bool rectangular = a->array_type == nrbf::BinaryArrayType::kRectangular ||
                     a->array_type == nrbf::BinaryArrayType::kRectangularOffset;
  // Rank 2 has to be established before lengths[0] and lengths[1] are read, and Int32 elements
  // before the cells are stepped through four bytes at a time.
  if (a->kind != nrbf::ObjectInfo::Kind::kBinaryArray || !rectangular || a->rank != 2 ||
      a->element_type != BinaryType::kPrimitive || a->element_primitive != PrimitiveType::kInt32)
    Fail(a->offset, "member '" + std::string(m.name) + "' refers to object " + std::to_string(a->id) +
                        ", which is not a " + std::string(kGridClass) + " array");
  // Lower bounds, if the array has any, do not matter: the grid keeps the cells row by row.
  Grid g;
  g.rows = a->lengths[0];
  g.cols = a->lengths[1];
  size_t cells = static_cast<size_t>(g.rows) * static_cast<size_t>(g.cols);  // the reader checked the bytes
  g.cells.resize(cells);
  // In a 2 x 3 grid the second row starts at index 3, 12 bytes past data_offset.
  for (size_t i = 0; i < cells; ++i) g.cells[i] = Little<int32_t>(bytes.subspan(a->data_offset + 4 * i, 4));
  return g;
}

// Copied from the table at the first call, so the names asked of the reader keep the order of the
// member pointers.
const std::array<std::string_view, 17>& FieldNames() {
  static const std::array<std::string_view, 17> names = [] {
    std::array<std::string_view, 17> n;
    for (size_t i = 0; i < n.size(); ++i) n[i] = kPlayerDataFields[i].name;
    return n;
  }();
  return names;
}

}  // namespace

// The type of each member pointer also picks the stored type: changing one from int32_t to int64_t
// makes Scalar refuse files written before. FieldNames repeats the count 17.
const std::array<PlayerDataField, 17> kPlayerDataFields = {{
    {"max_score", &PlayerData::max_score},
    {"x", &PlayerData::x},
    {"y", &PlayerData::y},
    {"z", &PlayerData::z},
    {"lifes", &PlayerData::lifes},
    {"current_score", &PlayerData::current_score},
    {"current_ball", &PlayerData::current_ball},
    {"balls_state", &PlayerData::balls_state},
    {"borders_state", &PlayerData::borders_state},
    {"playfields_state", &PlayerData::playfields_state},
    {"upgrades_state", &PlayerData::upgrades_state},
    {"current_playfield", &PlayerData::current_playfield},
    {"current_border", &PlayerData::current_border},
    {"pt", &PlayerData::pt},
    {"total_point", &PlayerData::total_point},
    {"share", &PlayerData::share},
    {"audio", &PlayerData::audio},
}};

std::vector<uint8_t> EncodePlayerData(const PlayerData& data, std::string_view library) {
  nrbf::Writer w;
  w.bytes().reserve(1536);
  w.Header(kRecordId, -1);
  w.Library(kLibraryId, library);

  // The class record: names, binary types, the extra type information, the library.
  w.Record(nrbf::RecordType::kClassWithMembersAndTypes);
  w.Int32(kRecordId);
  w.String("PlayerData");
  w.Int32(static_cast<int32_t>(kPlayerDataFields.size()));
  for (const PlayerDataField& f : kPlayerDataFields) w.String(f.name);
  for (const PlayerDataField& f : kPlayerDataFields) {
    bool grid = std::holds_alternative<Grid PlayerData::*>(f.member);
    w.Byte(static_cast<uint8_t>(grid ? BinaryType::kSystemClass : BinaryType::kPrimitive));
  }
  for (const PlayerDataField& f : kPlayerDataFields) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(data.*member)>;
          if constexpr (std::is_same_v<T, Grid>) {
            w.String(kGridClass);
          } else {
            w.Byte(static_cast<uint8_t>(PrimitiveOf<T>()));
          }
        },
        f.member);
  }
  w.Int32(kLibraryId);

  // The values; each grid is a reference to an array record that follows.
  int32_t next_grid = kFirstGridId;
  for (const PlayerDataField& f : kPlayerDataFields) {
    std::visit(
        [&](auto member) {
          const auto& v = data.*member;
          using T = std::remove_cvref_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Grid>) w.MemberReference(next_grid++);
          if constexpr (std::is_same_v<T, int64_t>) w.Int64(v);
          if constexpr (std::is_same_v<T, float>) w.Single(v);
          if constexpr (std::is_same_v<T, int32_t>) w.Int32(v);
        },
        f.member);
  }

  // The grids: rectangular arrays of rank 2 of Int32, row by row.
  next_grid = kFirstGridId;
  for (const PlayerDataField& f : kPlayerDataFields) {
    auto member = std::get_if<Grid PlayerData::*>(&f.member);
    if (!member) continue;
    const Grid& g = data.**member;
    // A negative dimension is written as 0, which leaves the grid without cells.
    int32_t rows = std::max(g.rows, 0);
    int32_t cols = std::max(g.cols, 0);
    w.Record(nrbf::RecordType::kBinaryArray);
    w.Int32(next_grid++);
    w.Byte(static_cast<uint8_t>(nrbf::BinaryArrayType::kRectangular));
    w.Int32(2);
    w.Int32(rows);
    w.Int32(cols);
    w.Byte(static_cast<uint8_t>(BinaryType::kPrimitive));
    w.Byte(static_cast<uint8_t>(PrimitiveType::kInt32));
    size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    // The dimensions decide how many cells are written: with 2 x 3 and four cells held, two zeros
    // follow, and cells beyond the sixth would be dropped.
    for (size_t i = 0; i < cells; ++i) w.Int32(i < g.cells.size() ? g.cells[i] : 0);
  }
  w.MessageEnd();
  return std::move(w.bytes());
}

bool DecodePlayerData(std::span<const uint8_t> bytes, PlayerData& out, nrbf::Error& error) {
  nrbf::Stream stream;
  const auto& names = FieldNames();
  if (!nrbf::Read(bytes, nrbf::RootSchema{"PlayerData", names}, stream, error)) return false;
  try {
    // Filled apart from `out`, so a mismatch in a late field leaves the caller's data untouched.
    PlayerData data;
    for (size_t i = 0; i < kPlayerDataFields.size(); ++i) {
      // Member i is paired with table entry i, which relies on Read delivering the members in the
      // order of the names passed to it.
      const nrbf::Member& m = stream.root.members[i];
      std::visit(
          [&](auto member) {
            using T = std::remove_cvref_t<decltype(data.*member)>;
            if constexpr (std::is_same_v<T, Grid>) {
              data.*member = GridOf(m, stream, bytes);
            } else {
              data.*member = Scalar<T>(m);
            }
          },
          kPlayerDataFields[i].member);
    }
    out = std::move(data);
    return true;
  } catch (const Mismatch& mismatch) {
    error = mismatch.error;
    return false;
  }
}
