#pragma once
// A headless engine over this folder's test content and the game's own, with scenes
// written on the spot for one test, and a controller that consumes clicks the way every
// screen does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "state/exchange.h"

namespace testing_menus {

inline std::string TestAssets() { return std::string(SLINGHOOPS_TESTS_DIR) + "/menus/assets"; }

// The log lines that start with a prefix, in order.
inline std::vector<std::string> LinesStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : engine::log().Lines())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::temp_directory_path() /
               ("slinghoops-menus-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(scratch_ / "scenes");
    engine::log().Clear();
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(1700000000000));
  }
  void TearDown() override {
    engine_.reset();
    std::filesystem::remove_all(scratch_);
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(1700000000000));
  }
  void WriteScene(const std::string& name, const std::string& json) {
    std::ofstream(scratch_ / "scenes" / (name + ".json")) << json;
  }
  // Content roots: this test's scenes, the menus' test content, the game's content, and
  // a stand-in font for as long as the game has none of its own.
  std::string AssetRoots() {
    std::string roots = scratch_.string() + ":" + TestAssets() + ":" + SLINGHOOPS_ASSETS;
    if (!engine::Resources(SLINGHOOPS_ASSETS).FileOf("font/font").empty()) return roots;
    const std::filesystem::path stand_in = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(stand_in)) return roots;
    std::filesystem::create_directories(scratch_ / "fallback" / "font");
    std::filesystem::copy_file(stand_in, scratch_ / "fallback" / "font" / "font.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    return roots + ":" + (scratch_ / "fallback").string();
  }
  engine::Engine& Make(bool render = false, double fixed_dt = 1.0 / 60) {
    engine::EngineOptions o;
    o.assets_dir = AssetRoots();
    o.data_dir = (scratch_ / "data").string();
    o.cache_dir = (scratch_ / "cache").string();
    o.headless = true;
    o.render = render;
    o.fixed_dt = fixed_dt;
    engine_ = std::make_unique<engine::Engine>(o);
    return *engine_;
  }
  engine::Object* Find(const std::string& n) { return engine_->scene()->Find(n); }
  std::filesystem::path scratch_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_menus
