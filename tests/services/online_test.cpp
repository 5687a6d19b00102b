// The game online: the real binary and the real server on loopback. A bot's games are
// ranked on the board; a device linked by code gets the first one's progress; a server
// stopped mid-run loses nothing and the outbox drains when it is back; a server that
// answers garbage or hangs leaves the game playable.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "engine/png.h"
#include "engine/renderer.h"
#include "platform/online_game_services.h"
#include "replay/recorder.h"
#include "replay/watch_in_game.h"
#include "services/online_settings.h"
#include "services/services_fixture.h"
#include "state/save_game.h"
#include "support/fake_server.h"
#include "support/fixtures.h"
#include "support/run_binary.h"
#include "support/server_process.h"

namespace {

namespace fs = std::filesystem;
using test_support::DeviceCredentials;
using test_support::FinishedGames;
using test_support::Ran;
using test_support::SentGames;
using test_support::Waiting;

int64_t BestScore(const Ran& r) {
  std::smatch m;
  return std::regex_search(r.out, m, std::regex("best score ([0-9]+)")) ? std::stoll(m[1]) : -1;
}

// The games of a data folder that never went up and will: those waiting in its outbox and
// the kept ones played after the account's mark of games already queued.
size_t GamesToGo(const fs::path& data) {
  size_t n = 0;
  if (fs::exists(data / "outbox"))
    for (auto& e : fs::directory_iterator(data / "outbox")) {
      if (e.path().extension() != ".entry") continue;
      const std::string text = test_support::ReadText(e.path());
      nlohmann::json head = nlohmann::json::parse(text.substr(0, text.find('\n')), nullptr, false);
      n += head.is_object() && head.value("kind", "") == "game";
    }
  nlohmann::json account = nlohmann::json::parse(test_support::ReadText(data / "account.json"), nullptr, false);
  const int64_t mark = account.is_object() ? account.value("games_through", int64_t{0}) : 0;
  const std::regex name("([0-9]+)-[0-9]+\\.shrp");
  std::smatch m;
  if (fs::exists(data / "replays"))
    for (auto& e : fs::directory_iterator(data / "replays")) {
      const std::string file = e.path().filename().string();
      n += std::regex_match(file, m, name) && std::stoll(m[1]) > mark;
    }
  return n;
}

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("slinghoops-online-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    server_ = std::make_unique<test_support::ServerProcess>(dir_ / "server");
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }
  fs::path Device(const std::string& name) {
    fs::create_directories(dir_ / name / "data");
    fs::create_directories(dir_ / name / "cache");
    return dir_ / name;
  }
  std::vector<std::string> Args(const fs::path& device, const std::string& services, std::vector<std::string> more) {
    static int runs = 0;
    last_log_ = device / ("run" + std::to_string(++runs) + ".log");
    return test_support::DeviceArgs(device, last_log_, services, std::move(more));
  }
  Ran Play(const fs::path& device, std::vector<std::string> more) {
    return test_support::RunBinary(Args(device, server_->url(), std::move(more)), dir_);
  }
  // The device on its main menu, run by run, until nothing waits in its outbox: at least
  // one run (the games that ended in a run's last second are found by the next), and the
  // server takes a dozen games a minute from an account.
  void Drain(const fs::path& device) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (std::chrono::steady_clock::now() < until) {
      EXPECT_EQ(Play(device, {"--frames", "3000"}).exit_code, 0);
      if (!Waiting(device / "data")) break;
      std::this_thread::sleep_for(std::chrono::seconds(5));
    }
    EXPECT_EQ(Waiting(device / "data"), 0u) << test_support::ReadText(last_log_);
  }
  // Waits until every game sent is verified; the board then.
  nlohmann::json VerifiedBoard(const std::vector<fs::path>& devices, const std::string& credentials) {
    for (int i = 0; i < 600; ++i) {
      bool all = true;
      for (const fs::path& d : devices)
        for (const std::string& id : SentGames(d)) {
          nlohmann::json g = server_->Call("GET", "/v1/games/" + id, DeviceCredentials(d / "data"));
          all = all && g.is_object() && g.value("status", "") != "pending";
        }
      if (all) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return server_->Call("GET", "/v1/boards/all", credentials);
  }

  fs::path dir_, last_log_;
  std::unique_ptr<test_support::ServerProcess> server_;
};

