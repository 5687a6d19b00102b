// The game online: the real binary and the real server on loopback. A bot's games are
// ranked on the board; a device linked by code gets the first one's progress; a server
// stopped mid-run loses nothing and the outbox drains when it is back; a server that
// answers garbage or hangs leaves the game playable.
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <set>

#include "game/game_fixture.h"
#include "platform/online_game_services.h"
#include "services/online_settings.h"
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
    last_log_ = device / ("run" + std::to_string(runs + 1) + ".log");
    std::vector<std::string> args{"--headless",
                                  "--data-dir",
                                  (device / "data").string(),
                                  "--cache-dir",
                                  (device / "cache").string(),
                                  "--services",
                                  services,
                                  "--log",
                                  (device / ("run" + std::to_string(++runs) + ".log")).string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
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

// A server of its own that answers every request with `answer`, after `delay`.
class FakeServer {
 public:
  FakeServer(int status, std::string body, std::chrono::milliseconds delay) {
    http_.set_read_timeout(30);
    http_.set_write_timeout(30);
    auto handler = [=, this](const httplib::Request&, httplib::Response& res) {
      for (auto t = delay; t.count() > 0 && !stopping_; t -= std::chrono::milliseconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = status;
      res.set_content(body, "application/json");
    };
    http_.Get(".*", handler);
    http_.Post(".*", handler);
    http_.Put(".*", handler);
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeServer() {
    stopping_ = true;
    http_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server http_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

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
    FakeServer fake(c.status, c.body, c.delay);
    fs::path d = Device(std::string("fake-") + c.what);
    Ran r =
        test_support::Finish(test_support::StartBinary(Args(d, fake.url(), {"--autoplay", "80", "--seed", "3"}), dir_),
                             std::chrono::seconds(60));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The same game as without a server; what was played waits to go.
    EXPECT_EQ(BestScore(r), BestScore(plain));
    EXPECT_GT(Waiting(d / "data"), 0u);
    EXPECT_TRUE(DeviceCredentials(d / "data").empty() || DeviceCredentials(d / "data") == ":");
  }
}

// The link screen through the real scene: a second device types the first one's code and
// takes its account and its progress.
class LinkTest : public game_test::GameTest {
 protected:
  void Press(const std::string& layer_object) {
    engine::Object* o = engine().layer().Find(layer_object);
    ASSERT_NE(o, nullptr) << layer_object;
    engine::Vec3 s = engine().layer().camera().WorldToScreenPoint(o->position());
    for (auto action : {engine::PointerAction::Down, engine::PointerAction::Up}) {
      engine::InputEvent e;
      e.action = action;
      e.screen = {s.x, s.y};
      engine().QueueInput(e);
    }
    Step();
  }
  template <typename F>
  bool StepUntil(F done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
};

TEST_F(LinkTest, ASecondDeviceLinkedByCodeGetsTheFirstOnesProgress) {
  test_support::ServerProcess server(scratch_ / "server");
  ASSERT_TRUE(server.Start());
  // The first device: the bot's games and its save, sent.
  const fs::path first = scratch_ / "first";
  fs::create_directories(first / "data");
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args{
        "--headless", "--data-dir", (first / "data").string(), "--cache-dir", (first / "cache").string(),
        "--services", server.url()};
    args.insert(args.end(), more.begin(), more.end());
    return test_support::RunBinary(args, scratch_);
  };
  ASSERT_EQ(run({"--autoplay", "60", "--seed", "3"}).exit_code, 0);
  for (int i = 0; i < 20 && Waiting(first / "data"); ++i) {
    run({"--frames", "3000"});
    if (Waiting(first / "data")) std::this_thread::sleep_for(std::chrono::seconds(5));
  }
  ASSERT_EQ(Waiting(first / "data"), 0u);
  const std::string credentials = DeviceCredentials(first / "data");
  nlohmann::json code = server.Call("POST", "/v1/account/link-code", credentials, "{}");
  ASSERT_TRUE(code.is_object() && code.contains("code")) << code;
  const Ran printed = test_support::RunBinary({"--print-save", (first / "data" / "playerInfo.dat").string()}, scratch_);
  const int64_t points = nlohmann::json::parse(printed.out).at("total_point").get<int64_t>();
  ASSERT_GT(points, 0);

  // The second device, on its main menu: the leaderboard, the link, the code typed.
  MakeEngine(HeadlessOptions(SLINGHOOPS_ASSETS));
  platform::HouseAds::Install(engine(), GameHouseAds(platform::HouseAdSettings::Fill::kFill));
  auto& services = platform::OnlineGameServices::Install(engine(), OnlineServicesSettings(engine(), server.url()));
  ASSERT_TRUE(engine().StartWith("Main_Menu"));
  ASSERT_TRUE(StepUntil([&] { return !services.account().empty(); }));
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
}

}  // namespace
