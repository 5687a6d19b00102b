// Routines resume at the right frame and after the right time, and end when stopped,
// with their object and with their scene.
#include "engine/behaviour.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

// Sets a flag when the routine's frame is destroyed, however the routine ends.
struct Guard {
  bool* flag;
  ~Guard() { *flag = true; }
};

struct Timed : engine::Behaviour {
  static inline std::vector<long> frames;
  static inline bool ended = false;
  engine::Routine Run() {
    Guard g{&ended};
    frames.push_back(static_cast<long>(engine().clock().FrameCount()));
    co_await engine::NextFrame{};
    frames.push_back(static_cast<long>(engine().clock().FrameCount()));
    co_await engine::WaitSeconds{0.5};
    frames.push_back(static_cast<long>(engine().clock().FrameCount()));
    co_await engine::WaitSeconds{0.002};
    frames.push_back(static_cast<long>(engine().clock().FrameCount()));
    co_await engine::WaitSeconds{0};
    frames.push_back(static_cast<long>(engine().clock().FrameCount()));
  }
  void Start() override { StartRoutine(Run()); }
};
ENGINE_BEHAVIOUR(Timed);

struct Looping : engine::Behaviour {
  static inline int steps = 0;
  static inline bool ended = false;
  engine::RoutineId id = 0;
  engine::Routine Loop() {
    Guard g{&ended};
    while (true) {
      ++steps;
      co_await engine::NextFrame{};
    }
  }
  void Start() override { id = StartRoutine(Loop()); }
};
ENGINE_BEHAVIOUR(Looping);

// A routine that stops itself and starts another one from inside its step.
struct Chain : engine::Behaviour {
  static inline std::vector<std::string> log;
  engine::RoutineId self = 0;
  engine::Routine Child() {
    log.push_back("child " + std::to_string(engine().clock().FrameCount()));
    co_await engine::NextFrame{};
    log.push_back("child " + std::to_string(engine().clock().FrameCount()));
  }
  engine::Routine Parent() {
    co_await engine::NextFrame{};
    StartRoutine(Child());
    StopRoutine(self);
    co_await engine::NextFrame{};
    log.push_back("parent went on");
  }
  void Start() override { self = StartRoutine(Parent()); }
};
ENGINE_BEHAVIOUR(Chain);

constexpr const char* kOne = R"({"objects": [{"name": "host", "behaviours": ["%s"]}]})";
std::string SceneWith(const std::string& behaviour) {
  char buf[256];
  std::snprintf(buf, sizeof buf, kOne, behaviour.c_str());
  return buf;
}

TEST_F(EngineTest, RoutinesResumeAtTheFrameTheirWaitEnds) {
  Timed::frames.clear();
  Timed::ended = false;
  WriteScene("T", SceneWith("Timed"));
  auto& e = Make(false, 1.0 / 60);
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(40);
  // First step at once (frame 0, when the scene starts); one frame; 0.5 s after frame 1
  // is frame 31 at 60 frames a second; a tiny wait is one frame; a zero wait one too.
  EXPECT_EQ(Timed::frames, (std::vector<long>{0, 1, 31, 32, 33}));
  EXPECT_TRUE(Timed::ended);
}

TEST_F(EngineTest, WaitsFollowTheFrameTimeNotTheFrameCount) {
  Timed::frames.clear();
  WriteScene("T", SceneWith("Timed"));
  auto& e = Make(false, 0.1);
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(10);
  EXPECT_EQ(Timed::frames, (std::vector<long>{0, 1, 6, 7, 8}));
}

TEST_F(EngineTest, StoppedRoutineRunsNoMoreAndIsDestroyed) {
  Looping::steps = 0;
  Looping::ended = false;
  WriteScene("T", SceneWith("Looping"));
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(4);
  EXPECT_EQ(Looping::steps, 5);  // the first step plus one per frame
  auto* b = Find("host")->GetBehaviour<Looping>();
  EXPECT_TRUE(b->RoutineRunning(b->id));
  b->StopRoutine(b->id);
  EXPECT_TRUE(Looping::ended);
  EXPECT_FALSE(b->RoutineRunning(b->id));
  e.Run(3);
  EXPECT_EQ(Looping::steps, 5);
}

TEST_F(EngineTest, RoutineEndsWithItsObject) {
  Looping::steps = 0;
  Looping::ended = false;
  WriteScene("T", SceneWith("Looping"));
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(2);
  scene().Destroy(Find("host"));
  EXPECT_TRUE(Looping::ended);
  int steps = Looping::steps;
  e.Run(3);
  EXPECT_EQ(Looping::steps, steps);
}

TEST_F(EngineTest, RoutineEndsWithItsScene) {
  Looping::ended = false;
  WriteScene("T", SceneWith("Looping"));
  WriteScene("Other", R"({"objects": []})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(2);
  e.LoadSceneAsync("Other");
  e.Run(2);
  EXPECT_EQ(e.scene()->name(), "Other");
  EXPECT_TRUE(Looping::ended);
}

TEST_F(EngineTest, RoutineStoppingItselfEndsAfterItsStepAndItsChildRunsOn) {
  Chain::log.clear();
  WriteScene("T", SceneWith("Chain"));
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.Run(4);
  EXPECT_EQ(Chain::log, (std::vector<std::string>{"child 1", "child 2"}));
}

}  // namespace