TEST_F(OnlineTest, ABotsGamesAreRankedOnTheBoardByTheScoresTheServerPlayedBack) {
  fs::path a = Device("a"), b = Device("b");
  Ran ra = Play(a, {"--autoplay", "120", "--seed", "3"});
  Ran rb = Play(b, {"--autoplay", "120", "--seed", "7"});
  ASSERT_EQ(ra.exit_code, 0) << ra.err;
  ASSERT_EQ(rb.exit_code, 0) << rb.err;
  Drain(a);
  Drain(b);
  EXPECT_EQ(SentGames(a).size(), FinishedGames(a / "data"));
  nlohmann::json board = VerifiedBoard({a, b}, DeviceCredentials(a / "data"));
  ASSERT_TRUE(board.is_object()) << board;
  ASSERT_EQ(board["top"].size(), 2u) << board.dump(1);
  const std::string account_a = DeviceCredentials(a / "data").substr(0, 32);
  const std::string account_b = DeviceCredentials(b / "data").substr(0, 32);
  // Each device's best game, as its bot saw it, is its entry; the better one first.
  const bool b_first = BestScore(rb) > BestScore(ra);
  const nlohmann::json& first = board["top"][0];
  const nlohmann::json& second = board["top"][1];
  EXPECT_EQ(first["account_id"], b_first ? account_b : account_a);
  EXPECT_EQ(first["score"], std::max(BestScore(ra), BestScore(rb)));
  EXPECT_EQ(second["score"], std::min(BestScore(ra), BestScore(rb)));
  EXPECT_EQ(first["rank"], 1);
  EXPECT_EQ(second["rank"], 2);
  EXPECT_EQ(board["me"]["rank"], b_first ? 2 : 1);
  // The headless bot's frames last 1/60 s each, not the wall clock's: its games carry no
  // token, and are ranked untimed.
  for (const std::string& id : SentGames(a)) {
    nlohmann::json g = server_->Call("GET", "/v1/games/" + id, DeviceCredentials(a / "data"));
    EXPECT_EQ(g.value("timed", true), false) << g;
  }
}

// In a window the frames follow the wall clock, as a player's do: a game's first throw
// asks for its token, and the game goes up with it, ranked timed.
TEST_F(OnlineTest, AGamePlayedOnTheWallClockGoesUpWithItsTokenAndIsRankedTimed) {
  fs::path a = Device("a");
  std::vector<std::string> args = Args(a, server_->url(), {"--autoplay", "400", "--seed", "3", "--ads", "off"});
  args.erase(std::find(args.begin(), args.end(), "--headless"));
  const fs::path log = last_log_;
  test_support::Started run = test_support::StartBinary(args, dir_);
  // Until a game goes up timed (the bot ends a game in about a minute).
  std::string text;
  for (int i = 0; i < 2400 && text.find("waits to be sent, timed") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    text = test_support::ReadText(log);
  }
  ::kill(run.pid, SIGTERM);
  Ran r = test_support::Finish(run);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_NE(text.find("the game under way is timed"), std::string::npos) << text;
  Drain(a);
  // Each game went up and was played back (none too fast for its token), the timed ranked.
  const std::string credentials = DeviceCredentials(a / "data");
  VerifiedBoard({a}, credentials);
  int timed = 0;
  for (const std::string& id : SentGames(a)) {
    nlohmann::json g = server_->Call("GET", "/v1/games/" + id, credentials);
    EXPECT_EQ(g.value("status", ""), "verified") << g;
    if (!g.value("timed", false)) continue;
    ++timed;
    EXPECT_TRUE(g.contains("ranks") && g["ranks"].is_object()) << g;
  }
  EXPECT_GE(timed, 1);
  EXPECT_EQ(server_->Call("GET", "/v1/boards/all", credentials)["me"].value("account_id", ""),
            credentials.substr(0, 32));
}

