// The replay file: what is written reads back the same, the live clock's frames keep one
// length on a steady screen, and the reader refuses what is no replay, naming the byte.
#include <gtest/gtest.h>

#include <random>

#include "engine/clock.h"
#include "engine/replay_file.h"

namespace {

using engine::replay::Frame;
using engine::replay::Item;

Item Pointer(engine::PointerAction a, float x, float y) {
  Item i;
  i.event.action = a;
  i.event.screen = {x, y};
  return i;
}

engine::replay::Replay Sample() {
  engine::replay::Replay r;
  r.settings = "ads=fill;services=ok";
  r.summary = {42, -1, 40, engine::replay::Outcome::kGameOver, 1798761600000};
  engine::replay::Segment& s = r.segments.emplace_back();
  s.start_state = {2, 4, 6};
  s.clock.ticks = 720;
  s.clock.scene_ticks = 700;
  s.clock.frames = 60;
  s.width = 1280;
  s.height = 720;
  s.ending = engine::replay::Ending::kGameOver;
  Item now{Item::Kind::kNow};
  now.value = -3;
  s.start = {now, {Item::Kind::kCheck, {}, 0, 0, 0xdeadbeef}};
  // Quiet frames, a press, whole-pixel moves near and far, a float, a length changed for a
  // frame and for good, keys, the stick, a pause, a resize and a quit.
  for (int i = 0; i < 70; ++i) s.frames.push_back({12, {}});
  s.frames.push_back({12, {Pointer(engine::PointerAction::Down, 100, 200)}});
  s.frames.push_back({12, {Pointer(engine::PointerAction::Move, 103, 198)}});
  s.frames.push_back({12, {Pointer(engine::PointerAction::Move, 143, 100)}});
  s.frames.push_back({13, {Pointer(engine::PointerAction::Move, 143.37f, 100.5f)}});
  s.frames.push_back({12, {Pointer(engine::PointerAction::Up, 143.37f, 100.5f)}});
  s.frames.push_back({40, {}});
  Item key;
  key.event.kind = engine::InputEvent::Kind::KeyDown;
  key.event.key = engine::Key::Space;
  Item stick;
  stick.event.kind = engine::InputEvent::Kind::Stick;
  stick.event.stick = {0.5f, -1.0f};
  Item resize{Item::Kind::kResize};
  resize.width = 800;
  resize.height = 600;
  s.frames.push_back({6, {key, stick, {Item::Kind::kPause}, {Item::Kind::kResume}, resize}});
  s.frames.push_back({6, {{Item::Kind::kQuit}, {Item::Kind::kCheck, {}, 0, 0, 7}}});
  return r;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
  const engine::replay::Replay r = Sample();
  const std::vector<uint8_t> bytes = engine::replay::Encode(r);
  engine::replay::Replay back;
  std::string error;
  ASSERT_TRUE(engine::replay::Decode(bytes, back, error)) << error;
  EXPECT_EQ(back.settings, r.settings);
  EXPECT_EQ(back.summary.score, 42);
  EXPECT_EQ(back.summary.lives, -1);
  ASSERT_EQ(back.segments.size(), 1u);
  const auto &a = r.segments[0], &b = back.segments[0];
  EXPECT_EQ(b.start_state, a.start_state);
  EXPECT_EQ(b.clock, a.clock);
  EXPECT_EQ(b.start, a.start);
  ASSERT_EQ(b.frames.size(), a.frames.size());
  for (size_t i = 0; i < a.frames.size(); ++i) {
    EXPECT_EQ(b.frames[i].units, a.frames[i].units) << i;
    EXPECT_EQ(b.frames[i].items, a.frames[i].items) << i;
  }
  // A thousand more quiet frames of one length take a byte for every 64.
  engine::replay::Replay longer = r;
  longer.segments[0].frames.insert(longer.segments[0].frames.begin(), 1000, Frame{12, {}});
  EXPECT_LE(engine::replay::Encode(longer).size(), bytes.size() + 16);
}

TEST(ReplayFileTest, TheReaderRefusesWhatIsNoReplayNamingTheByte) {
  const std::vector<uint8_t> good = engine::replay::Encode(Sample());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  std::vector<uint8_t> cut(good.begin(), good.end() - 10), version = good, flipped = good;
  version[4] = 9;
  flipped[good.size() / 2] ^= 1;
  const std::vector<Case> cases = {
      {"empty", {}, "byte 0: not a replay"},
      {"cut short", cut, "check sum"},
      {"another version", version, "byte 4: a replay of version 9"},
      {"a byte changed", flipped, "check sum does not match"},
  };
  for (const Case& c : cases) {
    engine::replay::Replay r;
    std::string error;
    EXPECT_FALSE(engine::replay::Decode(c.bytes, r, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ReplayFileTest, ALiveClockKeepsOneFrameLengthOnASteadyScreen) {
  for (int hz : {60, 90, 120, 144}) {
    engine::Clock clock;
    clock.Configure(0);
    std::mt19937 random(1);
    // Each frame comes at its refresh, 0.5 ms early or late (normal).
    std::normal_distribution<double> jitter(0, 0.0005);
    int changes = 0;
    int64_t last = -1;
    double real = 0, late = 0;
    for (int i = 0; i < hz * 60; ++i) {
      const double now_late = jitter(random), dt = 1.0 / hz + now_late - late;
      late = now_late;
      real += dt;
      clock.BeginFrame(dt);
      if (i > 0 && clock.LastUnits() != last) ++changes;
      last = clock.LastUnits();
      EXPECT_NEAR(clock.Time(), real, 0.01) << hz;
    }
    EXPECT_EQ(last, engine::Clock::kTicksPerSecond / hz) << hz;
    EXPECT_LT(changes, 10) << hz << " Hz: the length changed " << changes << " times in a minute";
  }
  // A stall: the clock catches up at once.
  engine::Clock clock;
  clock.Configure(0);
  for (int i = 0; i < 10; ++i) clock.BeginFrame(1.0 / 60);
  clock.BeginFrame(0.1);
  EXPECT_NEAR(clock.Time(), 10.0 / 60 + 0.1, 0.005);
}

}  // namespace
