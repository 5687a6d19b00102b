// The soak: 10,000 throws by the bot, in shards of different seeds that CTest runs side by
// side. Under the sanitizers' build a crash, a leak or a sanitizer's report ends a shard
// with a failure; the bot's own checks of the books after every throw and every save make
// the run fail as well ("error: bot: " lines). One shard plays online, against our server
// on loopback: every game it finishes reaches the server once and is played back there to
// the score the bot saw.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>

#include "support/run_binary.h"
#include "support/scratch_engine.h"
#include "support/server_process.h"

namespace {

constexpr int kShards = 8;
constexpr int kThrowsPerShard = 10000 / kShards;
constexpr int kOnlineShard = kShards;

class SoakTest : public test_support::ScratchEngineTest, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<std::string> Args(const std::string& log, std::vector<std::string> more) {
    return test_support::DeviceArgs(scratch_, scratch_ / log, "", std::move(more));
  }
  // Our server on loopback, with no limit of requests or games a minute: the bot
  // finishes a game every few seconds.
  std::unique_ptr<test_support::ServerProcess> StartServer() {
    std::vector<std::string> unlimited;
    for (const char* rate : {"--address-rate", "--account-rate", "--save-rate", "--game-rate"})
      unlimited.insert(unlimited.end(), {rate, "1000000"});
    auto server = std::make_unique<test_support::ServerProcess>(scratch_ / "server", unlimited);
    return server->Start() ? std::move(server) : nullptr;
  }
  // What the online shard's outbox still holds when its run ends, and the games it ended
  // in its last second (the next start's look finds them), go at the main menu of the next
  // starts, as a player's would. A headless start on the main menu lasts about half a
  // second, its frames going flat out, and the outbox sends one request at a time, each
  // stored for good on the server before it answers: a few go in each run, and the runs
  // go on until all went (a minute at most).
  void Drain(const std::string& url) {
    const std::filesystem::path data = scratch_ / "data";
    auto all_sent = [&] {
      return !test_support::Waiting(data) &&
             test_support::SentGames(scratch_).size() == test_support::FinishedGames(data);
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string last;
    for (int run = 1; !all_sent() && std::chrono::steady_clock::now() < until; ++run) {
      last = "drain" + std::to_string(run) + ".log";
      test_support::Ran r = test_support::RunBinary(Args(last, {"--frames", "3000", "--services", url}), scratch_);
      EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    // What the client said in the last run, should something stay.
    std::string said;
    std::istringstream log(last.empty() ? "" : test_support::ReadText(scratch_ / last));
    for (std::string line; std::getline(log, line);)
      if (line.find("game services") != std::string::npos || line.find("outbox") != std::string::npos)
        said += line + "\n";
    EXPECT_EQ(test_support::Waiting(data), 0u) << last << ":\n" << said;
  }
};

TEST_P(SoakTest, ThrowsPlayedWithEveryRuleKept) {
  const int seed = GetParam();
  std::unique_ptr<test_support::ServerProcess> server;
  std::vector<std::string> more{"--autoplay", std::to_string(kThrowsPerShard), "--seed", std::to_string(seed)};
  if (seed == kOnlineShard) {
    server = StartServer();
    ASSERT_TRUE(server) << "the server did not start";
    more.insert(more.end(), {"--services", server->url()});
  }
  test_support::Ran r =
      test_support::Finish(test_support::StartBinary(Args("soak.log", more), scratch_), std::chrono::seconds(280));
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
  if (!server) return;

  // Online: each finished game went up once and the server's playback verified it; the
  // board holds the best of them, as the bot scored it.
  Drain(server->url());
  const std::set<std::string> sent = test_support::SentGames(scratch_);
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(sent.size(), test_support::FinishedGames(scratch_ / "data"));
  const std::string credentials = test_support::DeviceCredentials(scratch_ / "data");
  for (const auto& [id, game] : test_support::PlayedBack(*server, sent, credentials))
    EXPECT_EQ(game.is_object() ? game.value("status", "") : "", "verified") << id << " " << game.dump();
  std::smatch best;
  ASSERT_TRUE(std::regex_search(r.out, best, std::regex("best score ([0-9]+)"))) << r.out;
  nlohmann::json board = server->Call("GET", "/v1/boards/all", credentials);
  ASSERT_TRUE(board.is_object() && board["me"].is_object()) << board.dump();
  EXPECT_EQ(board["me"]["score"], std::stoll(best[1])) << board.dump();
  EXPECT_EQ(board["me"]["rank"], 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Range(1, kShards + 1));

}  // namespace
