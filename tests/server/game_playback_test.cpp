// A game the bot played, submitted to a server that plays it back with the game's own
// binary: ranked by the score the playback computes; the same game edited is refused.
#include "server_fixture.h"

namespace server_test {
namespace {

class GamePlaybackTest : public ServerTest {
 protected:
  // The bot plays a few games; the shortest finished one.
  std::string BotGame() {
    const fs::path data = dir_ / "bot";
    const std::string run = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + SLINGHOOPS_BINARY +
                            " --headless --autoplay 40 --seed 2 --data-dir " + (data / "data").string() +
                            " --cache-dir " + (data / "cache").string() + " >/dev/null 2>&1; echo $?";
    EXPECT_EQ(Sh(run), "0");
    std::string shortest;
    for (const auto& entry : fs::directory_iterator(data / "data" / "replays")) {
      if (entry.path().filename() == "current.shrp") continue;
      std::string bytes = ReadText(entry.path());
      if (shortest.empty() || bytes.size() < shortest.size()) shortest = bytes;
    }
    return shortest;
  }
};

TEST_P(GamePlaybackTest, ABotGameIsVerifiedByTheGameAndAnEditedOneRefused) {
  const std::string game = BotGame();
  ASSERT_FALSE(game.empty());
  StartServer({"--verifier", SLINGHOOPS_BINARY, "--verify-cpu-s", "60"});
  Device bot = NewDevice();
  bot.SignIn();
  Reply r = bot.Submit(game, "?claimed_score=999999");
  ASSERT_EQ(r.status, 202) << r.body;
  json forged = bot.Settled(r.Json()["id"], std::chrono::seconds(120));
  EXPECT_EQ(forged["status"], "refused") << forged;
  EXPECT_TRUE(forged.value("reason", "").starts_with("score_mismatch: ")) << forged;

  r = bot.Submit(game);
  json played = bot.Settled(r.Json()["id"], std::chrono::seconds(120));
  ASSERT_EQ(played["status"], "verified") << played;
  EXPECT_GT(played["score"].get<int64_t>(), 0);
  EXPECT_EQ(played["lives"], -1);  // the bot's finished games end in a game over
  EXPECT_EQ(played["ranks"]["all"], 1);
  json board = bot.Call("GET", "/v1/boards/all").Json();
  EXPECT_EQ(board["top"][0]["score"], played["score"]);

  // One byte changed in the middle of the frames: the playback refuses it or finds where it differs.
  std::string edited = game;
  edited[edited.size() / 2] ^= 0x10;
  r = bot.Submit(edited);
  json refused = bot.Settled(r.Json()["id"], std::chrono::seconds(120));
  EXPECT_EQ(refused["status"], "refused") << refused;
  const std::string reason = refused.value("reason", "");
  EXPECT_TRUE(reason.starts_with("diverged: ") || reason.starts_with("unreadable: ")) << reason;
}

INSTANTIATE_TEST_SUITE_P(Backends, GamePlaybackTest, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace server_test
