// The frame loop with a few hundred objects, one body in flight and a dozen labels:
// the engine's own work per frame (no drawing) and the drawing of one 1280x720 frame in
// software, each on its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace {

// A behaviour that does nothing, so the hooks' calls are part of the measure.
struct Idle : engine::Behaviour {
  void Update() override {}
  void FixedUpdate() override {}
};
ENGINE_BEHAVIOUR(Idle);

std::string WriteBenchScene() {
  using nlohmann::json;
  json objects = json::array();
  objects.push_back(
      {{"name", "background"}, {"position", {0, 0, 10}}, {"scale", 1.6}, {"sprite", {{"path", "texture/playfield1"}}}});
  for (int i = 0; i < 300; ++i) {
    json o = {{"name", "thing" + std::to_string(i)},
              {"position", {-8 + (i % 20) * 0.8, -4 + (i / 20) * 0.55, 5 - i * 0.01}},
              {"scale", 0.15},
              {"sprite", {{"path", "texture/ball" + std::to_string(1 + i % 82)}}}};
    if (i % 10 == 0) o["behaviours"] = {"Idle"};
    objects.push_back(o);
  }
  for (int i = 0; i < 12; ++i)
    objects.push_back(
        {{"name", "label" + std::to_string(i)},
         {"position", {-7 + i * 1.2, 4.4, -2}},
         {"text", {{"text", std::to_string(1000 + i * 37) + " pt"}, {"font_size", 40}, {"character_size", 0.1}}}});
  objects.push_back({{"name", "ground"}, {"position", {0, -4.7, 0}}, {"colliders", {{{"size", {30, 1}}}}}});
  objects.push_back({{"name", "ball"},
                     {"position", {4, 0, 0}},
                     {"scale", 0.33},
                     {"sprite", {{"path", "texture/ball55"}}},
                     {"body", {{"gravity_scale", 2.5}}},
                     {"colliders", {{{"shape", "circle"}, {"radius", 1.28}}}}});
  json scene = {{"camera", {{"size", 5}}}, {"physics", {{"gravity", {0, -9.81}}}}, {"objects", objects}};
  auto dir = std::filesystem::temp_directory_path() / "slinghoops-bench";
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "Bench.json") << scene.dump();
  return dir.string();
}

std::unique_ptr<engine::Engine> MakeEngine(bool render) {
  engine::EngineOptions o;
  o.assets_dir = WriteBenchScene() + ":" + SLINGHOOPS_ASSETS;
  o.data_dir = std::filesystem::temp_directory_path() / "slinghoops-bench" / "data";
  o.cache_dir = std::filesystem::temp_directory_path() / "slinghoops-bench" / "cache";
  o.headless = true;
  o.render = render;
  o.fixed_dt = 1.0 / 60;
  auto e = std::make_unique<engine::Engine>(o);
  e->StartWith("Bench");
  return e;
}

// Keeps the ball in flight: thrown again whenever it gets low.
void Throw(engine::Engine& e) {
  engine::Object* ball = e.scene()->Find("ball");
  if (ball->position().y < -3.5f) {
    ball->SetPosition({4, 0, 0});
    ball->rigidbody()->SetVelocity({-6, 9});
  }
}

void BM_EngineFrameWithoutDrawing(benchmark::State& state) {
  auto e = MakeEngine(false);
  for (auto _ : state) {
    Throw(*e);
    e->Frame();
  }
  state.counters["objects"] = static_cast<double>(e->scene()->objects().size());
}
BENCHMARK(BM_EngineFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame1280x720(benchmark::State& state) {
  auto e = MakeEngine(true);
  e->Run(5);  // rasterise the art once, at its steady sizes
  for (auto _ : state) {
    Throw(*e);
    e->Draw();
  }
}
BENCHMARK(BM_DrawFrame1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
