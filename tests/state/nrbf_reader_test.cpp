// Reading save files: the fixtures of the independent writer, the same record in the
// other forms the format allows, and damaged or hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "save_support.h"
#include "state/nrbf.h"
#include "state/player_data.h"

namespace {

using namespace save_test;
using nrbf::BinaryType;
using nrbf::ErrorKind;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Feeds byte streams to DecodePlayerData and checks either the record that comes out or the kind
// and place of the error. The streams come from three sources: fixture files, fixture bytes
// patched at known offsets, and plans. For a plan, PlanOf turns a PlayerData into a StreamPlan, a
// test edits its fields or its before_root and after_root writers, and Write makes the bytes.
// Decode gathers the outcome of one attempt here, so data is meaningful only when ok is true and
// error only when it is false.
struct Decoded {
  bool ok = false;
  PlayerData data;
  nrbf::Error error;
};

// Each call starts from a new PlayerData, so no value from an earlier decode can make a comparison
// pass.
Decoded Decode(const Bytes& bytes) {
  Decoded d;
  d.ok = DecodePlayerData(bytes, d.data, d.error);
  return d;
}

TEST(NrbfFixtures, ReadBackTheValuesOfTheirJson) {
  // The loop variable is a std::string because the literals are appended to below, which plain
  // character pointers would not allow.
  for (std::string name : {"fresh", "midgame"}) {
    SCOPED_TRACE(name);
    Decoded d = Decode(ReadFile(Fixture(name + ".dat")));
    ASSERT_TRUE(d.ok) << d.error.Message();
    EXPECT_EQ(d.data, FixtureValues(name));
  }
}

TEST(NrbfFixtures, MidgameHoldsWhatNoFreshFileHas) {
  // Guards the comparison above against two fixtures that decode alike.
  PlayerData d = Decode(ReadFile(Fixture("midgame.dat"))).data;
  // Does not fit in 32 bits: cut to its low 32 bits it would read back as 705032704.
  EXPECT_EQ(d.total_point, 5000000000LL);
  EXPECT_EQ(d.audio, 2);
  // 3.25 is exact in binary floating point, so comparing for equality is sound.
  EXPECT_EQ(d.x, 3.25f);
  EXPECT_EQ(d.upgrades_state.at(2, 4), 1);
  EXPECT_EQ(d.balls_state.rows, 82);
}

// The midgame record, written in each of the forms below, reads back the same.
TEST(NrbfReader, ReadsEveryEquivalentForm) {
  const PlayerData want = FixtureValues("midgame");
  struct Case {
    const char* name;
    std::function<void(StreamPlan&)> change;
  };
  const Case cases[] = {
      {"members in reverse order", [](StreamPlan& s) { std::reverse(s.fields.begin(), s.fields.end()); }},
      {"class record without types", [](StreamPlan& s) { s.record = RecordType::kClassWithMembers; }},
      {"system class with types", [](StreamPlan& s) { s.record = RecordType::kSystemClassWithMembersAndTypes; }},
      {"system class without types", [](StreamPlan& s) { s.record = RecordType::kSystemClassWithMembers; }},
      {"another library name and id",
       [](StreamPlan& s) {
         s.library = "Player, Version=3.1.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef";
         // The class record names its library by id, so the reader must match ids from the stream
         // and expect neither a fixed number nor a fixed name.
         s.library_id = 77;
       }},
      {"other root and header ids",
       [](StreamPlan& s) {
         // The root is found through the id in the header, not by a fixed number.
         s.root_id = 42;
         s.header_id = 0;
       }},
      {"class record reused by a ClassWithId record", [](StreamPlan& s) { s.metadata_from = 9; }},
      {"every member declared Object, values typed",
       [](StreamPlan& s) {
         // Once a member is declared Object, the declaration no longer says which primitive
         // follows; each such value has to carry its own type code.
         for (FieldSpec& f : s.fields) f.type = BinaryType::kObject;
       }},
      {"arrays before the class record",
       [](StreamPlan& s) {
         // References that pointed forward now point back to objects already read. The writer is
         // moved, not copied, because writing the arrays on both sides of the root would define
         // their ids twice.
         s.before_root = s.after_root;
         s.after_root = nullptr;
       }},
      {"arrays inline in the member values",
       [](StreamPlan& s) {
         // This copy ends with the lambda, but the value writers run later, inside Write. Each of
         // them therefore captures its own grid by value.
         PlayerData m = FixtureValues("midgame");
         int32_t id = 100;
         for (const PlayerDataField& p : kPlayerDataFields) {
           // get_if yields a pointer to the member pointer, hence the double star in m.**grid, or
           // null when the member is not a grid. Ids count up from 100, clear of the small ids
           // used elsewhere: the first grid gets 100, the next 101.
           auto grid = std::get_if<Grid PlayerData::*>(&p.member);
           if (!grid) continue;
           Field(s, std::string(p.name)).value = [id = id++, g = m.**grid](nrbf::Writer& w) { GridArray(w, id, g); };
         }
         // The arrays now stand in the member values, so the separate ones must go; otherwise the
         // test would not show which set was read.
         s.after_root = nullptr;
       }},
      {"arrays with lower bounds",
       [](StreamPlan& s) {
         // Keeps ids 3 to 6, so the references in the class record still fit. Only the array kind
         // changes: lower bounds now stand between the lengths and the elements, and the grids
         // must come out the same as without them.
         s.after_root = [](nrbf::Writer& w) {
           PlayerData m = FixtureValues("midgame");
           GridArray(w, 3, m.balls_state, nrbf::BinaryArrayType::kRectangularOffset);
           GridArray(w, 4, m.borders_state, nrbf::BinaryArrayType::kRectangularOffset);
           GridArray(w, 5, m.playfields_state, nrbf::BinaryArrayType::kRectangularOffset);
           GridArray(w, 6, m.upgrades_state, nrbf::BinaryArrayType::kRectangularOffset);
         };
       }},
      {"libraries and unreferenced objects between the records",
       [](StreamPlan& s) {
         // Copied first, because after_root is replaced below by a writer that calls the old one.
         auto arrays = s.after_root;
         s.before_root = [](nrbf::Writer& w) {
           w.Library(50, "Elsewhere");
           w.Record(RecordType::kBinaryObjectString);
           w.Int32(60);
           w.String("not part of the record");
         };
         // The library record is not the member's value. The reader has to take it in and still
         // treat the reference after it as the value of upgrades_state.
         Field(s, "upgrades_state").value = [](nrbf::Writer& w) {
           w.Library(51, "Just before a value");
           w.MemberReference(6);
         };
         s.after_root = [arrays](nrbf::Writer& w) {
           arrays(w);
           w.Record(RecordType::kArraySinglePrimitive);
           w.Int32(61);
           w.Int32(2);
           w.Byte(static_cast<uint8_t>(PrimitiveType::kInt16));
           // One little-endian word supplies both Int16 elements: the bytes 01 00 02 00 are the
           // values 1 and 2.
           w.Int32(0x00020001);
           w.Record(RecordType::kArraySingleObject);
           w.Int32(62);
           // The 300 elements are made up exactly: one reference to string 60, a run of 255 nulls
           // and a run of 44. The first kind of run has a one-byte count and ends at 255, so the
           // rest needs the kind with a four-byte count.
           w.Int32(300);
           w.Record(RecordType::kMemberReference);
           w.Int32(60);
           w.Record(RecordType::kObjectNullMultiple256);
           w.Byte(255);
           w.Record(RecordType::kObjectNullMultiple);
           w.Int32(44);
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new plan for each case, so that the changes do not add up.
    StreamPlan plan = PlanOf(want);
    c.change(plan);
    Decoded d = Decode(Write(plan));
    ASSERT_TRUE(d.ok) << d.error.Message();
    EXPECT_EQ(d.data, want);
  }
}

TEST(NrbfReader, TwoMembersMayShareOneArray) {
  PlayerData want = FixtureValues("fresh");
  StreamPlan plan = PlanOf(want);
  // Points playfields_state at array 4, which borders_state refers to as well. Array 5 would then
  // belong to no member and is not written below.
  Field(plan, "playfields_state").value = [](nrbf::Writer& w) { w.MemberReference(4); };
  plan.after_root = [&want](nrbf::Writer& w) {
    GridArray(w, 3, want.balls_state);
    GridArray(w, 4, want.borders_state);
    GridArray(w, 6, want.upgrades_state);
  };
  Decoded d = Decode(Write(plan));
  ASSERT_TRUE(d.ok) << d.error.Message();
  // Compared with the borders, not with want.playfields_state, which still holds the fixture's own
  // grid.
  EXPECT_EQ(d.data.playfields_state, want.borders_state);
}

TEST(NrbfReader, GridsKeepWhateverDimensionsTheFileGives) {
  PlayerData want = FixtureValues("fresh");
  // None of these shapes is taken from the fixture. The three empty grids have no elements, yet 0
  // by 0, 0 by 7 and 4 by 0 must stay distinct, so the dimensions themselves have to survive the
  // round trip.
  want.balls_state = Grid(3, 2, {1, 350, 0, 400, 0, 3000});
  want.borders_state = Grid(0, 0);
  want.playfields_state = Grid(0, 7);
  want.upgrades_state = Grid(4, 0);
  Decoded d = Decode(EncodePlayerData(want));
  ASSERT_TRUE(d.ok) << d.error.Message();
  EXPECT_EQ(d.data, want);
}

// One damaged or hostile input, what the reader must say about it and where.
struct Malformed {
  const char* name;
  Bytes bytes;
  ErrorKind kind;
  size_t offset;
};

// Byte offsets in fresh.dat (see `xxd fresh.dat`): the class record starts at 88, its
// member count at 104, the name "x" at 118, "lifes" at 124; the member types at 275 and
// their primitive codes at 292; the library id of the class record at 369; the values at
// 373 with the first grid reference at 405; the arrays at 453 and 1129; the end record at 1409.
Bytes Patched(Bytes bytes, size_t at, std::initializer_list<uint8_t> with) {
  // Overwrites in place and never changes the length, so the offsets of everything after the patch
  // stay valid. The copy is unchecked: at plus the number of new bytes must not pass the end.
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

// The expected offset is where the faulty item begins, which can lie before the patched byte.
// Changing the class name at 103 is reported at 88, the start of the class record, and changing
// the reference id at 406 is reported at 405, the start of the reference. If fresh.dat is ever
// written anew, the patch positions and the expected offsets have to be worked out again together.
std::vector<Malformed> FixtureDamage() {
  const Bytes fresh = ReadFile(Fixture("fresh.dat"));
  Bytes longer = fresh;
  longer.push_back(0);
  // The library name has its length at 22 and runs from 23 to 87, which is 65 bytes. After the cut
  // only 27 remain, so the length is already refused as too long before any of the name is read.
  Bytes cut_name(fresh.begin(), fresh.begin() + 50);
  Bytes cut_at_end(fresh.begin(), fresh.end() - 1);
  // The header takes 17 bytes, a record type and four Int32 values, so the reader fails at 17 when
  // it looks for the next record.
  Bytes header_only(fresh.begin(), fresh.begin() + 17);
  // Multi-byte patches are little-endian: ff ff ff 7f is 2^31 - 1 and fe ff ff ff is -2. Sizes are
  // checked against the bytes left, not against a fixed limit. The first array's elements start at
  // 473 and end before 1129, 656 bytes as Int32. Declared Int64 they would need 1312, but only 937
  // bytes of the file remain, so the error names the lengths at 463.
  return {
      {"empty input", {}, ErrorKind::kTruncated, 0},
      {"no header first", Patched(fresh, 0, {5}), ErrorKind::kBadRecord, 0},
      {"version 2.0", Patched(fresh, 9, {2}), ErrorKind::kBadValue, 9},
      {"header alone", header_only, ErrorKind::kTruncated, 17},
      {"cut inside the library name", cut_name, ErrorKind::kTooLong, 22},
      {"end record missing", cut_at_end, ErrorKind::kTruncated, 1409},
      {"byte after the end record", longer, ErrorKind::kTrailingBytes, 1410},
      {"member count of 2^31 - 1", Patched(fresh, 104, {0xff, 0xff, 0xff, 0x7f}), ErrorKind::kTooLong, 104},
      {"negative member count", Patched(fresh, 104, {0xff, 0xff, 0xff, 0xff}), ErrorKind::kBadValue, 104},
      {"string length over 31 bits", Patched(fresh, 93, {0xff, 0xff, 0xff, 0xff, 0x7f}), ErrorKind::kBadValue, 93},
      {"other class name", Patched(fresh, 103, {'b'}), ErrorKind::kUnexpectedType, 88},
      {"unknown member 'lives'", Patched(fresh, 127, {'v'}), ErrorKind::kUnexpectedType, 124},
      {"member 'y' named twice", Patched(fresh, 119, {'y'}), ErrorKind::kBadValue, 120},
      {"binary type 9", Patched(fresh, 275, {9}), ErrorKind::kBadValue, 275},
      {"primitive type 4", Patched(fresh, 292, {4}), ErrorKind::kBadValue, 292},
      {"primitive type String", Patched(fresh, 292, {18}), ErrorKind::kBadValue, 292},
      {"class of a library never defined", Patched(fresh, 369, {7}), ErrorKind::kMissingObject, 369},
      {"reference to a missing object", Patched(fresh, 406, {9}), ErrorKind::kMissingObject, 405},
      {"record type 99 as a value", Patched(fresh, 405, {99}), ErrorKind::kBadRecord, 405},
      {"header record as a value", Patched(fresh, 405, {0}), ErrorKind::kBadRecord, 405},
      {"record type 99 at the top level", Patched(fresh, 453, {99}), ErrorKind::kBadRecord, 453},
      {"reference at the top level", Patched(fresh, 453, {9}), ErrorKind::kBadRecord, 453},
      {"method call record", Patched(fresh, 453, {21}), ErrorKind::kBadRecord, 453},
      {"two arrays with id 3", Patched(fresh, 1130, {3}), ErrorKind::kDuplicateId, 1129},
      {"array kind 6", Patched(fresh, 458, {6}), ErrorKind::kBadValue, 458},
      {"jagged array of rank 2", Patched(fresh, 458, {1}), ErrorKind::kBadValue, 459},
      {"rank 0", Patched(fresh, 459, {0}), ErrorKind::kBadValue, 459},
      {"rank 2^30", Patched(fresh, 459, {0, 0, 0, 0x40}), ErrorKind::kTooLong, 459},
      {"2^31 - 1 rows", Patched(fresh, 463, {0xff, 0xff, 0xff, 0x7f}), ErrorKind::kTooLong, 463},
      {"2^31 - 1 by 2^31 - 1", Patched(fresh, 463, {0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0x7f}),
       ErrorKind::kTooLong, 463},
      {"negative rows", Patched(fresh, 463, {0xfe, 0xff, 0xff, 0xff}), ErrorKind::kBadValue, 463},
      {"elements of Int64, twice the bytes", Patched(fresh, 472, {9}), ErrorKind::kTooLong, 463},
      {"root id of no object", Patched(fresh, 1, {7}), ErrorKind::kMissingObject, 1},
      {"root that is an array", Patched(fresh, 1, {3}), ErrorKind::kUnexpectedType, 453},
  };
}

// Hand-made streams: well-formed as far as the format goes, but not a PlayerData record
// the game can use, or built to cost the reader too much.
std::vector<Malformed> HandMade() {
  const PlayerData fresh = FixtureValues("fresh");
  std::vector<Malformed> cases;
  // Each case starts from an intact plan and changes one thing. The offset is stored as 0 because
  // the test that uses these cases does not compare it; it only requires the reported offset to
  // lie inside the input.
  auto add = [&](const char* name, std::function<void(StreamPlan&)> change, ErrorKind kind) {
    StreamPlan plan = PlanOf(fresh);
    change(plan);
    cases.push_back({name, Write(plan), kind, 0});
  };
  add(
      "max_score declared Int32",
      [](StreamPlan& s) {
        // Declaration and writer change together. Four bytes are declared and four are written, so
        // the values after it stay aligned and the type itself is what gets refused.
        FieldSpec& f = Field(s, "max_score");
        f.primitive = PrimitiveType::kInt32;
        f.value = [](nrbf::Writer& w) { w.Int32(5); };
      },
      ErrorKind::kUnexpectedType);
  add(
      "x as a typed Double in a record without types",
      [](StreamPlan& s) {
        s.record = RecordType::kClassWithMembers;
        FieldSpec& f = Field(s, "x");
        f.primitive = PrimitiveType::kDouble;
        // A Double has eight bytes and 0.0 is all zero bits, so an Int64 of 0 writes it.
        f.value = [](nrbf::Writer& w) { w.Int64(0); };
      },
      ErrorKind::kUnexpectedType);
  add(
      "share declared String", [](StreamPlan& s) { Field(s, "share").type = BinaryType::kString; },
      ErrorKind::kUnexpectedType);
  add(
      "pt declared Object and holding a string",
      [](StreamPlan& s) {
        // The primitive code is cleared because the value is now a whole record, a string with an
        // unused id, written in place of the number.
        FieldSpec& f = Field(s, "pt");
        f.type = BinaryType::kObject;
        f.primitive = PrimitiveType::kNone;
        f.value = [](nrbf::Writer& w) {
          w.Record(RecordType::kBinaryObjectString);
          w.Int32(40);
          w.String("12345");
        };
      },
      ErrorKind::kUnexpectedType);
  add(
      "grid declared System.Int64[,]", [](StreamPlan& s) { Field(s, "balls_state").class_name = "System.Int64[,]"; },
      ErrorKind::kUnexpectedType);
  add(
      "null grid",
      [](StreamPlan& s) {
        Field(s, "borders_state").value = [](nrbf::Writer& w) { w.Record(RecordType::kObjectNull); };
      },
      ErrorKind::kUnexpectedType);
  add(
      "grid referring to a string",
      [](StreamPlan& s) {
        auto arrays = s.after_root;
        // Id 40 is defined only after the arrays, so the reference looks valid while the members
        // are read. What it leads to can be judged only once the string has been read.
        Field(s, "borders_state").value = [](nrbf::Writer& w) { w.MemberReference(40); };
        s.after_root = [arrays](nrbf::Writer& w) {
          arrays(w);
          w.Record(RecordType::kBinaryObjectString);
          w.Int32(40);
          w.String("1,350");
        };
      },
      ErrorKind::kUnexpectedType);
  add(
      "grid referring to a single Int32 array",
      [](StreamPlan& s) {
        auto arrays = s.after_root;
        // The element type is right, but an array of one dimension cannot stand for a grid of rows
        // and columns.
        Field(s, "borders_state").value = [](nrbf::Writer& w) { w.MemberReference(40); };
        s.after_root = [arrays](nrbf::Writer& w) {
          arrays(w);
          w.Record(RecordType::kArraySinglePrimitive);
          w.Int32(40);
          w.Int32(1);
          w.Byte(static_cast<uint8_t>(PrimitiveType::kInt32));
          w.Int32(350);
        };
      },
      ErrorKind::kUnexpectedType);
  add(
      "member 'audio' missing", [](StreamPlan& s) { s.fields.pop_back(); }, ErrorKind::kUnexpectedType);
  add(
      "member 'bonus' the game does not have",
      [](StreamPlan& s) {
        // Copied rather than held by reference, since push_back may move the vector's elements.
        // Starting from an existing member keeps the declared type and the value of the extra one
        // consistent.
        FieldSpec extra = Field(s, "share");
        extra.name = "bonus";
        s.fields.push_back(extra);
      },
      ErrorKind::kUnexpectedType);
  add(
      "ClassWithId of a class not defined before",
      [](StreamPlan& s) {
        // The record takes its member list from class 12, which nothing has defined yet. Without
        // that list the reader cannot know which values follow, so a later definition would not
        // help.
        s.before_root = [](nrbf::Writer& w) {
          w.Record(RecordType::kClassWithId);
          w.Int32(8);
          w.Int32(12);
        };
      },
      ErrorKind::kMissingObject);
  add(
      "run of nulls longer than the array",
      [](StreamPlan& s) {
        s.before_root = [](nrbf::Writer& w) {
          w.Record(RecordType::kArraySingleObject);
          w.Int32(40);
          w.Int32(3);
          w.Record(RecordType::kObjectNullMultiple256);
          // Four nulls for an array of three elements.
          w.Byte(4);
        };
      },
      ErrorKind::kTooLong);
  add(
      "run of no nulls",
      [](StreamPlan& s) {
        s.before_root = [](nrbf::Writer& w) {
          w.Record(RecordType::kArraySingleObject);
          w.Int32(40);
          w.Int32(3);
          w.Record(RecordType::kObjectNullMultiple);
          // A run of zero fills no slot, so accepting it would let a stream add records without
          // getting any nearer to the end of the array.
          w.Int32(0);
        };
      },
      ErrorKind::kBadValue);
  add(
      "object array of 2^62 elements, not even runs of nulls fit",
      [](StreamPlan& s) {
        // Two lengths of 2^31 - 1 multiply to nearly 2^62 elements. One run of nulls takes five
        // bytes and covers at most 2^31 - 1 of them, so about 2^31 runs, more than 10 GB, would be
        // needed. The size can therefore be refused from the bytes left, even though nulls are so
        // compact.
        s.after_root = [](nrbf::Writer& w) {
          w.Record(RecordType::kBinaryArray);
          w.Int32(40);
          w.Byte(static_cast<uint8_t>(nrbf::BinaryArrayType::kRectangular));
          w.Int32(2);
          w.Int32(0x7fffffff);
          w.Int32(0x7fffffff);
          w.Byte(static_cast<uint8_t>(BinaryType::kObject));
          w.Record(RecordType::kObjectNullMultiple);
          w.Int32(0x7fffffff);
        };
      },
      ErrorKind::kTooLong);
  add(
      "object array of 2^31 - 1 nulls, one run short",
      [](StreamPlan& s) {
        // Here a single five-byte run could have covered the whole array, so its length alone is
        // no reason to refuse it. The run stops one short, at 2^31 - 2, and the record that comes
        // next is no value for the last slot.
        s.after_root = [](nrbf::Writer& w) {
          w.Record(RecordType::kArraySingleObject);
          w.Int32(40);
          w.Int32(0x7fffffff);
          w.Record(RecordType::kObjectNullMultiple);
          w.Int32(0x7ffffffe);
        };
      },
      ErrorKind::kBadRecord);
  add(
      "Char that is half a UTF-8 character",
      [](StreamPlan& s) {
        s.before_root = [](nrbf::Writer& w) {
          w.Record(RecordType::kArraySinglePrimitive);
          w.Int32(40);
          w.Int32(1);
          w.Byte(static_cast<uint8_t>(PrimitiveType::kChar));
          // 0xc3 opens a two-byte character, whose second byte must lie between 0x80 and 0xbf;
          // 0x28 does not.
          w.Byte(0xc3);
          w.Byte(0x28);
        };
      },
      ErrorKind::kBadValue);
  // Classes nested inline, each holding the next as its one member of type Object.
  auto nest = [](int depth) {
    // depth is captured by value at both levels because the writers run after nest has returned.
    return [depth](StreamPlan& s) {
      Field(s, "upgrades_state").value = [depth](nrbf::Writer& w) {
        // Each round writes a class with one Object member and leaves its value open, and the next
        // round supplies that value. Class records have no end marker, so the single null after
        // the loop completes them all. Counting ids up from 1000 keeps them distinct.
        for (int i = 0; i < depth; ++i) {
          w.Record(RecordType::kSystemClassWithMembersAndTypes);
          w.Int32(1000 + i);
          w.String("Box");
          w.Int32(1);
          w.String("inner");
          w.Byte(static_cast<uint8_t>(BinaryType::kObject));
        }
        w.Record(RecordType::kObjectNull);
      };
    };
  };
  // The record itself is at depth 1: 63 classes inside it are within the bound.
  add("63 classes nested in the record", nest(nrbf::kMaxNesting - 1), ErrorKind::kUnexpectedType);
  // One class more puts the innermost at depth 65, past the bound of 64. The case before it is
  // read to the end and refused only because a class is no grid, which shows that the bound itself
  // is still allowed.
  add("64 classes nested in the record", nest(nrbf::kMaxNesting), ErrorKind::kTooDeep);
  return cases;
}

TEST(NrbfReader, RefusesDamagedInputWithWhatAndWhere) {
  for (const Malformed& c : FixtureDamage()) {
    SCOPED_TRACE(c.name);
    Decoded d = Decode(c.bytes);
    ASSERT_FALSE(d.ok);
    EXPECT_EQ(d.error.kind, c.kind) << d.error.Message();
    EXPECT_EQ(d.error.offset, c.offset) << d.error.Message();
    // rfind with a start position of 0 can match only at the front, so this requires the message
    // to begin with the offset, such as "offset 104: ".
    EXPECT_EQ(d.error.Message().rfind("offset " + std::to_string(c.offset) + ": ", 0), 0u) << d.error.Message();
  }
}

TEST(NrbfReader, RefusesRecordsTheGameCannotUse) {
  for (const Malformed& c : HandMade()) {
    SCOPED_TRACE(c.name);
    Decoded d = Decode(c.bytes);
    ASSERT_FALSE(d.ok);
    EXPECT_EQ(d.error.kind, c.kind) << d.error.Message();
    EXPECT_LT(d.error.offset, c.bytes.size());
    EXPECT_FALSE(d.error.what.empty());
  }
}

TEST(NrbfReader, NamesTheMemberThatIsWrong) {
  StreamPlan plan = PlanOf(FixtureValues("fresh"));
  Field(plan, "borders_state").value = [](nrbf::Writer& w) { w.Record(RecordType::kObjectNull); };
  Decoded d = Decode(Write(plan));
  ASSERT_FALSE(d.ok);
  EXPECT_NE(d.error.what.find("'borders_state'"), std::string::npos) << d.error.what;
  // The first grid reference is at 405 and takes five bytes, a record type and an Int32 id, so the
  // next value begins at 410.
  EXPECT_EQ(d.error.offset, 410u);  // the value of the second grid member
}

TEST(NrbfReader, EveryCutOfAFileIsRefused) {
  const Bytes midgame = ReadFile(Fixture("midgame.dat"));
  // Tries each proper prefix, from no bytes at all to one byte short of the whole file.
  for (size_t size = 0; size < midgame.size(); ++size) {
    Decoded d = Decode(Bytes(midgame.begin(), midgame.begin() + static_cast<std::ptrdiff_t>(size)));
    ASSERT_FALSE(d.ok) << size;
    // Two kinds are possible: a cut through a fixed-size item is kTruncated, while a length or
    // count that promises more than what is left is kTooLong.
    ASSERT_TRUE(d.error.kind == ErrorKind::kTruncated || d.error.kind == ErrorKind::kTooLong)
        << size << ": " << d.error.Message();
    // The offset may equal the size, as when a record is expected exactly where the input ends.
    ASSERT_LE(d.error.offset, size) << d.error.Message();
  }
}

TEST(NrbfReader, FailedDecodeLeavesTheRecordAsItWas) {
  // Starts from midgame while the input is based on fresh, so even a partly copied result would
  // show up as a difference.
  PlayerData d = FixtureValues("midgame");
  nrbf::Error error;
  Bytes bytes = EncodePlayerData(FixtureValues("fresh"));
  // Byte 405 is the reference's record type and 406 the low byte of its id. The index relies on
  // EncodePlayerData laying out the record as fresh.dat does.
  bytes[406] = 9;  // a grid reference to nothing, found only after all values are read
  ASSERT_FALSE(DecodePlayerData(bytes, d, error));
  EXPECT_EQ(d, FixtureValues("midgame"));
}

// Inputs the fuzzer found troublesome once; each must be refused (or read) quietly.
TEST(NrbfReader, FuzzRegressions) {
  const std::filesystem::path dir = std::filesystem::path(SLINGHOOPS_TESTS_DIR) / "../fuzz/regressions/nrbf_reader";
  // Makes a wrong path fail with its name instead of an exception from the iterator below.
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    SCOPED_TRACE(entry.path().filename().string());
    Decoded d = Decode(ReadFile(entry.path()));
    // Either outcome is accepted, since what matters is that decoding returns at all; a refusal
    // still has to say what was wrong.
    if (!d.ok) {
      EXPECT_FALSE(d.error.what.empty());
    }
  }
}

}  // namespace