TEST_F(OnlineTest, TheServerStoppedMidRunLosesNothingAndTheOutboxDrainsWhenItIsBack) {
  fs::path a = Device("a");
  test_support::Started run =
      test_support::StartBinary(Args(a, server_->url(), {"--autoplay", "250", "--seed", "5"}), dir_);
  // Gone while the run has games to send (after its first save, a few seconds in).
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  server_->Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(4000));
  ASSERT_TRUE(server_->Start());
  Ran r = test_support::Finish(run);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Drain(a);
  // Every game played went up once, and the server holds each under the device's account.
  EXPECT_GT(FinishedGames(a / "data"), 2u);
  const std::set<std::string> sent = SentGames(a);
  EXPECT_EQ(sent.size(), FinishedGames(a / "data"));
  const std::string credentials = DeviceCredentials(a / "data");
  for (const std::string& id : sent) {
    int status = 0;
    nlohmann::json g = server_->Call("GET", "/v1/games/" + id, credentials, "", &status);
    EXPECT_EQ(status, 200) << id;
    EXPECT_EQ(g.value("account_id", ""), credentials.substr(0, 32)) << g;
  }
  // The save as the run left it is the cloud's.
  int status = 0;
  server_->Call("GET", "/v1/save", credentials, "", &status);
  EXPECT_EQ(status, 200);
}

