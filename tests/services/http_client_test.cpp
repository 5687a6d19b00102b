// The game services' HTTP client against a server on loopback: sending never waits, the
// answers come in the order sent on the caller's thread, and a server that hangs, answers
// too much or is not there gives an answer without one.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/http_client.h"
#include "platform/http_module.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs a real server on a thread of its own for each test, with routes that echo, hang or answer
// at length. The test's thread owns the client and calls Deliver() through Drain(). `stopping_` is
// shared between the test and the server's handlers and is therefore atomic.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/v1/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_param_value("n"), "text/plain");
    });
    // The answer joins the header and the body, so "k1:body" shows that both arrived.
    server_.Post("/v1/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Idempotency-Key") + ":" + req.body, "text/plain");
    });
    // Holds its request until `stopping_` is set, so a test that calls it gets no answer before
    // its client gives up, unless it sets the flag itself.
    server_.Get("/v1/hang", [this](const httplib::Request&, httplib::Response& res) {
      while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    server_.Get("/v1/large", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'x'), "text/plain");
    });
    // The port is bound before the thread starts, so Base() has the real number, and SetUp() then
    // waits until the server runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // The flag comes first: a handler still waiting in /v1/hang would otherwise keep the server's
    // thread from ending, and join() would not return.
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Delivers until nothing is pending, at most `limit`.
  static void Drain(platform::HttpClient& c, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    // The limit turns a lost answer into a failed check in the test instead of an endless wait.
    // Drain() itself reports nothing when the time runs out.
    auto until = Clock::now() + limit;
    while (c.pending() && Clock::now() < until) {
      c.Deliver();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

TEST_F(HttpClientTest, AnswersComeInTheOrderSentOnTheCallersThread) {
  auto client = platform::MakeHttpClient(Base());
  // Filled by the callbacks without a lock, which is right only as long as they run on this
  // thread, as the first check in them demands.
  std::vector<std::string> got;
  const auto caller = std::this_thread::get_id();
  for (int i = 0; i < 5; ++i)
    client->Send({"GET", "/v1/echo?n=" + std::to_string(i)}, [&](platform::HttpAnswer a) {
      EXPECT_EQ(std::this_thread::get_id(), caller);
      EXPECT_EQ(a.status, 200);
      got.push_back(a.body);
    });
  client->Send({"POST", "/v1/echo", {{"Idempotency-Key", "k1"}}, "body"},
               [&](platform::HttpAnswer a) { got.push_back(a.body); });
  // A request counts as pending until its answer is delivered, and Deliver() has not been called
  // yet.
  EXPECT_EQ(client->pending(), 6u);
  // Nothing runs but in Deliver.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(got.empty());
  Drain(*client);
  EXPECT_EQ(got, (std::vector<std::string>{"0", "1", "2", "3", "4", "k1:body"}));
}

TEST_F(HttpClientTest, AHangingServerNeverHoldsTheCaller) {
  platform::HttpLimits limits;
  // Far below the five seconds Drain() waits, so the client's own limit ends the request, not the
  // test's.
  limits.answer_seconds = 0.3;
  auto client = platform::MakeHttpClient(Base(), limits);
  platform::HttpAnswer answer;
  // A value no answer here carries, so the 0 checked below must have been set by the callback.
  answer.status = -1;
  auto start = Clock::now();
  client->Send({"GET", "/v1/hang"}, [&](platform::HttpAnswer a) { answer = a; });
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50));
  Drain(*client);
  EXPECT_EQ(answer.status, 0);
  EXPECT_FALSE(answer.error.empty());
  // The client is whole afterwards.
  stopping_ = true;
  // The hanging handler has been let go, and the same client has to serve a new request after the
  // one that timed out.
  client->Send({"GET", "/v1/echo?n=7"}, [&](platform::HttpAnswer a) { answer = a; });
  Drain(*client);
  EXPECT_EQ(answer.body, "7");
}

TEST_F(HttpClientTest, AnAnswerTooLargeIsNone) {
  platform::HttpLimits limits;
  // The server sends 100000 bytes against this limit of 1000. The answer then counts as none: its
  // body is empty, not cut to the first 1000 bytes.
  limits.max_answer_bytes = 1000;
  auto client = platform::MakeHttpClient(Base(), limits);
  platform::HttpAnswer answer;
  client->Send({"GET", "/v1/large"}, [&](platform::HttpAnswer a) { answer = a; });
  Drain(*client);
  EXPECT_EQ(answer.status, 0);
  EXPECT_TRUE(answer.body.empty());
}

TEST_F(HttpClientTest, NoServerIsNoAnswerAndAClientGoesWithARequestUnderWay) {
  auto nowhere = platform::MakeHttpClient("http://127.0.0.1:1");
  platform::HttpAnswer answer;
  answer.status = -1;
  nowhere->Send({"GET", "/v1/echo"}, [&](platform::HttpAnswer a) { answer = a; });
  Drain(*nowhere);
  EXPECT_EQ(answer.status, 0);
  // A client destroyed while the server hangs goes at once, not at the time limit.
  auto client = platform::MakeHttpClient(Base());
  // An empty callback is allowed; the request is sent all the same.
  client->Send({"GET", "/v1/hang"}, {});
  // Gives the request time to reach the server, so that the client is destroyed with it under way
  // and not still waiting to be sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto start = Clock::now();
  client.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

// Three lists of places are tried: none at all, a path without a file, and that path followed by
// this source file, which exists but cannot be loaded as a module. Each has to give a client that
// still takes requests and answers them with an error.
TEST(HttpClientModule, WithoutItEveryRequestIsAnsweredWithoutAnAnswerInTheOrderSent) {
  const std::string missing = std::string(SLINGHOOPS_BUILD_DIR) + "/no-such-module.so";
  const std::string not_a_module = std::string(SLINGHOOPS_TESTS_DIR) + "/services/http_client_test.cpp";
  for (const std::vector<std::string>& places : {std::vector<std::string>{}, {missing}, {missing, not_a_module}}) {
    auto client = platform::LoadHttpClient(places, "http://127.0.0.1:1");
    std::vector<std::string> got;
    for (const char* path : {"/v1/a", "/v1/b"})
      client->Send({"GET", path}, [&, path](platform::HttpAnswer a) {
        EXPECT_FALSE(a.answered());
        EXPECT_FALSE(a.error.empty());
        got.push_back(path);
      });
    // Without a callback it still counts among the three pending, but leaves nothing in `got`.
    client->Send({"GET", "/v1/c"}, {});
    EXPECT_EQ(client->pending(), 3u);
    EXPECT_TRUE(got.empty());  // nothing runs but in Deliver
    // One call is enough for all three, as no request has to be waited for.
    client->Deliver();
    EXPECT_EQ(client->pending(), 0u);
    EXPECT_EQ(got, (std::vector<std::string>{"/v1/a", "/v1/b"})) << places.size();
  }
}

TEST(ServerAddress, TakesHttpAddressesAlone) {
  // A port and a single closing slash are optional.
  for (const char* good : {"http://127.0.0.1:8787", "https://games.example", "http://localhost/", "http://a-b.c:1"})
    EXPECT_TRUE(platform::ServerAddress(good)) << good;
  // The ports 0 and 65536 lie just outside the range on either side; a path, a space, or a missing
  // host is refused too.
  for (const char* bad : {"ok", "ftp://x", "http://", "http://x:0", "http://x:65536", "http://x/path", "http://x y",
                          "http://x:12a", "http://:80"})
    EXPECT_FALSE(platform::ServerAddress(bad)) << bad;
}

}  // namespace
