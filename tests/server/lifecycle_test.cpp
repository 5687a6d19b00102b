// The server's run: its command line, a clean end on SIGTERM, nothing acknowledged lost
// to a SIGKILL, HTTPS with a configured certificate.
#include "server_fixture.h"

namespace server_test {
namespace {

class LifecycleTest : public ServerTest {};

TEST(ServerCommandLine, HelpAndBadSwitches) {
  struct Case {
    std::string args;
    int exit_code;
    const char* says;
  };
  const Case cases[] = {
      {"--help", 0, "--db URL"},
      {"--listen nowhere", 2, "--listen takes HOST:PORT"},
      {"--listen 127.0.0.1:70000", 2, "--listen takes HOST:PORT"},
      {"--workers 0", 2, "out of range"},
      {"--tls-cert c.pem", 2, "go together"},
      {"--frobnicate 1", 2, "unknown switch"},
      {"--db mysql://x --data-dir /tmp/slinghoops-server-none --listen 127.0.0.1:0", 1, "sqlite: or postgresql://"},
  };
  for (const Case& c : cases) {
    std::string out = Sh(std::string(SLINGHOOPS_SERVER) + " " + c.args + " 2>&1; echo \" exit=$?\"");
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
    EXPECT_NE(out.find(" exit=" + std::to_string(c.exit_code)), std::string::npos) << c.args << ": " << out;
  }
}

TEST_P(LifecycleTest, SigtermEndsTheRunCleanly) {
  Server& s = StartServer();
  Device d = NewDevice();
  d.SignIn();
  d.Submit(FakeGame{.baskets = {3}}.Replay());
  EXPECT_EQ(s.Stop(SIGTERM), 0) << s.Log();
  std::string log = s.Log();
  EXPECT_NE(log.find("stopping on signal 15"), std::string::npos) << log;
  EXPECT_NE(log.find("\nstopped\n"), std::string::npos) << log;
  // One line per request, and no secret in any.
  EXPECT_NE(log.find("POST /v1/accounts 201"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /v1/games 202"), std::string::npos) << log;
  EXPECT_EQ(log.find(d.credentials.substr(33)), std::string::npos);
}

TEST_P(LifecycleTest, EverythingAcknowledgedOutlivesASigkill) {
  Server& s = StartServer();
  constexpr int kPlayers = 6;
  std::vector<Device> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(NewDevice());
    players.back().SignIn();
  }
  // Each player submits games and uploads saves as fast as the server takes them; the
  // server is killed in the middle of it.
  std::mutex mutex;
  std::vector<std::pair<int, std::string>> games;  // the player and the game
  std::vector<std::string> uploads;
  std::atomic<bool> stop = false;
  std::vector<std::thread> threads;
  for (int i = 0; i < kPlayers; ++i)
    threads.emplace_back([&, i] {
      Device& d = players[i];
      for (int n = 1; !stop; ++n) {
        Reply g = d.Submit(FakeGame{.baskets = {n % 30 + 1}}.Replay());
        if (g.status == 202) {
          std::lock_guard lock(mutex);
          games.emplace_back(i, g.Json()["id"]);
        }
        Reply u = d.UploadSave(SaveWith(n), 0);
        if (u.status == 200) {
          std::lock_guard lock(mutex);
          uploads.push_back(u.Json()["upload_id"]);
        }
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  s.Kill();
  stop = true;
  for (std::thread& t : threads) t.join();
  ASSERT_GT(games.size(), 5u);
  ASSERT_GT(uploads.size(), 5u);

  s.Start();
  for (const std::string& id : uploads)
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM save_uploads WHERE id = '" + id + "'").at(0).Int(0), 1) << id;
  // Every acknowledged game is there, and the restarted server verifies those it had not.
  for (auto& [player, id] : games) {
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM games WHERE id = '" + id + "'").at(0).Int(0), 1) << id;
    players[player].Reconnect(s.port());
    EXPECT_EQ(players[player].Settled(id)["status"], "verified") << id;
  }
}

TEST_P(LifecycleTest, ServesHttpsWithAConfiguredCertificate) {
  const std::string cert = (dir_ / "cert.pem").string(), key = (dir_ / "key.pem").string();
  Sh("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key + " -out " + cert +
     " 2>/dev/null");
  ASSERT_TRUE(fs::exists(cert));
  std::vector<std::string> extra = {"--tls-cert", cert, "--tls-key", key};
  Server s(db_, dir_, extra, "https");
  httplib::SSLClient https("127.0.0.1", s.port());
  https.set_ca_cert_path(cert.c_str());
  https.enable_server_certificate_verification(true);
  httplib::Result r = https.Get("/v1/health");
  ASSERT_TRUE(r) << httplib::to_string(r.error());
  EXPECT_EQ(r->status, 200);
  // Plain HTTP on the same port gets nothing served.
  httplib::Client plain("127.0.0.1", s.port());
  plain.set_read_timeout(5, 0);
  httplib::Result p = plain.Get("/v1/health");
  EXPECT_TRUE(!p || p->status != 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, LifecycleTest, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace server_test
