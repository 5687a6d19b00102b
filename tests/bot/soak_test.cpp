// The soak: 10,000 throws by the bot, in shards of different seeds that CTest runs side by
// side. Under the sanitizers' build a crash, a leak or a sanitizer's report ends a shard
// with a failure; the bot's own checks of the books after every throw and every save make
// the run fail as well ("error: bot: " lines).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/run_binary.h"
#include "support/scratch_engine.h"

namespace {

constexpr int kShards = 8;
constexpr int kThrowsPerShard = 10000 / kShards;

class SoakTest : public test_support::ScratchEngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(SoakTest, ThrowsPlayedWithEveryRuleKept) {
  const int seed = GetParam();
  test_support::Ran r = test_support::Finish(
      test_support::StartBinary({"--headless", "--autoplay", std::to_string(kThrowsPerShard), "--seed",
                                 std::to_string(seed), "--data-dir", (scratch_ / "data").string(), "--cache-dir",
                                 (scratch_ / "cache").string(), "--log", (scratch_ / "soak.log").string()},
                                scratch_),
      std::chrono::seconds(280));
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 4000);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("bot: summary: " + std::to_string(kThrowsPerShard) + " throws"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("rules broken 0"), std::string::npos) << r.out;
  // Every game the bot played is a replay that plays back to the same end.
  int played = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_ / "data" / "replays")) {
    test_support::Ran back = test_support::Finish(
        test_support::StartBinary(
            {"--headless", "--replay", entry.path().string(), "--cache-dir", (scratch_ / "cache").string()}, scratch_),
        std::chrono::seconds(120));
    EXPECT_EQ(back.exit_code, 0) << entry.path() << "\n" << back.out << back.err;
    ++played;
  }
  EXPECT_GT(played, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Range(1, kShards + 1));

}  // namespace
