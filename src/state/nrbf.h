#pragma once
// MS-NRBF, the binary serialization format of the save file.
//
// The reader takes any stream of class objects, strings and arrays that the format
// allows, checks its whole structure and hands back the root object's members together
// with a table of every object in the stream; it copies nothing out of the input, so the
// results point into the bytes given to it. Every count and length the stream declares
// is checked against the bytes left before it is used, and every reference against the
// objects the stream defines, so a damaged or hostile file costs no more memory or time
// than a small multiple of its size.
//
// The writer emits the records one by one; PlayerData (player_data.h) composes them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

enum class RecordType : uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
  kMethodCall = 21,
  kMethodReturn = 22,
};

enum class BinaryType : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  kNone = 0,  // not a code of the format: "no primitive type here"
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
  kNull = 17,
  kString = 18,
};

enum class BinaryArrayType : uint8_t {
  kSingle = 0,
  kJagged = 1,
  kRectangular = 2,
  kSingleOffset = 3,
  kJaggedOffset = 4,
  kRectangularOffset = 5,
};

std::string_view Name(BinaryType type);
std::string_view Name(PrimitiveType type);

enum class ErrorKind {
  kTruncated,       // the input ends inside a record, or before the end record
  kTooLong,         // a declared count or length is more than the bytes left can hold
  kBadRecord,       // a record type that cannot stand where it is
  kBadValue,        // a field holds a value the format does not allow there
  kUnexpectedType,  // well-formed, but not the class, member or type that is expected
  kMissingObject,   // a reference to an object, class or library the stream does not define
  kDuplicateId,     // two objects or two libraries with the same id
  kTooDeep,         // objects nested inside each other deeper than the reader follows
  kTrailingBytes,   // bytes after the end record
};
std::string_view Name(ErrorKind kind);

struct Error {
  ErrorKind kind = ErrorKind::kBadValue;
  size_t offset = 0;  // byte offset in the input where the fault was found
  std::string what;
  // "offset 123: what".
  std::string Message() const;
};

// Inline class and array records nested deeper than this are refused.
inline constexpr int kMaxNesting = 64;

// A member value as stored: a primitive (its bytes, little-endian as in the stream),
// null, or an object, referenced or written inline (its id either way).
struct Value {
  enum class Kind : uint8_t { kPrimitive, kNull, kObject };
  Kind kind = Kind::kNull;
  PrimitiveType primitive = PrimitiveType::kNone;
  std::span<const uint8_t> bytes;
  int32_t object_id = 0;
  size_t offset = 0;
};

// A member of the root object: the type its class record declares (when the record
// declares types) and its value.
struct Member {
  std::string_view name;
  size_t name_offset = 0;
  bool typed = false;
  BinaryType type = BinaryType::kObject;
  PrimitiveType primitive = PrimitiveType::kNone;  // kPrimitive and kPrimitiveArray
  std::string_view class_name;                     // kSystemClass and kClass
  Value value;
};

// What the caller expects of the root object: its class name and the names of its
// members, in any order in the stream, each exactly once.
struct RootSchema {
  std::string_view class_name;
  std::span<const std::string_view> members;
};

struct ClassObject {
  int32_t id = 0;
  bool system = false;  // a system class: no library
  std::string_view library;
  size_t offset = 0;            // of the record that holds its values
  std::vector<Member> members;  // in the order of RootSchema::members
};

// What the reader notes about every object of the stream.
struct ObjectInfo {
  enum class Kind : uint8_t {
    kClass,
    kString,
    kBinaryArray,
    kArraySinglePrimitive,
    kArraySingleObject,
    kArraySingleString
  };
  int32_t id = 0;
  Kind kind = Kind::kClass;
  // Arrays: kind, rank and the lengths of the first two dimensions (one for the single
  // arrays), the element type and, for primitive elements, where they start.
  BinaryArrayType array_type = BinaryArrayType::kSingle;
  BinaryType element_type = BinaryType::kObject;
  PrimitiveType element_primitive = PrimitiveType::kNone;
  int32_t rank = 1;
  int32_t lengths[2] = {0, 0};
  uint32_t offset = 0;  // of its record
  uint32_t data_offset = 0;
};

struct Stream {
  int32_t root_id = 0;
  ClassObject root;
  std::vector<ObjectInfo> objects;  // sorted by id
  const ObjectInfo* Find(int32_t id) const;
};

// Reads a whole stream: header, records, end record, nothing after it. The root object
// must be a class object of the schema's class with exactly the schema's members. On
// failure `error` says what is wrong and where.
bool Read(std::span<const uint8_t> input, const RootSchema& schema, Stream& out, Error& error);

// Appends records to a byte buffer.
class Writer {
 public:
  void Byte(uint8_t v) { bytes_.push_back(v); }
  void Int32(int32_t v);
  void Int64(int64_t v);
  void Single(float v);
  // A length-prefixed string: a 7-bit variable-length count of UTF-8 bytes, then the bytes.
  void String(std::string_view s);
  void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }

  void Header(int32_t root_id, int32_t header_id);
  void Library(int32_t library_id, std::string_view name);
  void MemberReference(int32_t id);
  void MessageEnd() { Record(RecordType::kMessageEnd); }

  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace nrbf
