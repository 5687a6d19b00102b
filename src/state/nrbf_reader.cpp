// The MS-NRBF reader. One pass over the input, no copies: names and values are views into
// it. The stream's grammar, as far as a file of plain objects goes:
//
//   stream     = header *(library / object) end
//   object     = class record and its member values / string / array and its elements
//   value      = *(library) (typed primitive / reference / null / null run / object)
//
// A class record either declares its members' types (then primitive members are stored
// bare) or not (then every member is a value record); a "class with id" record reuses the
// member list of an earlier class record. Objects may be written where they are used or
// at the top level and referenced by id, before or after the reference.
#include <algorithm>
#include <limits>
#include <utility>

#include "state/nrbf.h"

namespace nrbf {

namespace {

struct Failure {
  Error error;
};

// Kept small: a class record may declare many members. Names are not copied; the
// offsets of their length-prefixed strings are enough to read them again.
struct MemberMeta {
  uint32_t name_offset = 0;
  uint32_t class_name_offset = 0;  // 0: none (offset 0 is the header, never a string)
  BinaryType type = BinaryType::kObject;
  PrimitiveType primitive = PrimitiveType::kNone;
};

struct ClassMeta {
  std::string_view name;
  bool system = false;
  bool typed = false;
  std::string_view library;
  std::vector<MemberMeta> members;
};

struct Reference {
  int32_t id;
  uint32_t offset;
};

std::string_view RecordName(uint8_t type) {
  switch (static_cast<RecordType>(type)) {
    case RecordType::kSerializedStreamHeader: return "SerializedStreamHeader";
    case RecordType::kClassWithId: return "ClassWithId";
    case RecordType::kSystemClassWithMembers: return "SystemClassWithMembers";
    case RecordType::kClassWithMembers: return "ClassWithMembers";
    case RecordType::kSystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case RecordType::kClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case RecordType::kBinaryObjectString: return "BinaryObjectString";
    case RecordType::kBinaryArray: return "BinaryArray";
    case RecordType::kMemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case RecordType::kMemberReference: return "MemberReference";
    case RecordType::kObjectNull: return "ObjectNull";
    case RecordType::kMessageEnd: return "MessageEnd";
    case RecordType::kBinaryLibrary: return "BinaryLibrary";
    case RecordType::kObjectNullMultiple256: return "ObjectNullMultiple256";
    case RecordType::kObjectNullMultiple: return "ObjectNullMultiple";
    case RecordType::kArraySinglePrimitive: return "ArraySinglePrimitive";
    case RecordType::kArraySingleObject: return "ArraySingleObject";
    case RecordType::kArraySingleString: return "ArraySingleString";
    case RecordType::kMethodCall: return "MethodCall";
    case RecordType::kMethodReturn: return "MethodReturn";
  }
  return "unknown";
}

std::string RecordText(uint8_t type) {
  return "record type " + std::to_string(type) + " (" + std::string(RecordName(type)) + ")";
}

// Bytes of a primitive value; 0 for the two of variable size (Char, Decimal).
size_t FixedSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::kBoolean:
    case PrimitiveType::kByte:
    case PrimitiveType::kSByte: return 1;
    case PrimitiveType::kInt16:
    case PrimitiveType::kUInt16: return 2;
    case PrimitiveType::kInt32:
    case PrimitiveType::kUInt32:
    case PrimitiveType::kSingle: return 4;
    case PrimitiveType::kInt64:
    case PrimitiveType::kUInt64:
    case PrimitiveType::kDouble:
    case PrimitiveType::kTimeSpan:
    case PrimitiveType::kDateTime: return 8;
    default: return 0;
  }
}

class Reader {
 public:
  Reader(std::span<const uint8_t> input, const RootSchema& schema, Stream& out)
      : in_(input), schema_(schema), out_(out) {}

