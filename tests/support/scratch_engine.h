#pragma once
// The base of every headless test fixture: a scratch folder of the test's own (scenes
// written on the spot, the data and cache folders) searched before the given content,
// and the engine made over it, gone with the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace test_support {

class ScratchEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = std::filesystem::temp_directory_path() / ("slinghoops-" + std::string(info->test_suite_name()) + "-" +
                                                         std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "scenes");
    engine::log().Clear();
  }
  void TearDown() override {
    engine_.reset();
    // SLINGHOOPS_KEEP_FAILED=1 keeps a failed test's folder (its runs' logs) to look into.
    if (HasFailure() && std::getenv("SLINGHOOPS_KEEP_FAILED")) {
      std::printf("kept for a look: %s\n", scratch_.string().c_str());
      return;
    }
    std::filesystem::remove_all(scratch_);
  }

 public:  // helpers that free test functions may use on the fixture too
  // A scene file of this test's own, found before any other content.
  void WriteScene(const std::string& name, const std::string& json) {
    std::ofstream(scratch_ / "scenes" / (name + ".json")) << json;
  }
  // Headless options over the scratch folder and then `roots` (':'-separated).
  engine::EngineOptions HeadlessOptions(const std::string& roots, bool render = false, double fixed_dt = 1.0 / 60) {
    engine::EngineOptions o;
    o.assets_dir = scratch_.string() + ":" + roots;
    o.data_dir = (scratch_ / "data").string();
    o.cache_dir = (scratch_ / "cache").string();
    o.headless = true;
    o.render = render;
    o.fixed_dt = fixed_dt;
    return o;
  }
  engine::Engine& MakeEngine(const engine::EngineOptions& o) {
    engine_.reset();  // one engine at a time: it installs itself as the application
    engine_ = std::make_unique<engine::Engine>(o);
    return *engine_;
  }
  engine::Scene& scene() { return *engine_->scene(); }
  // The log lines that begin with a prefix, in order, and whether a line was logged.
  static std::vector<std::string> LogLines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : engine::log().Lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  static bool Logged(const std::string& line) { return engine::log().Contains(line); }
  engine::Object* Find(const std::string& name) { return engine_->scene()->Find(name); }

  std::filesystem::path scratch_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace test_support
