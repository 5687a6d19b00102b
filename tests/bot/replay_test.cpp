// The bot's games are replays: they play back headless to the same end, and a replay
// edited by one byte anywhere is refused or differs, saying where.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/files.h"
#include "engine/replay_file.h"
#include "replay/playback.h"
#include "support/run_binary.h"
#include "support/scratch_engine.h"

namespace {

class ReplayTest : public test_support::ScratchEngineTest {
 protected:
  // The bot plays a few games; the shortest finished one is read.
  std::vector<uint8_t> ShortestGame() {
    test_support::Ran r = test_support::Finish(
        test_support::StartBinary({"--headless", "--autoplay", "40", "--seed", "2", "--data-dir",
                                   (scratch_ / "data").string(), "--cache-dir", (scratch_ / "cache").string()},
                                  scratch_),
        std::chrono::seconds(120));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<uint8_t> shortest;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_ / "data" / "replays")) {
      if (entry.path().filename() == "current.shrp") continue;
      std::vector<uint8_t> bytes;
      std::string error;
      EXPECT_TRUE(engine::ReadAllBytes(entry.path().string(), 1 << 20, bytes, error)) << error;
      if (shortest.empty() || bytes.size() < shortest.size()) shortest = bytes;
    }
    return shortest;
  }
  replay_play::Verdict Verify(const std::vector<uint8_t>& bytes) {
    return replay_play::VerifyReplay(bytes, {}, SLINGHOOPS_ASSETS, (scratch_ / "cache").string());
  }
};

void SealCrc(std::vector<uint8_t>& b) {
  const uint32_t crc = static_cast<uint32_t>(crc32(0L, b.data(), static_cast<uInt>(b.size() - 4)));
  for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

TEST_F(ReplayTest, AGameOfTheBotPlaysBackAndAnyEditedByteIsRefusedOrDiffers) {
  const std::vector<uint8_t> game = ShortestGame();
  ASSERT_FALSE(game.empty());
  const replay_play::Verdict played = Verify(game);
  ASSERT_TRUE(played.ok) << played.reason;
  EXPECT_EQ(played.lives, -1);  // the bot's finished games end in a game over
  EXPECT_GT(played.points, 0);

  for (size_t at = 0; at < game.size(); ++at) {
    std::vector<uint8_t> edited = game;
    edited[at] ^= 0x10;
    const replay_play::Verdict v = Verify(edited);
    ASSERT_FALSE(v.ok) << "byte " << at;
    EXPECT_NE(v.reason.find("byte "), std::string::npos) << at << ": " << v.reason;
  }
  // The same edits with the check sum made to match: the reader refuses the file, or the
  // game played back differs from the recording at a named second.
  int refused = 0, differed = 0;
  for (size_t at = 5; at + 4 < game.size(); at += at < 200 ? 1 : 7) {
    std::vector<uint8_t> edited = game;
    edited[at] ^= 0x10;
    SealCrc(edited);
    const replay_play::Verdict v = Verify(edited);
    ASSERT_FALSE(v.ok) << "byte " << at << " edited plays back as recorded";
    ASSERT_FALSE(v.reason.empty());
    if (v.diverged_second >= 0) ++differed;
    else ++refused;
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(differed, 0);
}

// The bot stops part-way through a game and the application starts again on the same
// data folder: the game goes on in the same replay, which plays back across the restart.
TEST_F(ReplayTest, AGameAcrossARestartIsOneReplayThatPlaysBack) {
  auto run = [&](const std::string& throws, const std::string& seed) {
    test_support::Ran r = test_support::Finish(
        test_support::StartBinary({"--headless", "--autoplay", throws, "--seed", seed, "--data-dir",
                                   (scratch_ / "data").string(), "--cache-dir", (scratch_ / "cache").string()},
                                  scratch_),
        std::chrono::seconds(120));
    EXPECT_EQ(r.exit_code, 0) << r.err;
  };
  run("6", "4");
  const auto current = scratch_ / "data" / "replays" / "current.shrp";
  ASSERT_TRUE(std::filesystem::exists(current));
  run("40", "5");
  int across = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_ / "data" / "replays")) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(engine::ReadAllBytes(entry.path().string(), 1 << 20, bytes, error)) << error;
    engine::replay::Replay r;
    ASSERT_TRUE(engine::replay::Decode(bytes, r, error)) << error;
    if (r.segments.size() > 1) ++across;
    const replay_play::Verdict v = Verify(bytes);
    EXPECT_TRUE(v.ok) << entry.path() << ": " << v.reason;
    EXPECT_EQ(v.score, r.summary.score);
  }
  EXPECT_EQ(across, 1);
}

}  // namespace