  void ReadStream() {
    if (in_.empty()) Fail(ErrorKind::kTruncated, 0, "the input is empty");
    // Offsets are kept in 32 bits.
    if (in_.size() > std::numeric_limits<uint32_t>::max())
      Fail(ErrorKind::kTooLong, 0, "the input is larger than 4 GiB");
    uint8_t first = U8("the header record");
    if (first != static_cast<uint8_t>(RecordType::kSerializedStreamHeader))
      Fail(ErrorKind::kBadRecord, 0, "the stream starts with " + RecordText(first) + ", not with its header");
    out_.root_id = I32("the root id");
    I32("the header id");
    size_t version_offset = pos_;
    int32_t major = I32("the major version");
    int32_t minor = I32("the minor version");
    if (major != 1 || minor != 0)
      Fail(ErrorKind::kBadValue, version_offset,
           "version " + std::to_string(major) + "." + std::to_string(minor) + ", only 1.0 exists");

    for (;;) {
      size_t offset = pos_;
      if (Left() == 0) Fail(ErrorKind::kTruncated, offset, "the stream ends without its end record");
      uint8_t type = in_[pos_++];
      if (type == static_cast<uint8_t>(RecordType::kMessageEnd)) break;
      if (type == static_cast<uint8_t>(RecordType::kBinaryLibrary)) {
        ReadLibrary(offset);
      } else if (IsObjectRecord(type)) {
        ReadObject(type, offset, 1);
      } else {
        Fail(ErrorKind::kBadRecord, offset, RecordText(type) + " cannot stand at the top level");
      }
    }
    if (pos_ != in_.size())
      Fail(ErrorKind::kTrailingBytes, pos_,
           std::to_string(Left()) + (Left() == 1 ? " byte" : " bytes") + " after the end record");

    // Ids are checked once all objects are known: a reference may come before its object.
    std::stable_sort(out_.objects.begin(), out_.objects.end(),
                     [](const ObjectInfo& a, const ObjectInfo& b) { return a.id < b.id; });
    for (size_t i = 1; i < out_.objects.size(); ++i) {
      if (out_.objects[i].id == out_.objects[i - 1].id)
        Fail(ErrorKind::kDuplicateId, out_.objects[i].offset,
             "object " + std::to_string(out_.objects[i].id) + " is defined twice");
    }
    for (const Reference& ref : references_) {
      if (!out_.Find(ref.id))
        Fail(ErrorKind::kMissingObject, ref.offset,
             "reference to object " + std::to_string(ref.id) + ", which the stream does not define");
    }
    const ObjectInfo* root = out_.Find(out_.root_id);
    if (!root)
      Fail(ErrorKind::kMissingObject, 1, "the root object " + std::to_string(out_.root_id) + " is not in the stream");
    if (root->kind != ObjectInfo::Kind::kClass)
      Fail(ErrorKind::kUnexpectedType, root->offset,
           "the root object " + std::to_string(out_.root_id) + " is not a class object");
  }

 private:
  [[noreturn]] void Fail(ErrorKind kind, size_t offset, std::string what) {
    throw Failure{Error{kind, offset, std::move(what)}};
  }

  size_t Left() const { return in_.size() - pos_; }

  void Need(size_t n, std::string_view what) {
    if (Left() < n)
      Fail(ErrorKind::kTruncated, pos_,
           "need " + std::to_string(n) + " bytes for " + std::string(what) + ", " + std::to_string(Left()) + " left");
  }

  uint8_t U8(std::string_view what) {
    Need(1, what);
    return in_[pos_++];
  }

  int32_t I32(std::string_view what) {
    Need(4, what);
    uint32_t v = static_cast<uint32_t>(in_[pos_]) | static_cast<uint32_t>(in_[pos_ + 1]) << 8 |
                 static_cast<uint32_t>(in_[pos_ + 2]) << 16 | static_cast<uint32_t>(in_[pos_ + 3]) << 24;
    pos_ += 4;
    return static_cast<int32_t>(v);
  }

