// The game scene's frame (no drawing) with the game services on a server against the
// local stand-in: the online services with a server on loopback that answers, kept busy
// (a finished game handed over every ten seconds of play, its request under way), and
// with a server that never answers. The requests go on their own thread: the frame should
// not see them.
//
//   bench_online_frame --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/local_game_services.h"
#include "platform/online_game_services.h"
#include "services/achievements.h"
#include "services/online_settings.h"
#include "support/fake_server.h"
#include "support/headless_game.h"

namespace {

enum class Services { kLocal, kAnswering, kHanging };

void BM_GameFrame(benchmark::State& state) {
  const auto which = static_cast<Services>(state.range(0));
  auto dir = std::filesystem::temp_directory_path() / ("slinghoops-bench-online-" + std::to_string(state.range(0)));
  std::filesystem::remove_all(dir);
  // A server on loopback: sign-ups get an account, every other request an empty answer
  // (at once, or after a minute).
  std::unique_ptr<test_support::FakeServer> server;
  if (which != Services::kLocal)
    server = std::make_unique<test_support::FakeServer>(
        202, "{}", std::chrono::milliseconds(which == Services::kHanging ? 60000 : 0), [](httplib::Server& http) {
          http.Post("/v1/accounts", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content(R"({"account_id": "0123456789abcdef0123456789abcdef", "secret": "s"})", "application/json");
          });
        });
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
