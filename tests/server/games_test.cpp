// Submitted games through the server: played back, ranked on the boards by the score the
// playback computes, or refused with the reason.
#include "server_fixture.h"

namespace server_test {
namespace {

class GamesTest : public ServerTest {
 protected:
  // Submits the game and waits for the server's verdict.
  json Play(Device& d, const FakeGame& g, const std::string& query = "") {
    Reply r = d.Submit(g.Replay(), query);
    EXPECT_EQ(r.status, 202) << r.body;
    EXPECT_EQ(r.Json()["status"], "pending");
    return d.Settled(r.Json()["id"]);
  }
};

TEST_P(GamesTest, VerifiedGamesAreRankedByTheScoreThePlaybackComputes) {
  StartServer();
  Device ana = NewDevice(), ben = NewDevice(), cleo = NewDevice(), dan = NewDevice();
  for (Device* d : {&ana, &ben, &cleo, &dan}) d->SignIn();
  ana.Call("PUT", "/v1/account/name", R"({"display_name": "Ana"})");

  json a = Play(ana, {.baskets = {3, 5, 7, 35}});
  ASSERT_EQ(a["status"], "verified") << a;
  EXPECT_EQ(a["score"], 50);
  EXPECT_EQ(a["points"], 50);
  EXPECT_EQ(a["lives"], 0);
  EXPECT_EQ(a["ranks"]["all"], 1);
  EXPECT_EQ(a["timed"], false);
  ASSERT_EQ(Play(ben, {.baskets = {30}})["status"], "verified");
  // Cleo ties Ben later: Ben, the earlier game, stays ahead.
  ASSERT_EQ(Play(cleo, {.baskets = {10, 20}})["status"], "verified");
  ASSERT_EQ(Play(dan, {.baskets = {2}})["status"], "verified");
  // A worse game of Ana's leaves her best on the boards.
  ASSERT_EQ(Play(ana, {.baskets = {1}})["status"], "verified");

  for (const char* board : {"today", "week", "all"}) {
    json b = cleo.Call("GET", std::string("/v1/boards/") + board).Json();
    ASSERT_EQ(b["top"].size(), 4u) << b;
    std::vector<std::string> order;
    for (const json& line : b["top"]) order.push_back(line["account_id"]);
    EXPECT_THAT(order, ::testing::ElementsAre(ana.account, ben.account, cleo.account, dan.account)) << board;
    EXPECT_EQ(b["top"][0]["display_name"], "Ana");
    EXPECT_EQ(b["top"][0]["score"], 50);
    EXPECT_EQ(b["me"]["rank"], 3);
    // The player and those around: two above, one below.
    std::vector<int> ranks;
    for (const json& line : b["around"]) ranks.push_back(line["rank"]);
    EXPECT_THAT(ranks, ::testing::ElementsAre(1, 2, 3, 4)) << board;
  }
  // Without credentials: the board, no player.
  Device anyone = NewDevice();
  EXPECT_TRUE(anyone.Call("GET", "/v1/boards/all").Json()["me"].is_null());
  // A ranked game can be watched by anyone.
  Reply replay = anyone.Call("GET", "/v1/games/" + a["id"].get<std::string>() + "/replay");
  const FakeGame first{.baskets = {3, 5, 7, 35}};
  EXPECT_EQ(replay.body, first.Replay());

  // The same game sent again (its answer lost on the way) is the game already there, once.
  Reply again = ana.Submit(first.Replay());
  EXPECT_EQ(again.status, 202);
  EXPECT_EQ(again.Json()["id"], a["id"]);
  EXPECT_EQ(again.Json()["status"], "verified");

  // 51 verified points in all: the first points achievement, from games.
  json unlocked = ana.Call("GET", "/v1/achievements").Json()["achievements"];
  ASSERT_EQ(unlocked.size(), 1u) << unlocked;
  EXPECT_EQ(unlocked[0]["index"], 0);
  EXPECT_EQ(unlocked[0]["source"], "games");
  EXPECT_EQ(ana.Call("GET", "/v1/account").Json()["verified_points"], 51);
}

TEST_P(GamesTest, ForgedEditedOrImpossibleGamesAreRefusedWithTheReason) {
  StartServer();
  Device cheat = NewDevice();
  cheat.SignIn();
  const FakeGame honest{.baskets = {3, 4, 5}};
  std::string edited = honest.Replay();
  edited.replace(edited.find("basket 4"), 8, "basket 9");
  std::string forged_end = honest.Replay();
  forged_end.replace(forged_end.find("end score=12"), 12, "end score=99");
  std::string not_a_replay = "\x01\x02garbage";

  struct Case {
    const char* what;
    std::string replay, query, code, says;
  };
  const Case cases[] = {
      {"a score sent that the replay does not reach", honest.Replay(), "?claimed_score=999", "score_mismatch",
       "(999) is not the one the replay plays to (12)"},
      {"a basket edited", edited, "", "diverged", "second 2"},
      {"a final score edited", forged_end, "", "diverged", "the game ends with score 12, recorded as 99"},
      {"a recording that stops before its game over", FakeGame{.baskets = {3}, .game_over = false}.Replay(), "",
       "ended_early", "before its game over"},
      {"a recording cut short", FakeGame{.baskets = {3}, .ended = false}.Replay(), "", "unreadable", "no end"},
      {"not a replay", not_a_replay, "", "unreadable", ""},
      {"a ball not owned", FakeGame{.baskets = {3}, .ball = 3}.Replay(), "", "not_owned", "ball 3"},
      {"a field not owned", FakeGame{.baskets = {3}, .playfield = 4}.Replay(), "", "not_owned", "field 4"},
      {"an upgrade not bought", FakeGame{.baskets = {3}, .upgrades = "10000,00000,00000,00000,00000"}.Replay(), "",
       "not_owned", "upgrade 1 step 1"},
      {"lives above the start", FakeGame{.baskets = {3}, .misses = 9, .lives = 9, .new_game = false}.Replay(), "",
       "bad_start", "9 lives"},
      {"points before the first throw", FakeGame{.baskets = {3}, .start_score = 40, .new_game = false}.Replay(), "",
       "bad_start", "40 points"},
  };
  for (const Case& c : cases) {
    Reply r = cheat.Submit(c.replay, c.query);
    ASSERT_EQ(r.status, 202) << c.what << ": " << r.body;
    json j = cheat.Settled(r.Json()["id"]);
    EXPECT_EQ(j["status"], "refused") << c.what << ": " << j;
    std::string reason = j.value("reason", "");
    EXPECT_TRUE(reason.starts_with(c.code + ": ")) << c.what << ": " << reason;
    EXPECT_NE(reason.find(c.says), std::string::npos) << c.what << ": " << reason;
  }
  // Nothing of it reached the boards, and a refused game is the player's own to see.
  EXPECT_TRUE(cheat.Call("GET", "/v1/boards/all").Json()["top"].empty());
  EXPECT_EQ(Stored("SELECT COUNT(*) FROM board_entries").at(0).Int(0), 0);

  // What the cloud save owns, a game may use.
  PlayerData d;
  nrbf::Error error;
  ASSERT_TRUE(DecodePlayerData(SaveWith(0), d, error));
  d.balls_state.at(2, 0) = 1;
  d.upgrades_state.at(0, 0) = 1;
  ASSERT_EQ(cheat.UploadSave(EncodePlayerData(d), 0).status, 200);
  json owned = Play(cheat, {.baskets = {3}, .ball = 3, .upgrades = "10000,00000,00000,00000,00000"});
  EXPECT_EQ(owned["status"], "verified") << owned;
}

TEST_P(GamesTest, AGameTokenDatesTheGameSoAFastForwardedOneIsRefused) {
  StartServer();
  Device phone = NewDevice();
  phone.SignIn();
  json token = phone.Call("POST", "/v1/games/token").Json();
  const std::string query = "?token=" + token["token"].get<std::string>();
  // Ten minutes of play submitted a moment after the first throw.
  json fast = Play(phone, {.baskets = {3}, .played_ms = 600000}, query);
  EXPECT_EQ(fast["status"], "refused");
  EXPECT_TRUE(fast.value("reason", "").starts_with("too_fast: ")) << fast;
  // A token is used once, and only by its account.
  EXPECT_EQ(phone.Submit(FakeGame{.baskets = {3}}.Replay(), query).status, 422);
  Device other = NewDevice();
  other.SignIn();
  std::string theirs = other.Call("POST", "/v1/games/token").Json()["token"];
  EXPECT_EQ(phone.Submit(FakeGame{.baskets = {3}}.Replay(), "?token=" + theirs).status, 422);
  // A game as long as the time since its token is fine, and marked timed.
  std::string mine = phone.Call("POST", "/v1/games/token").Json()["token"];
  json fair = Play(phone, {.baskets = {3}, .played_ms = 500}, "?token=" + mine);
  EXPECT_EQ(fair["status"], "verified") << fair;
  EXPECT_EQ(fair["timed"], true);
}

TEST_P(GamesTest, ReplayBombsAreRefusedWithinTheirLimits) {
  StartServer({"--max-replay-kb", "64", "--verify-frames", "100000"});
  Device bomber = NewDevice();
  bomber.SignIn();
  // Too large: refused before it is stored.
  Reply huge = bomber.Submit(std::string(65 * 1024, 'x'));
  EXPECT_EQ(huge.status, 413) << huge.body;
  Reply far_too_large = bomber.Submit(std::string(8 * 1024 * 1024, 'x'));
  EXPECT_EQ(far_too_large.status, 413);
  // Endless: stopped at its CPU limit (3 s here).
  const auto start = std::chrono::steady_clock::now();
  Reply endless = bomber.Submit(FakeGame{.baskets = {3}, .frames = 1'000'000'000'000}.Replay());
  ASSERT_EQ(endless.status, 202);
  json j = bomber.Settled(endless.Json()["id"]);
  EXPECT_EQ(j["status"], "refused");
  EXPECT_TRUE(j.value("reason", "").starts_with("over_limit: ")) << j;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  // More frames than a replay may have.
  json longer = Play(bomber, {.baskets = {3}, .frames = 200000});
  EXPECT_TRUE(longer.value("reason", "").starts_with("over_limit: ")) << longer;
  EXPECT_NE(longer.value("reason", "").find("100000 frames"), std::string::npos) << longer;
  // The server goes on.
  EXPECT_EQ(Play(bomber, {.baskets = {3}})["status"], "verified");
}

INSTANTIATE_TEST_SUITE_P(Backends, GamesTest, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace server_test