TEST_F(OnlineTest, AServerThatAnswersGarbageOrHangsLeavesTheGamePlayable) {
  // The same bot's run without a server, for its figures.
  fs::path alone = Device("alone");
  Ran plain = test_support::RunBinary(Args(alone, "ok", {"--autoplay", "80", "--seed", "3"}), dir_);
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  struct Case {
    const char* what;
    int status;
    std::string body;
    std::chrono::milliseconds delay;
  } cases[] = {
      {"garbage", 200, std::string("\x01{not json", 10), std::chrono::milliseconds(0)},
      {"credentials of nothing", 200, R"({"account_id": 7, "secret": []})", std::chrono::milliseconds(0)},
      {"errors", 500, "<html>down</html>", std::chrono::milliseconds(0)},
      {"hangs", 200, "{}", std::chrono::milliseconds(60000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::FakeServer fake(c.status, c.body, c.delay);
    fs::path d = Device(std::string("fake-") + c.what);
    Ran r =
        test_support::Finish(test_support::StartBinary(Args(d, fake.url(), {"--autoplay", "80", "--seed", "3"}), dir_),
                             std::chrono::seconds(60));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The same game as without a server; what was played waits to go: in the outbox, or
    // found by the next run's look (a run shorter than the client's second between looks
    // ends before it has queued anything).
    EXPECT_EQ(BestScore(r), BestScore(plain));
    EXPECT_GT(FinishedGames(d / "data"), 0u);
    EXPECT_GE(GamesToGo(d / "data"), FinishedGames(d / "data"));
    EXPECT_TRUE(DeviceCredentials(d / "data").empty() || DeviceCredentials(d / "data") == ":");
  }
}

// The link screen through the real scene: a second device types the first one's code and
// takes its account and its progress.
// The server's screens through the real scene, on loopback.
class OnlineSceneTest : public services_test::LayerScreenTest {
 protected:
  void SetUp() override {
    LayerScreenTest::SetUp();
    server_ = std::make_unique<test_support::ServerProcess>(scratch_ / "server");
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    engine_.reset();
    server_.reset();
    LayerScreenTest::TearDown();
  }
  template <typename F>
  bool StepUntil(F done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // The binary as another device of the test: its own data folder under the scratch one,
  // a log of each run beside it.
  Ran Run(const fs::path& device, std::vector<std::string> more) {
    const fs::path log = device / ("run" + std::to_string(++runs_) + ".log");
    return test_support::RunBinary(test_support::DeviceArgs(device, log, server_->url(), std::move(more)), scratch_);
  }
  // A device with progress: the bot's games and its save, sent, and the games played back
  // by the server. Its data folder.
  fs::path DeviceWithProgress() {
    const fs::path first = scratch_ / "first";
    fs::create_directories(first / "data");
    EXPECT_EQ(Run(first, {"--autoplay", "60", "--seed", "3"}).exit_code, 0);
    // On the main menu, run by run: a game that ended in a run's last second is found by
    // the next one, so an empty outbox alone does not say every game went.
    auto all_sent = [&] {
      return !Waiting(first / "data") && SentGames(first).size() == FinishedGames(first / "data");
    };
    for (int i = 0; i < 20 && !all_sent(); ++i) {
      Run(first, {"--frames", "3000"});
      if (!all_sent()) std::this_thread::sleep_for(std::chrono::seconds(5));
    }
    EXPECT_EQ(Waiting(first / "data"), 0u);
    const std::set<std::string> sent = SentGames(first);
    EXPECT_EQ(sent.size(), FinishedGames(first / "data"));
    for (const auto& [id, game] : test_support::PlayedBack(*server_, sent, DeviceCredentials(first / "data")))
      EXPECT_EQ(game.is_object() ? game.value("status", "") : "", "verified") << id << " " << game.dump();
    return first / "data";
  }
  int64_t TotalPoints(const fs::path& save) {
    const Ran printed = test_support::RunBinary({"--print-save", save.string()}, scratch_);
    return nlohmann::json::parse(printed.out).at("total_point").get<int64_t>();
  }
  // This device's game services on the main menu, with the data folder's save and account.
  platform::OnlineGameServices& StartMainMenu(
      bool render = false, const std::function<void(platform::OnlineGameServicesSettings&)>& change = {}) {
    engine::EngineOptions o = HeadlessOptions(SLINGHOOPS_ASSETS, render);
    o.language = language;
    MakeEngine(o);
    platform::HouseAds::Install(engine(), GameHouseAds(platform::HouseAdSettings::Fill::kFill));
    platform::OnlineGameServicesSettings settings = OnlineServicesSettings(engine(), server_->url());
    if (change) change(settings);
    auto& services = platform::OnlineGameServices::Install(engine(), std::move(settings));
    EXPECT_TRUE(engine().StartWith("Main_Menu"));
    EXPECT_TRUE(StepUntil([&] { return !services.account().empty(); }));
    return services;
  }

  std::unique_ptr<test_support::ServerProcess> server_;
  int runs_ = 0;
};

using LinkTest = OnlineSceneTest;

TEST_F(LinkTest, ASecondDeviceLinkedByCodeGetsTheFirstOnesProgress) {
  test_support::ServerProcess& server = *server_;
  const fs::path first = DeviceWithProgress().parent_path();
  const std::string credentials = DeviceCredentials(first / "data");
  nlohmann::json code = server.Call("POST", "/v1/account/link-code", credentials, "{}");
  ASSERT_TRUE(code.is_object() && code.contains("code")) << code;
  const int64_t points = TotalPoints(first / "data" / "playerInfo.dat");
  ASSERT_GT(points, 0);

  // The second device, on its main menu: the leaderboard, the link, the code typed.
  auto& services = StartMainMenu();
  ASSERT_NE(services.account(), credentials.substr(0, 32));
  EXPECT_EQ(Exchange::total_points, 0);
  services.ShowLeaderboardUI();
  Step(2);
  Press("services_link");
  ASSERT_EQ(services.screen(), platform::OnlineGameServices::Screen::kLink);
  for (char c : code["code"].get<std::string>())
    if (c != '-') Press(std::string("services_key_") + c);
  Press("services_key_done");
  ASSERT_TRUE(StepUntil([&] { return services.account() == credentials.substr(0, 32); }));
  EXPECT_TRUE(StepUntil([&] { return Exchange::total_points == points; })) << Exchange::total_points;
  EXPECT_EQ(services.screen(), platform::OnlineGameServices::Screen::kLeaderboard);
  // Back on the main menu, it shows the progress taken, not the new device's.
  services.CloseScreen();
  Step();
  EXPECT_GT(Exchange::pt, 0);
  EXPECT_EQ(Text("text_pts"), std::to_string(Exchange::pt) + " pt");
  EXPECT_EQ(Text("max_record"), std::to_string(Exchange::max_score) + " pt");
}

// The link answered while this device's own save is on its way to the account it leaves:
// that save's answer speaks of the old account's versions, not the linked one's, whose save
// still comes down. The fake server holds its answers until the device is where the test
// wants it: the new account's cloud check until the link is asked, the link until the
// device has sent its save.
TEST_F(LinkTest, ASaveOnItsWayWhenTheLinkIsAnsweredLeavesTheLinkedAccountsSaveToComeDown) {
  const std::string own(32, 'a'), linked(32, 'b');
  const std::string linked_save = test_support::ReadText(test_support::Fixture("save/midgame.dat"));
  auto credentials = [](const std::string& account) {
    return nlohmann::json{{"account_id", account}, {"secret", "s"}}.dump();
  };
  std::atomic<bool> check_goes{false}, link_goes{false}, link_answered{false};
  std::atomic<int> own_saves_after_link{0};
  auto hold = [](const std::atomic<bool>& until) {
    for (int i = 0; i < 2000 && !until; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  test_support::FakeServer fake(200, "{}", std::chrono::milliseconds(0), [&](httplib::Server& http) {
    http.Post("/v1/accounts", [&](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content(credentials(own), "application/json");
    });
    http.Post("/v1/accounts/link", [&](const httplib::Request&, httplib::Response& res) {
      hold(link_goes);
      res.set_content(credentials(linked), "application/json");
      link_answered = true;
    });
    // The new account has no cloud save yet; the linked one's is at version 1.
    http.Get("/v1/save", [&](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization").find(linked) == std::string::npos) {
        hold(check_goes);
        res.status = 404;
        res.set_content(R"({"error": {"code": "no_save", "message": "none"}})", "application/json");
        return;
      }
      res.set_header("X-Save-Version", "1");
      res.set_content(linked_save, "application/octet-stream");
    });
    http.Put("/v1/save", [&](const httplib::Request& req, httplib::Response& res) {
      if (link_answered && req.get_header_value("Authorization").find(own) != std::string::npos) ++own_saves_after_link;
      res.set_content(R"({"outcome": "stored", "version": 1, "total_points": 0})", "application/json");
    });
  });
  auto& services = StartMainMenu(false, [&](platform::OnlineGameServicesSettings& s) { s.server = fake.url(); });
  ASSERT_EQ(services.account(), own);
  services.ShowLeaderboardUI();
  Step(2);
  Press("services_link");
  for (char c : std::string("ABCD2345")) Press(std::string("services_key_") + c);
  Press("services_key_done");
  // The cloud check answers: the device's save waits to go, and goes (read off the frame
  // first) while the link is not answered.
  check_goes = true;
  ASSERT_TRUE(StepUntil([&] { return services.waiting() == 1; }));
  services.WaitForFiles();
  Step();
  link_goes = true;
  ASSERT_TRUE(StepUntil([&] { return services.account() == linked; }));
  EXPECT_TRUE(StepUntil([&] { return Exchange::total_points == 5000000000; })) << Exchange::total_points;
  EXPECT_EQ(own_saves_after_link, 1);
  EXPECT_EQ(LogLines("game services: took the cloud save, version 1").size(), 1u);
  // The device and its kept-alive connection go before the server.
  engine_.reset();
}

// The outbox's files and the finished games are read and written off the frame: while the
// look at the finished games is held on its thread, the frames go on and a game handed over
// is not on disk yet; let go, both go up, in the order they came.
TEST_F(OnlineSceneTest, TheOutboxAndTheFinishedGamesAreReadAndWrittenOffTheFrame) {
  // Shared with the look, which may run until the engine goes.
  struct Look {
    std::mutex m;
    std::condition_variable changed;
    bool hold = false, held = false;
    std::thread::id on;
    int64_t started = 0;
  };
  auto look = std::make_shared<Look>();
  const fs::path finished = scratch_ / "finished.shrp";
  std::ofstream(finished) << "a finished game";
  auto& services = StartMainMenu(false, [look, finished](platform::OnlineGameServicesSettings& s) {
    s.finished_games = [look, finished]() -> std::vector<std::pair<int64_t, std::string>> {
      std::unique_lock lock(look->m);
      look->on = std::this_thread::get_id();
      if (look->hold) {
        look->held = true;
        look->changed.notify_all();
        look->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !look->hold; });
      }
      if (!look->started) return {};
      return {{look->started, finished.string()}};
    };
  });
  {
    std::lock_guard lock(look->m);
    look->hold = true;
  }
  std::thread::id on;
  ASSERT_TRUE(StepUntil([&] {
    std::lock_guard lock(look->m);
    on = look->on;
    return look->held;
  }));
  EXPECT_NE(on, std::this_thread::get_id());
  services.SubmitGame("a game handed over");
  Step(10);
  EXPECT_EQ(services.waiting(), 1u);
  EXPECT_EQ(Waiting(scratch_ / "data"), 0u);
  {
    std::lock_guard lock(look->m);
    look->started = engine().clock().Now().UnixMs() + 60000;
    look->hold = false;
  }
  look->changed.notify_all();
  auto sent = [] { return LogLines("game services: game sent"); };
  ASSERT_TRUE(StepUntil([&] { return sent().size() == 2 && services.waiting() == 0; }, 2000)) << sent().size();
  EXPECT_EQ(Waiting(scratch_ / "data"), 0u);
  const std::string credentials = DeviceCredentials(scratch_ / "data");
  const std::regex id("\\(\\{\"id\":\"([0-9a-f]{32})\"");
  std::vector<std::string> bodies;
  for (const std::string& line : sent()) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(line, match, id)) << line;
    httplib::Client c(server_->url());
    httplib::Result r = c.Get("/v1/games/" + match[1].str() + "/replay", {{"Authorization", "Bearer " + credentials}});
    ASSERT_TRUE(r);
    bodies.push_back(r->body);
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"a game handed over", "a finished game"}));
}

