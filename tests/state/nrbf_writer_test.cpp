// Writing save files: the same bytes as the independent writer for the same values, and
// every record read back as written.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>

#include "save_support.h"
#include "state/nrbf.h"
#include "state/player_data.h"

namespace {

using namespace save_test;

// Two kinds of check complement each other. Fixed bytes, from the fixtures and the length
// prefixes, pin the format from outside, while round trips through EncodePlayerData and
// DecodePlayerData reach values the fixtures do not hold; a round trip alone would miss a mistake
// that writer and reader share. Extremes and Random supply records for the round trips.
TEST(NrbfWriter, WritesTheFixturesByteForByte) {
  for (std::string name : {"fresh", "midgame"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(EncodePlayerData(FixtureValues(name), kPlayerDataLibrary), ReadFile(Fixture(name + ".dat")));
  }
}

TEST(NrbfWriter, StringLengthsUseSevenBitGroups) {
  struct Case {
    size_t length;
    Bytes prefix;
  };
  // Low seven bits come first, and 0x80 marks that more follow: 300 is 2 * 128 + 44, so 0x2c
  // becomes 0xac, then 0x02. The lengths 127 and 128 sit on either side of the step to two bytes;
  // 16384 is the first to need three.
  const Case cases[] = {
      {0, {0x00}}, {127, {0x7f}}, {128, {0x80, 0x01}}, {300, {0xac, 0x02}}, {16384, {0x80, 0x80, 0x01}}};
  for (const Case& c : cases) {
    nrbf::Writer w;
    w.String(std::string(c.length, 'a'));
    // Must stop the test on a mismatch, since the next line slices the prefix without checking the
    // size.
    ASSERT_EQ(w.bytes().size(), c.prefix.size() + c.length);
    EXPECT_EQ(Bytes(w.bytes().begin(), w.bytes().begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix)
        << c.length;
  }
}

PlayerData Extremes() {
  PlayerData d;
  d.max_score = std::numeric_limits<int64_t>::max();
  d.total_point = std::numeric_limits<int64_t>::min();
  d.x = -0.0f;
  d.y = std::numeric_limits<float>::denorm_min();
  d.z = std::numeric_limits<float>::infinity();
  d.lifes = -1;
  d.current_score = std::numeric_limits<int32_t>::min();
  d.current_ball = std::numeric_limits<int32_t>::max();
  d.balls_state = Grid(1, 1, {-7});
  // Grids without cells: only their dimensions are left to be written and read back.
  d.borders_state = Grid(0, 0);
  d.playfields_state = Grid(2, 0);
  d.upgrades_state = Grid(0, 3);
  d.audio = 0;
  return d;
}

PlayerData Random(std::mt19937& rng) {
  auto i32 = [&] { return static_cast<int32_t>(rng()); };
  auto i64 = [&] { return static_cast<int64_t>((uint64_t{rng()} << 32) | rng()); };
  auto f32 = [&] {
    // The generator's result type may be wider than 32 bits, and bit_cast needs equal sizes.
    float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    return f == f ? f : 1.5f;  // NaN never equals itself; its bytes are checked below
  };
  auto grid = [&] {
    // 0 to 89 rows and 0 to 5 columns, so empty grids turn up too.
    Grid g(static_cast<int>(rng() % 90), static_cast<int>(rng() % 6));
    for (int32_t& cell : g.cells) cell = i32();
    return g;
  };
  PlayerData d;
  d.max_score = i64();
  d.x = f32();
  d.y = f32();
  d.z = f32();
  d.lifes = i32();
  d.current_score = i32();
  d.current_ball = i32();
  d.balls_state = grid();
  d.borders_state = grid();
  d.playfields_state = grid();
  d.upgrades_state = grid();
  d.current_playfield = i32();
  d.current_border = i32();
  d.pt = i32();
  d.total_point = i64();
  d.share = i32();
  d.audio = i32();
  return d;
}

TEST(NrbfWriter, EveryRecordReadsBackAsWritten) {
  std::vector<PlayerData> records = {FixtureValues("fresh"), FixtureValues("midgame"), Extremes(), PlayerData{}};
  // The fixed seed lets a failing index be reproduced: 0 to 3 are the chosen records, 4 to 203 the
  // random ones.
  std::mt19937 rng(20240601);
  for (int i = 0; i < 200; ++i) records.push_back(Random(rng));
  for (size_t i = 0; i < records.size(); ++i) {
    PlayerData back;
    nrbf::Error error;
    ASSERT_TRUE(DecodePlayerData(EncodePlayerData(records[i]), back, error)) << i << ": " << error.Message();
    ASSERT_EQ(back, records[i]) << i;
  }
}

TEST(NrbfWriter, NotANumberKeepsItsBits) {
  PlayerData d;
  // A quiet NaN: bit 0x00400000 is set, and 0x1234 is payload that must survive.
  d.x = std::bit_cast<float>(0x7fc01234u);
  d.y = std::bit_cast<float>(0xffbfffffu);  // a signalling NaN stays one
  PlayerData back;
  nrbf::Error error;
  ASSERT_TRUE(DecodePlayerData(EncodePlayerData(d), back, error)) << error.Message();
  EXPECT_EQ(std::bit_cast<uint32_t>(back.x), 0x7fc01234u);
  EXPECT_EQ(std::bit_cast<uint32_t>(back.y), 0xffbfffffu);
}

TEST(NrbfWriter, AGridShortOfCellsIsPaddedNotCorrupted) {
  PlayerData d;
  d.balls_state = Grid(2, 2, {1, 2, 3, 4});
  // The dimensions still promise four cells while three are held, so the missing one must come
  // back as 0.
  d.balls_state.cells.resize(3);
  PlayerData back;
  nrbf::Error error;
  ASSERT_TRUE(DecodePlayerData(EncodePlayerData(d), back, error)) << error.Message();
  EXPECT_EQ(back.balls_state, Grid(2, 2, {1, 2, 3, 0}));
}

TEST(NrbfWriter, AnyLibraryNameReadsBack) {
  PlayerData want = FixtureValues("midgame");
  // 5000 characters need a two-byte length prefix.
  for (std::string library : {std::string(), std::string("x"), std::string(5000, 'L')}) {
    PlayerData back;
    nrbf::Error error;
    ASSERT_TRUE(DecodePlayerData(EncodePlayerData(want, library), back, error)) << error.Message();
    EXPECT_EQ(back, want);
  }
}

}  // namespace