  // A length-prefixed string: up to five bytes of 7-bit groups, low group first.
  std::string_view String(std::string_view what) {
    size_t start = pos_;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b = U8(what);
      if (i == 4 && b > 0x07)
        Fail(ErrorKind::kBadValue, start, "the length of " + std::string(what) + " does not fit in 31 bits");
      length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > Left())
      Fail(ErrorKind::kTooLong, start,
           std::string(what) + " declares " + std::to_string(length) + " bytes, " + std::to_string(Left()) + " left");
    std::string_view s(reinterpret_cast<const char*>(in_.data() + pos_), length);
    pos_ += length;
    return s;
  }

  // A primitive type code where a value's type is given. Null and String are codes of the
  // format too, but not of a value that is stored bare.
  PrimitiveType Primitive(std::string_view what) {
    size_t offset = pos_;
    uint8_t code = U8(what);
    if (code == 0 || code == 4 || code > static_cast<uint8_t>(PrimitiveType::kUInt64))
      Fail(ErrorKind::kBadValue, offset,
           "primitive type " + std::to_string(code) + " cannot stand for " + std::string(what));
    return static_cast<PrimitiveType>(code);
  }

  std::span<const uint8_t> PrimitiveBytes(PrimitiveType type) {
    size_t start = pos_;
    if (size_t size = FixedSize(type)) {
      Need(size, Name(type));
      pos_ += size;
    } else if (type == PrimitiveType::kChar) {
      // One character in UTF-8: the lead byte says how many bytes follow.
      uint8_t lead = U8("a Char");
      size_t more = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xe ? 2 : (lead >> 3) == 0x1e ? 3 : 4;
      if (more == 4) Fail(ErrorKind::kBadValue, start, "a Char that does not start a UTF-8 character");
      Need(more, "a Char");
      for (size_t i = 0; i < more; ++i) {
        if ((in_[pos_ + i] & 0xc0) != 0x80)
          Fail(ErrorKind::kBadValue, pos_ + i, "a Char that is not a whole UTF-8 character");
      }
      pos_ += more;
    } else {
      String("a Decimal");  // a decimal is stored as its text
    }
    return in_.subspan(start, pos_ - start);
  }

  static bool IsClassRecord(uint8_t type) {
    return type >= static_cast<uint8_t>(RecordType::kClassWithId) &&
           type <= static_cast<uint8_t>(RecordType::kClassWithMembersAndTypes);
  }
  static bool IsArrayRecord(uint8_t type) {
    return type == static_cast<uint8_t>(RecordType::kBinaryArray) ||
           (type >= static_cast<uint8_t>(RecordType::kArraySinglePrimitive) &&
            type <= static_cast<uint8_t>(RecordType::kArraySingleString));
  }
  static bool IsObjectRecord(uint8_t type) {
    return IsClassRecord(type) || IsArrayRecord(type) || type == static_cast<uint8_t>(RecordType::kBinaryObjectString);
  }

  void ReadLibrary(size_t offset) {
    int32_t id = I32("the library id");
    std::string_view name = String("the library name");
    if (!libraries_.emplace(id, name).second)
      Fail(ErrorKind::kDuplicateId, offset, "library " + std::to_string(id) + " is defined twice");
  }

  // Notes an object; returns its index in out_.objects (an index, not a reference: the
  // elements of an array may define further objects and move the vector).
  size_t Define(int32_t id, ObjectInfo::Kind kind, size_t offset) {
    ObjectInfo info;
    info.id = id;
    info.kind = kind;
    info.offset = static_cast<uint32_t>(offset);
    out_.objects.push_back(info);
    return out_.objects.size() - 1;
  }

  // The string whose length prefix is at `offset`, read before.
  std::string_view StringAt(uint32_t offset) const {
    size_t p = offset;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b = in_[p++];
      length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    return {reinterpret_cast<const char*>(in_.data() + p), length};
  }

  // Reads the object record whose type byte was at `offset`; returns its id.
  int32_t ReadObject(uint8_t type, size_t offset, int depth) {
    if (depth > kMaxNesting)
      Fail(ErrorKind::kTooDeep, offset, "objects nested more than " + std::to_string(kMaxNesting) + " deep");
    if (IsClassRecord(type)) return ReadClass(type, offset, depth);
    switch (static_cast<RecordType>(type)) {
      case RecordType::kBinaryObjectString: {
        int32_t id = I32("the object id");
        String("a string");
        Define(id, ObjectInfo::Kind::kString, offset);
        return id;
      }
      case RecordType::kBinaryArray: return ReadBinaryArray(offset, depth);
      case RecordType::kArraySinglePrimitive: {
        int32_t id = I32("the object id");
        size_t length_offset = pos_;
        int32_t length = Length("the array length");
        size_t index = Define(id, ObjectInfo::Kind::kArraySinglePrimitive, offset);
        ObjectInfo& info = out_.objects[index];
        info.lengths[0] = length;
        info.element_type = BinaryType::kPrimitive;
        info.element_primitive = Primitive("the elements of an array");
        ReadElements(index, static_cast<uint64_t>(length), length_offset, depth);
        return id;
      }
      default: {  // ArraySingleObject, ArraySingleString
        int32_t id = I32("the object id");
        size_t length_offset = pos_;
        int32_t length = Length("the array length");
        bool strings = type == static_cast<uint8_t>(RecordType::kArraySingleString);
        size_t index =
            Define(id, strings ? ObjectInfo::Kind::kArraySingleString : ObjectInfo::Kind::kArraySingleObject, offset);
        ObjectInfo& info = out_.objects[index];
        info.lengths[0] = length;
        info.element_type = strings ? BinaryType::kString : BinaryType::kObject;
        ReadElements(index, static_cast<uint64_t>(length), length_offset, depth);
        return id;
      }
    }
  }

  int32_t Length(std::string_view what) {
    size_t offset = pos_;
    int32_t v = I32(what);
    if (v < 0) Fail(ErrorKind::kBadValue, offset, std::string(what) + " is negative (" + std::to_string(v) + ")");
    return v;
  }

  // The type of a member or of array elements, with the extra information some types carry.
  void ReadTypeInfo(BinaryType type, PrimitiveType& primitive, uint32_t& class_name_offset) {
    switch (type) {
      case BinaryType::kPrimitive:
      case BinaryType::kPrimitiveArray: primitive = Primitive("a member or element type"); break;
      case BinaryType::kSystemClass:
        class_name_offset = static_cast<uint32_t>(pos_);
        String("a class name");
        break;
      case BinaryType::kClass:
        class_name_offset = static_cast<uint32_t>(pos_);
        String("a class name");
        I32("the library id of a class");
        break;
      default: break;
    }
  }

  BinaryType ReadBinaryType() {
    size_t offset = pos_;
    uint8_t code = U8("a binary type");
    if (code > static_cast<uint8_t>(BinaryType::kPrimitiveArray))
      Fail(ErrorKind::kBadValue, offset, "binary type " + std::to_string(code) + " does not exist");
    return static_cast<BinaryType>(code);
  }

  int32_t ReadClass(uint8_t type, size_t offset, int depth) {
    int32_t id = I32("the object id");
    const ClassMeta& meta =
        type == static_cast<uint8_t>(RecordType::kClassWithId) ? SharedMeta(id, offset) : ReadMeta(type, id, offset);
    // The root's members go to the slots of the schema; every other object's values are
    // checked and passed over.
    bool root = id == out_.root_id && !root_seen_;
    std::vector<uint16_t> slots;
    if (root) slots = BeginRoot(meta, id, offset);
    ReadMembers(meta, root ? &slots : nullptr, depth);
    return id;
  }

  // A class record that reuses the description of an object of a class record before it.
  const ClassMeta& SharedMeta(int32_t id, size_t offset) {
    size_t meta_offset = pos_;
    int32_t meta_id = I32("the metadata id");
    auto it = classes_.find(meta_id);
    if (it == classes_.end())
      Fail(ErrorKind::kMissingObject, meta_offset,
           "no class record of object " + std::to_string(meta_id) + " comes before this record");
    Define(id, ObjectInfo::Kind::kClass, offset);
    return it->second;
  }

  // A class record that describes its class itself: its name, its members' names, their
  // types if it is typed, its library unless it is a system class. Kept for the records
  // that reuse it.
  const ClassMeta& ReadMeta(uint8_t type, int32_t id, size_t offset) {
    ClassMeta m;
    m.system = type == static_cast<uint8_t>(RecordType::kSystemClassWithMembers) ||
               type == static_cast<uint8_t>(RecordType::kSystemClassWithMembersAndTypes);
    m.typed = type == static_cast<uint8_t>(RecordType::kSystemClassWithMembersAndTypes) ||
              type == static_cast<uint8_t>(RecordType::kClassWithMembersAndTypes);
    m.name = String("the class name");
    size_t count_offset = pos_;
    int32_t count = Length("the member count");
    // Each member takes at least its name's length byte, and its type byte if typed.
    size_t least = m.typed ? 2 : 1;
    if (static_cast<size_t>(count) > Left() / least)
      Fail(ErrorKind::kTooLong, count_offset,
           std::to_string(count) + " members need at least " + std::to_string(uint64_t{least} * count) + " bytes, " +
               std::to_string(Left()) + " left");
    m.members.resize(static_cast<size_t>(count));
    for (MemberMeta& member : m.members) {
      member.name_offset = static_cast<uint32_t>(pos_);
      String("a member name");
    }
    if (m.typed) {
      for (MemberMeta& member : m.members) member.type = ReadBinaryType();
      for (MemberMeta& member : m.members) ReadTypeInfo(member.type, member.primitive, member.class_name_offset);
    }
    if (!m.system) {
      size_t library_offset = pos_;
      int32_t library = I32("the library id");
      auto it = libraries_.find(library);
      if (it == libraries_.end())
        Fail(ErrorKind::kMissingObject, library_offset,
             "library " + std::to_string(library) + " is not defined before the class record");
      m.library = it->second;
    }
    Define(id, ObjectInfo::Kind::kClass, offset);
    auto [it, fresh] = classes_.emplace(id, std::move(m));
    if (!fresh) Fail(ErrorKind::kDuplicateId, offset, "object " + std::to_string(id) + " is defined twice");
    return it->second;
  }

  // The root object's class is matched with the schema; returns the schema slot of each
  // member.
  std::vector<uint16_t> BeginRoot(const ClassMeta& meta, int32_t id, size_t offset) {
    root_seen_ = true;
    std::vector<uint16_t> slots = RootSlots(meta, offset);
    out_.root.id = id;
    out_.root.system = meta.system;
    out_.root.library = meta.library;
    out_.root.offset = offset;
    return slots;
  }

  // The values of a class object's members; for the root (slots given), each is kept in
  // its member's slot.
  void ReadMembers(const ClassMeta& meta, const std::vector<uint16_t>* slots, int depth) {
    const size_t count = meta.members.size();
    for (size_t i = 0; i < count;) {
      const MemberMeta& member = meta.members[i];
      Value value;
      size_t covered = 1;
      if (meta.typed && member.type == BinaryType::kPrimitive) {
        value.kind = Value::Kind::kPrimitive;
        value.primitive = member.primitive;
        value.offset = pos_;
        value.bytes = PrimitiveBytes(member.primitive);
      } else {
        covered = ReadValue(value, count - i, depth);
      }
      // A run of nulls stands for several members.
      if (slots)
        for (size_t k = i; k < i + covered; ++k) KeepRootMember(meta, k, (*slots)[k], value);
      i += covered;
    }
  }

  void KeepRootMember(const ClassMeta& meta, size_t k, uint16_t slot_index, const Value& value) {
    const MemberMeta& m = meta.members[k];
    Member& slot = out_.root.members[slot_index];
    slot.name = StringAt(m.name_offset);
    slot.name_offset = m.name_offset;
    slot.typed = meta.typed;
    slot.type = m.type;
    slot.primitive = m.primitive;
    if (m.class_name_offset != 0) slot.class_name = StringAt(m.class_name_offset);
    slot.value = value;
  }

  // Matches the root's class and member names with the schema; returns the schema slot
  // of each member.
  std::vector<uint16_t> RootSlots(const ClassMeta& meta, size_t offset) {
    if (meta.name != schema_.class_name)
      Fail(ErrorKind::kUnexpectedType, offset,
           "the root object is of class '" + std::string(meta.name) + "', not '" + std::string(schema_.class_name) +
               "'");
    const size_t expected = schema_.members.size();
    std::vector<uint16_t> slots;
    std::vector<bool> seen(expected, false);
    slots.reserve(std::min(meta.members.size(), expected));
    for (const MemberMeta& m : meta.members) {
      std::string_view name = StringAt(m.name_offset);
      size_t slot = 0;
      while (slot < expected && schema_.members[slot] != name) ++slot;
      if (slot == expected)
        Fail(ErrorKind::kUnexpectedType, m.name_offset,
             "class '" + std::string(meta.name) + "' has no member '" + std::string(name) + "'");
      if (seen[slot]) Fail(ErrorKind::kBadValue, m.name_offset, "member '" + std::string(name) + "' is named twice");
      seen[slot] = true;
      slots.push_back(static_cast<uint16_t>(slot));
    }
    for (size_t slot = 0; slot < expected; ++slot) {
      if (!seen[slot])
        Fail(ErrorKind::kUnexpectedType, offset, "member '" + std::string(schema_.members[slot]) + "' is missing");
    }
    out_.root.members.assign(expected, Member{});
    return slots;
  }

  int32_t ReadBinaryArray(size_t offset, int depth) {
    int32_t id = I32("the object id");
    size_t kind_offset = pos_;
    uint8_t kind = U8("the array kind");
    if (kind > static_cast<uint8_t>(BinaryArrayType::kRectangularOffset))
      Fail(ErrorKind::kBadValue, kind_offset, "array kind " + std::to_string(kind) + " does not exist");
    auto array_type = static_cast<BinaryArrayType>(kind);
    bool rectangular = array_type == BinaryArrayType::kRectangular || array_type == BinaryArrayType::kRectangularOffset;
    bool offsets = array_type == BinaryArrayType::kSingleOffset || array_type == BinaryArrayType::kJaggedOffset ||
                   array_type == BinaryArrayType::kRectangularOffset;
    size_t rank_offset = pos_;
    int32_t rank = I32("the rank");
    if (rank < 1 || (!rectangular && rank != 1))
      Fail(ErrorKind::kBadValue, rank_offset,
           "rank " + std::to_string(rank) + " for array kind " + std::to_string(kind));
    // The lengths, and the lower bounds if any, take four bytes per dimension.
    if (static_cast<size_t>(rank) > Left() / (offsets ? 8 : 4))
      Fail(ErrorKind::kTooLong, rank_offset,
           "rank " + std::to_string(rank) + " needs more than the " + std::to_string(Left()) + " bytes left");
    size_t index = Define(id, ObjectInfo::Kind::kBinaryArray, offset);
    ObjectInfo& info = out_.objects[index];
    info.array_type = array_type;
    info.rank = rank;
    size_t lengths_offset = pos_;
    uint64_t elements = 1;
    for (int32_t d = 0; d < rank; ++d) {
      int32_t length = Length("an array length");
      if (d < 2) info.lengths[d] = length;
      // Saturates instead of wrapping; a dimension of 0 still makes the product 0.
      uint64_t len = static_cast<uint64_t>(length);
      elements = len != 0 && elements > std::numeric_limits<uint64_t>::max() / len
                     ? std::numeric_limits<uint64_t>::max()
                     : elements * len;
    }
    if (offsets) {
      for (int32_t d = 0; d < rank; ++d) I32("a lower bound");
    }
    info.element_type = ReadBinaryType();
    uint32_t class_name_offset = 0;
    ReadTypeInfo(info.element_type, info.element_primitive, class_name_offset);
    ReadElements(index, elements, lengths_offset, depth);
    return id;
  }

  // Reads `elements` array elements. A primitive element takes its size (at least one
  // byte), so a count the bytes left cannot hold is refused before anything is read. Other
  // elements are value records, and a run of up to 2^31 - 1 nulls fits in one of them: a
  // sparse array may have far more elements than bytes, but not more than that many per
  // byte. Nothing is kept per element, and a run is passed over in one step, so the time
  // taken follows the bytes, not the count.
  void ReadElements(size_t index, uint64_t elements, size_t count_offset, int depth) {
    const BinaryType type = out_.objects[index].element_type;
    const PrimitiveType primitive = out_.objects[index].element_primitive;
    const bool primitives = type == BinaryType::kPrimitive;
    const uint64_t per_byte = primitives ? 1 : std::numeric_limits<int32_t>::max();
    const size_t least = primitives && FixedSize(primitive) != 0 ? FixedSize(primitive) : 1;
    if (elements / per_byte > Left() / least)
      Fail(ErrorKind::kTooLong, count_offset,
           (elements == std::numeric_limits<uint64_t>::max() ? std::string("too many") : std::to_string(elements)) +
               " elements need more than the " + std::to_string(Left()) + " bytes left");
    out_.objects[index].data_offset = static_cast<uint32_t>(pos_);
    if (type == BinaryType::kPrimitive) {
      if (FixedSize(primitive) != 0) {
        pos_ += static_cast<size_t>(elements) * least;
      } else {
        for (uint64_t i = 0; i < elements; ++i) PrimitiveBytes(primitive);
      }
      return;
    }
    for (uint64_t i = 0; i < elements;) {
      Value value;
      i += ReadValue(value, static_cast<size_t>(elements - i), depth);
    }
  }

  // Reads one value record (after any library records before it); returns how many
  // consecutive values it stands for: more than one for a run of nulls.
  size_t ReadValue(Value& value, size_t values_left, int depth) {
    for (;;) {
      size_t offset = pos_;
      uint8_t type = U8("a value record");
      value.offset = offset;
      switch (static_cast<RecordType>(type)) {
        case RecordType::kBinaryLibrary: ReadLibrary(offset); continue;
        case RecordType::kMemberPrimitiveTyped:
          value.kind = Value::Kind::kPrimitive;
          value.primitive = Primitive("a typed value");
          value.bytes = PrimitiveBytes(value.primitive);
          return 1;
        case RecordType::kMemberReference:
          value.kind = Value::Kind::kObject;
          value.object_id = I32("the referenced id");
          references_.push_back({value.object_id, static_cast<uint32_t>(offset)});
          return 1;
        case RecordType::kObjectNull: value.kind = Value::Kind::kNull; return 1;
        case RecordType::kObjectNullMultiple256:
        case RecordType::kObjectNullMultiple: {
          bool small = type == static_cast<uint8_t>(RecordType::kObjectNullMultiple256);
          int64_t nulls = small ? U8("the null count") : I32("the null count");
          if (nulls < 1) Fail(ErrorKind::kBadValue, offset, "a run of " + std::to_string(nulls) + " nulls");
          if (static_cast<uint64_t>(nulls) > values_left)
            Fail(ErrorKind::kTooLong, offset,
                 "a run of " + std::to_string(nulls) + " nulls, " + std::to_string(values_left) + " values left");
          value.kind = Value::Kind::kNull;
          return static_cast<size_t>(nulls);
        }
        default:
          if (!IsObjectRecord(type)) Fail(ErrorKind::kBadRecord, offset, RecordText(type) + " cannot stand as a value");
          value.kind = Value::Kind::kObject;
          value.object_id = ReadObject(type, offset, depth + 1);
          return 1;
      }
    }
  }

  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  const RootSchema& schema_;
  Stream& out_;
  bool root_seen_ = false;
  std::map<int32_t, std::string_view> libraries_;
  std::map<int32_t, ClassMeta> classes_;
  std::vector<Reference> references_;
};

}  // namespace

