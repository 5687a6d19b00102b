#pragma once
// A headless engine over the test content and the game's own content, plus scenes
// written on the spot for one test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace testing_engine {

inline std::string TestAssets() { return std::string(SLINGHOOPS_TESTS_DIR) + "/engine/assets"; }

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::temp_directory_path() /
               ("slinghoops-engine-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(scratch_ / "scenes");
    engine::log().Clear();
  }
  void TearDown() override {
    engine_.reset();
    std::filesystem::remove_all(scratch_);
  }
  // A scene file of this test's own.
  void WriteScene(const std::string& name, const std::string& json) {
    std::ofstream(scratch_ / "scenes" / (name + ".json")) << json;
  }
  engine::Engine& Make(bool render = false, double fixed_dt = 1.0 / 60) {
    engine::EngineOptions o;
    o.assets_dir = scratch_.string() + ":" + TestAssets() + ":" + SLINGHOOPS_ASSETS;
    o.data_dir = (scratch_ / "data").string();
    o.cache_dir = (scratch_ / "cache").string();
    o.headless = true;
    o.render = render;
    o.fixed_dt = fixed_dt;
    engine_ = std::make_unique<engine::Engine>(o);
    return *engine_;
  }
  engine::Scene& scene() { return *engine_->scene(); }
  engine::Object* Find(const std::string& n) { return engine_->scene()->Find(n); }
  std::filesystem::path scratch_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_engine
