// The game scene's frame (no drawing) with the game services on a server against the
// local stand-in: the online services with a server on loopback that answers, kept busy
// (a finished game handed over every ten seconds of play, its request under way), and
// with a server that never answers. The requests go on their own thread: the frame should
// not see them.
//
//   bench_online_frame --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/local_game_services.h"
#include "platform/online_game_services.h"
#include "services/achievements.h"
#include "services/online_settings.h"
#include "support/headless_game.h"

namespace {

// A server on loopback: sign-ups get an account, every other request an empty answer,
// after `delay_ms`.
class LoopbackServer {
 public:
  explicit LoopbackServer(int delay_ms) {
    http_.Post("/v1/accounts", [](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content(R"({"account_id": "0123456789abcdef0123456789abcdef", "secret": "s"})", "application/json");
    });
    auto answer = [this, delay_ms](const httplib::Request&, httplib::Response& res) {
      for (int t = 0; t < delay_ms && !stopping_; t += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = 202;
      res.set_content("{}", "application/json");
    };
    http_.Get(".*", answer);
    http_.Post(".*", answer);
    http_.Put(".*", answer);
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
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

enum class Services { kLocal, kAnswering, kHanging };

void BM_GameFrame(benchmark::State& state) {
  const auto which = static_cast<Services>(state.range(0));
  auto dir = std::filesystem::temp_directory_path() / ("slinghoops-bench-online-" + std::to_string(state.range(0)));
  std::filesystem::remove_all(dir);
  std::unique_ptr<LoopbackServer> server;
  if (which != Services::kLocal) server = std::make_unique<LoopbackServer>(which == Services::kHanging ? 60000 : 0);
  {
    auto e = bench_support::MakeEngine(bench_support::HeadlessOptions(dir.filename().string(), false));
    platform::OnlineGameServices* online = nullptr;
    if (which == Services::kLocal) platform::LocalGameServices::Install(*e, GameServicesSettings(true));
    else online = &platform::OnlineGameServices::Install(*e, OnlineServicesSettings(*e, server->url()));
    e->StartWith("Game");
    if (online) online->Authenticate({});
    const std::string replay(4096, 'r');
    long frame = 0;
    for (auto _ : state) {
      if (online && ++frame % 600 == 0) online->SubmitGame(replay);
      e->Frame();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("services")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
