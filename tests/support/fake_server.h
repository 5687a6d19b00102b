#pragma once
// A server of its own on loopback that answers every request with one status and body,
// after a delay (a hanging server is a long one), for the game services' client to meet:
// in the tests and the benchmarks. `routes` may add answers of their own first.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace test_support {

class FakeServer {
 public:
  FakeServer(int status, std::string body, std::chrono::milliseconds delay,
             const std::function<void(httplib::Server&)>& routes = {}) {
    http_.set_read_timeout(30);
    http_.set_write_timeout(30);
    if (routes) routes(http_);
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
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server http_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

}  // namespace test_support
