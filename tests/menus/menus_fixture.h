#pragma once
// A headless engine over this folder's test content and the game's own, with scenes
// written on the spot for one test, and a controller that consumes clicks the way every
// screen does.
#include <string>
#include <vector>

#include "state/exchange.h"
#include "support/scratch_engine.h"

namespace testing_menus {

inline std::string TestAssets() { return std::string(SLINGHOOPS_TESTS_DIR) + "/menus/assets"; }

// The log lines that start with a prefix, in order.
inline std::vector<std::string> LinesStartingWith(const std::string& prefix) {
  return test_support::ScratchEngineTest::LogLines(prefix);
}

class MenusTest : public test_support::ScratchEngineTest {
 protected:
  void SetUp() override {
    ScratchEngineTest::SetUp();
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(1700000000000));
  }
  void TearDown() override {
    ScratchEngineTest::TearDown();
    Exchange::ResetToDefaults(engine::DateTime::FromUnixMs(1700000000000));
  }
  engine::Engine& Make(bool render = false, double fixed_dt = 1.0 / 60) {
    return MakeEngine(HeadlessOptions(TestAssets() + ":" + SLINGHOOPS_ASSETS, render, fixed_dt));
  }
};

}  // namespace testing_menus
