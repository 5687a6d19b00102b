#pragma once
// A headless engine over the engine's test content and the game's own content, plus
// scenes written on the spot for one test.
#include <string>

#include "support/scratch_engine.h"

namespace testing_engine {

inline std::string TestAssets() { return std::string(SLINGHOOPS_TESTS_DIR) + "/engine/assets"; }

class EngineTest : public test_support::ScratchEngineTest {
 protected:
  engine::Engine& Make(bool render = false, double fixed_dt = 1.0 / 60) {
    return MakeEngine(HeadlessOptions(TestAssets() + ":" + SLINGHOOPS_ASSETS, render, fixed_dt));
  }
};

}  // namespace testing_engine