// The main menu writes the save at every start, the same bytes as often as not: what the
// cloud has already from this device does not go up again, what changed does.
TEST_F(OnlineSceneTest, ASaveWrittenAgainWithTheSameBytesIsNotSentAgain) {
  auto& services = StartMainMenu();
  auto sent = [] { return LogLines("game services: save sent").size(); };
  ASSERT_TRUE(StepUntil([&] { return sent() == 1 && services.waiting() == 0; }));
  const fs::path save = scratch_ / "data" / "playerInfo.dat";
  const std::string bytes = test_support::ReadText(save);
  ASSERT_FALSE(bytes.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;
  // Two looks at it (one a second), and nothing waits or went.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  StepUntil([&] { return services.waiting() > 0 || std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(services.waiting(), 0u);
  EXPECT_EQ(sent(), 1u);
  // Changed, it goes (after the least time between two saves).
  Exchange::total_points += 5;
  SaveData();
  EXPECT_TRUE(StepUntil([&] { return sent() == 2 && services.waiting() == 0; }));
}

// A save sent for the account as another device sends it: its answer.
nlohmann::json PutSave(const std::string& url, const std::string& credentials, const std::string& bytes,
                       int64_t base_version) {
  httplib::Client c(url);
  httplib::Result r =
      c.Put("/v1/save", {{"Authorization", "Bearer " + credentials}, {"X-Base-Version", std::to_string(base_version)}},
            bytes, "application/octet-stream");
  return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
}

// The saves the server keeps: listed with their date and points in either language, one
// restored after a yes and taken as the save while the main menu shows, and the save it
// replaced listed in its place.
TEST_F(OnlineSceneTest, ASaveOnTheServerIsListedAndRestoredAfterAYes) {
  const fs::path data = DeviceWithProgress();
  const std::string credentials = DeviceCredentials(data);
  const int64_t points = TotalPoints(data / "playerInfo.dat");
  ASSERT_GT(points, 0);
  // A new player's save sent for the account from version 0: it loses to the device's,
  // which has more points, and is kept as a backup.
  const fs::path fresh = scratch_ / "fresh";
  ASSERT_EQ(test_support::RunBinary({"--headless", "--data-dir", (fresh / "data").string(), "--cache-dir",
                                     (fresh / "cache").string(), "--frames", "30"},
                                    scratch_)
                .exit_code,
            0);
  nlohmann::json lost =
      PutSave(server_->url(), credentials, test_support::ReadText(fresh / "data" / "playerInfo.dat"), 0);
  ASSERT_EQ(lost.value("outcome", ""), "conflict_lost") << lost;
  fs::create_directories(scratch_ / "data");
  for (const char* file : {"playerInfo.dat", "account.json"})
    fs::copy_file(data / file, scratch_ / "data" / file, fs::copy_options::overwrite_existing);

  struct Case {
    const char* lang;
    const char *title, *restore, *question_start;
  } cases[] = {
      {"en", "SAVES ON THE SERVER", "Restore", "Restore the save of "},
      {"it", "SALVATAGGI SUL SERVER", "Ripristina", "Ripristinare il salvataggio del "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    game_test::ResetSharedState();
    language = c.lang;
    auto& services = StartMainMenu(true);
    ASSERT_EQ(Exchange::total_points, points);
    services.ShowLeaderboardUI();
    ASSERT_TRUE(StepUntil([&] { return engine().layer().Find("services_score0") != nullptr; }));
    Step();
    Keep(std::string("leaderboard_online_") + c.lang + ".png");
    Press("services_backups");
    ASSERT_EQ(services.screen(), platform::OnlineGameServices::Screen::kBackups);
    ASSERT_TRUE(StepUntil([&] { return engine().layer().Find("services_restore0") != nullptr; }));
    EXPECT_EQ(LayerText("services_title"), c.title);
    EXPECT_EQ(LayerText("services_restore0_text"), c.restore);
    EXPECT_EQ(LayerText("services_backup_points0"), "0 pt");
    EXPECT_EQ(engine().layer().Find("services_restore1"), nullptr);
    Step();
    Keep(std::string("backups_") + c.lang + ".png");
    Press("services_restore0");
    EXPECT_EQ(LayerText("services_question").rfind(c.question_start, 0), 0u) << LayerText("services_question");
    Step();
    Keep(std::string("backups_question_") + c.lang + ".png");
    // The back key takes the question away, and nothing is restored.
    EXPECT_TRUE(services.TakeBackKey());
    EXPECT_EQ(engine().layer().Find("services_question"), nullptr);
    EXPECT_EQ(services.screen(), platform::OnlineGameServices::Screen::kBackups);
  }
  // Restored after a yes: the cloud's save is the new player's, it comes down as this
  // device's, and the save it replaced is kept.
  Press("services_restore0");
  Press("services_question_yes");
  ASSERT_TRUE(StepUntil([&] { return Exchange::total_points == 0; })) << Exchange::total_points;
  EXPECT_TRUE(StepUntil([&] { return LayerText("services_backup_points0") == std::to_string(points) + " pt"; }));
  EXPECT_EQ(engine().layer().Find("services_restore1"), nullptr);
  httplib::Client client(server_->url());
  httplib::Result current = client.Get("/v1/save", {{"Authorization", "Bearer " + credentials}});
  ASSERT_TRUE(current);
  EXPECT_EQ(current->get_header_value("X-Total-Points"), "0");
  EXPECT_EQ(TotalPoints(scratch_ / "data" / "playerInfo.dat"), 0);
}

// The files of a data folder and their bytes, but for the outbox's, which go as they are
// sent (a file may stay a moment after its request went).
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().parent_path().filename() != "outbox")
      files[fs::relative(e.path(), folder).string()] = test_support::ReadText(e.path());
  return files;
}

