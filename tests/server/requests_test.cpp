// Requests the server must refuse, whatever they hold: answered 4xx, never a crash.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "server/requests.h"
#include "server_fixture.h"

namespace server_test {
namespace {

// Sends broken, too frequent and cross-origin requests to a real server and checks the status of
// what comes back. Well-formed HTTP goes through an httplib client or a Device, while bytes no
// HTTP client would send go through RawExchange on a bare socket. Each test calls StartServer
// first, because NewDevice and the port come from the server it creates. The rate and CORS tests
// pass switches of their own, since the fixture's default rates are set too high to be reached
// here.
class RequestsTest : public ServerTest {};

// Sends `raw` on a connection of its own; what came back, up to the server closing it.
std::string RawExchange(int port, const std::string& raw) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return "";
  // The timeout holds for each recv, not for the whole exchange: 15 seconds of silence end the
  // loop below, and whatever came before is still returned.
  timeval t{15, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  // Without MSG_NOSIGNAL, a server that closes the connection early could end the whole test
  // program with SIGPIPE.
  send(s, raw.data(), raw.size(), MSG_NOSIGNAL);
  // Closing only the sending half tells the server no more input will come, so it need not wait
  // for the rest of a body that was announced but not sent. The answer can still be read.
  shutdown(s, SHUT_WR);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = recv(s, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(s);
  return got;
}

TEST_P(RequestsTest, MalformedRequestsAreAnswered4xx) {
  StartServer();
  Device player = NewDevice();
  player.SignIn();
  const std::string auth = "Bearer " + player.credentials;
  // Balanced brackets 5000 levels deep, so the nesting is what is tried here and not a syntax
  // error.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  struct Case {
    std::string method, path, body;
    httplib::Headers headers;
    int status;
  };
  // The bearer rows vary one thing at a time: an id of z's, real credentials with one character
  // too many, then an id and secret of the right form that belong to no account. A value that
  // cannot be read gets 400, one that is readable but not acceptable gets 422: token=abc is 400, a
  // token of 32 a's is 422.
  const std::vector<Case> cases = {
      {"GET", "/v1/nowhere", "", {}, 404},
      {"GET", "/v2/account", "", {}, 404},
      {"DELETE", "/v1/account", "", {{"Authorization", auth}}, 404},
      {"GET", "/v1/account", "", {}, 401},
      {"GET", "/v1/account", "", {{"Authorization", "Basic abc"}}, 401},
      {"GET", "/v1/account", "", {{"Authorization", "Bearer "}}, 401},
      {"GET", "/v1/account", "", {{"Authorization", "Bearer " + std::string(32, 'z') + ":" + std::string(64, 'a')}}, 401},
      {"GET", "/v1/account", "", {{"Authorization", auth + "0"}}, 401},
      {"GET", "/v1/account", "", {{"Authorization", "Bearer " + std::string(32, 'a') + ":" + std::string(64, 'a')}}, 401},
      {"PUT", "/v1/account/name", "", {{"Authorization", auth}}, 400},
      {"PUT", "/v1/account/name", "{", {{"Authorization", auth}}, 400},
      {"PUT", "/v1/account/name", "[1, 2]", {{"Authorization", auth}}, 400},
      {"PUT", "/v1/account/name", deep, {{"Authorization", auth}}, 400},
      {"PUT", "/v1/account/name", R"({"display_name": null})", {{"Authorization", auth}}, 400},
      {"PUT", "/v1/account/name", "{\"display_name\": \"" + std::string(5000, 'a') + "\"}", {{"Authorization", auth}}, 400},
      {"PUT", "/v1/account/name", R"({"display_name": "\u0000\u0000\u0000"})", {{"Authorization", auth}}, 422},
      {"POST", "/v1/accounts/link", R"({"code": 12345678})", {}, 400},
      {"POST", "/v1/accounts/link", R"({"code": "0000-0000"})", {}, 404},
      {"POST", "/v1/accounts/link", R"({"code": "ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ"})", {}, 404},
      {"PUT", "/v1/save", "x", {{"Authorization", auth}}, 400},
      {"PUT", "/v1/save", "x", {{"Authorization", auth}, {"X-Base-Version", "-1"}}, 400},
      {"PUT", "/v1/save", "x", {{"Authorization", auth}, {"X-Base-Version", "99999999999999999999"}}, 400},
      {"PUT", "/v1/save", "x", {{"Authorization", auth}, {"X-Base-Version", "0"}}, 422},
      {"GET", "/v1/save/backups/nothex", "", {{"Authorization", auth}}, 404},
      {"GET", "/v1/save/backups/" + std::string(32, 'a'), "", {{"Authorization", auth}}, 404},
      {"POST", "/v1/games", "", {{"Authorization", auth}}, 400},
      {"POST", "/v1/games?token=abc", "x", {{"Authorization", auth}}, 400},
      {"POST", "/v1/games?token=" + std::string(32, 'a'), "x", {{"Authorization", auth}}, 422},
      {"POST", "/v1/games?claimed_score=-3", "x", {{"Authorization", auth}}, 400},
      {"POST", "/v1/games?claimed_score=1e9", "x", {{"Authorization", auth}}, 400},
      {"GET", "/v1/games/" + std::string(32, 'b'), "", {}, 404},
      {"GET", "/v1/games/" + std::string(31, 'b'), "", {}, 404},
      {"GET", "/v1/games/" + std::string(32, 'b') + "/replay", "", {}, 404},
      {"GET", "/v1/boards/yesterday", "", {}, 404},
      {"GET", "/v1/boards/all", "", {{"Authorization", "Bearer nope"}}, 401},
      {"GET", "/v1/boards/%00%ff", "", {}, 404},
      {"GET", "/v1/achievements", "", {}, 401},
      {"OPTIONS", "/v1/account", "", {{"Origin", "https://elsewhere.example"}}, 403},
  };
  // A plain client rather than Device, which would add the player's own Authorization to what a
  // row sends.
  httplib::Client http("127.0.0.1", server_->port());
  for (const Case& c : cases) {
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    req.headers = c.headers;
    req.body = c.body;
    if (!c.body.empty()) req.set_header("Content-Type", "application/json");
    httplib::Result r = http.send(req);
    // No answer at all stops the test here, as r could not be read below. Paths and bodies are cut
    // to 80 characters to keep failure messages short.
    ASSERT_TRUE(r) << c.method << " " << c.path.substr(0, 80);
    EXPECT_EQ(r->status, c.status) << c.method << " " << c.path.substr(0, 80) << " " << c.body.substr(0, 80);
    // Only a refused OPTIONS may come without a JSON error body.
    if (r->status != 403 || c.method != "OPTIONS") {
      // Parsing without exceptions turns a body that is not JSON into a value holding no "error",
      // so the check fails with the body printed instead of throwing.
      json j = json::parse(r->body, nullptr, false);
      EXPECT_TRUE(j.contains("error")) << c.path.substr(0, 80) << ": " << r->body;
    }
  }

  // Not HTTP at all, or HTTP bent out of shape: answered 400 (or the connection closed), and the server goes on.
  const std::string raw[] = {
      "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\r\n\r\n",
      "GET\r\n\r\n",
      "GET /v1/health HTTP/9.9\r\n\r\n",
      "GET /v1/health HTTP/1.1\r\nHost: x\r\n" + std::string(20000, 'a') + ": b\r\n\r\n",
      "POST /v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\nabc",
      "POST /v1/games HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n",
      "GET /" + std::string(10000, 'v') + " HTTP/1.1\r\nHost: x\r\n\r\n",
  };
  for (const std::string& r : raw) {
    std::string answer = RawExchange(server_->port(), r);
    // RawExchange also returns an empty string when it cannot connect, so the two calls after the
    // loop are what show the server still running.
    EXPECT_TRUE(answer.empty() || answer.starts_with("HTTP/1.1 4")) << answer.substr(0, 200);
  }
  EXPECT_EQ(player.Call("GET", "/v1/health").status, 200);
  // The account still answers to its credentials, so the DELETE in the table did not remove it.
  EXPECT_EQ(player.Call("GET", "/v1/account").status, 200);
}

TEST_P(RequestsTest, TooManyRequestsFromOneAddressAreRefusedForAWhile) {
  // The fixture puts these switches after its own --address-rate 1000000, so the test relies on
  // the later one winning.
  StartServer({"--address-rate", "20"});
  Device d = NewDevice();
  int refused = 0;
  for (int i = 0; i < 40; ++i) {
    Reply r = d.Call("GET", "/v1/boards/all");
    if (r.status == 429) {
      ++refused;
      EXPECT_EQ(r.Header("Retry-After"), "10");
    }
  }
  // Of 40 requests at most 20 may get through. The device never signs in, so the limit cannot hang
  // on an account.
  EXPECT_GE(refused, 20);
}

TEST_P(RequestsTest, AnAccountSavesAndSubmitsOnlySoOften) {
  StartServer({"--save-rate", "6", "--game-rate", "6"});
  Device d = NewDevice();
  d.SignIn();
  std::vector<int> saves, games;
  // Saves and games alternate, yet each keeps its own allowance: the third save is refused while
  // the third and fourth games are taken. The six rounds must end within ten seconds, or a refill
  // would let one more through.
  for (int i = 0; i < 6; ++i) {
    saves.push_back(d.UploadSave(SaveWith(i), 0).status);
    // The same replay each time: a repeated game counts against the rate too.
    games.push_back(d.Submit(FakeGame{.baskets = {1}}.Replay()).status);
  }
  // A burst of two saves and four games, then a save every ten seconds, a game every ten.
  EXPECT_THAT(saves, ::testing::ElementsAre(200, 200, 429, 429, 429, 429));
  EXPECT_THAT(games, ::testing::ElementsAre(202, 202, 202, 202, 429, 429));
}

TEST_P(RequestsTest, OnlyTheConfiguredOriginGetsCors) {
  StartServer({"--cors-origin", "https://play.slinghoops.test"});
  Device d = NewDevice();
  Reply pre = d.Call("OPTIONS", "/v1/games", "", {{"Origin", "https://play.slinghoops.test"},
                                                    {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(pre.status, 204);
  EXPECT_EQ(pre.Header("Access-Control-Allow-Origin"), "https://play.slinghoops.test");
  // A browser sends Authorization across origins only if the preflight answer names it.
  EXPECT_NE(pre.Header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  Reply get = d.Call("GET", "/v1/boards/all", "", {{"Origin", "https://play.slinghoops.test"}});
  EXPECT_EQ(get.Header("Access-Control-Allow-Origin"), "https://play.slinghoops.test");
  // A foreign origin is still served, but without the header a browser needs to let the page read
  // the answer. Header gives an empty string for one that is absent.
  Reply other = d.Call("GET", "/v1/boards/all", "", {{"Origin", "https://evil.test"}});
  EXPECT_EQ(other.status, 200);
  EXPECT_EQ(other.Header("Access-Control-Allow-Origin"), "");
  EXPECT_EQ(d.Call("OPTIONS", "/v1/games", "", {{"Origin", "https://evil.test"}}).status, 403);
}

// The fixture compares the value with "sqlite" and makes a PostgreSQL database for any other.
// BackendName puts it in the test's name, so it must stay letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, RequestsTest, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace server_test