std::string_view Name(BinaryType type) {
  switch (type) {
    case BinaryType::kPrimitive: return "Primitive";
    case BinaryType::kString: return "String";
    case BinaryType::kObject: return "Object";
    case BinaryType::kSystemClass: return "SystemClass";
    case BinaryType::kClass: return "Class";
    case BinaryType::kObjectArray: return "ObjectArray";
    case BinaryType::kStringArray: return "StringArray";
    case BinaryType::kPrimitiveArray: return "PrimitiveArray";
  }
  return "unknown";
}

std::string_view Name(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::kNone: return "none";
    case PrimitiveType::kBoolean: return "Boolean";
    case PrimitiveType::kByte: return "Byte";
    case PrimitiveType::kChar: return "Char";
    case PrimitiveType::kDecimal: return "Decimal";
    case PrimitiveType::kDouble: return "Double";
    case PrimitiveType::kInt16: return "Int16";
    case PrimitiveType::kInt32: return "Int32";
    case PrimitiveType::kInt64: return "Int64";
    case PrimitiveType::kSByte: return "SByte";
    case PrimitiveType::kSingle: return "Single";
    case PrimitiveType::kTimeSpan: return "TimeSpan";
    case PrimitiveType::kDateTime: return "DateTime";
    case PrimitiveType::kUInt16: return "UInt16";
    case PrimitiveType::kUInt32: return "UInt32";
    case PrimitiveType::kUInt64: return "UInt64";
    case PrimitiveType::kNull: return "Null";
    case PrimitiveType::kString: return "String";
  }
  return "unknown";
}

std::string_view Name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kTruncated: return "truncated";
    case ErrorKind::kTooLong: return "too long";
    case ErrorKind::kBadRecord: return "bad record";
    case ErrorKind::kBadValue: return "bad value";
    case ErrorKind::kUnexpectedType: return "unexpected type";
    case ErrorKind::kMissingObject: return "missing object";
    case ErrorKind::kDuplicateId: return "duplicate id";
    case ErrorKind::kTooDeep: return "too deep";
    case ErrorKind::kTrailingBytes: return "trailing bytes";
  }
  return "unknown";
}

std::string Error::Message() const { return "offset " + std::to_string(offset) + ": " + what; }

const ObjectInfo* Stream::Find(int32_t id) const {
  auto it =
      std::lower_bound(objects.begin(), objects.end(), id, [](const ObjectInfo& o, int32_t key) { return o.id < key; });
  return it != objects.end() && it->id == id ? &*it : nullptr;
}

bool Read(std::span<const uint8_t> input, const RootSchema& schema, Stream& out, Error& error) {
  out = Stream{};
  try {
    Reader(input, schema, out).ReadStream();
    return true;
  } catch (const Failure& failure) {
    error = failure.error;
    out = Stream{};
    return false;
  }
}

}  // namespace nrbf