// A row of the server's board watched: its replay downloaded and played inside the game to
// its end, then back to the board, the save and the data folder as they were.
TEST_F(OnlineSceneTest, ABoardsRowIsWatchedInsideTheGameAndTheBoardComesBack) {
  const std::string credentials = DeviceCredentials(DeviceWithProgress());
  nlohmann::json board;
  for (int i = 0; i < 600 && !(board.is_object() && board["top"].size() == 1); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    board = server_->Call("GET", "/v1/boards/all");
  }
  ASSERT_EQ(board["top"].size(), 1u) << board;
  auto& services = StartMainMenu(false, [this](platform::OnlineGameServicesSettings& s) {
    replay_record::Recorder::Install(engine(), {}, {});
    s = replay_watch::WithServerGames(engine(), std::move(s));
  });
  services.ShowLeaderboardUI();
  ASSERT_TRUE(StepUntil([&] { return engine().layer().Find("services_watch0") != nullptr && !services.waiting(); }));
  // The device's own save has gone up (the look a second after the first may send a
  // second), and the account's file says so.
  const auto looked = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  StepUntil([&] { return std::chrono::steady_clock::now() > looked; });
  ASSERT_TRUE(StepUntil([&] { return !services.waiting(); }));
  services.WaitForFiles();
  const auto before = Files(scratch_ / "data");
  const int64_t points = Exchange::total_points, pt = Exchange::pt;
  Press("services_watch0");
  ASSERT_TRUE(StepUntil([&] { return engine().scene()->name() == "Game"; }));
  // The board is set aside while the game is watched.
  EXPECT_TRUE(engine().set_aside());
  EXPECT_EQ(engine().layer().Find("services_watch0"), nullptr);
  EXPECT_TRUE(StepUntil([&] { return Logged("replay: watched to its end"); }, 20000));
  ASSERT_TRUE(StepUntil([&] { return engine().scene()->name() == "Main_Menu"; }));
  EXPECT_EQ(LogLines("game services: watching the game " + board["top"][0].value("game_id", "")).size(), 1u);
  EXPECT_EQ(services.screen(), platform::OnlineGameServices::Screen::kLeaderboard);
  EXPECT_NE(engine().layer().Find("services_watch0"), nullptr);
  EXPECT_EQ(Exchange::total_points, points);
  EXPECT_EQ(Exchange::pt, pt);
  Step(120);
  EXPECT_TRUE(StepUntil([&] { return !services.waiting(); }));
  services.WaitForFiles();
  EXPECT_EQ(Files(scratch_ / "data"), before);
}

}  // namespace
