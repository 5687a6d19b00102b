// The clock, date arithmetic and formatting, and the application's quit and pause calls.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/resources.h"
#include "engine_fixture.h"

namespace {

using testing_engine::EngineTest;

TEST(DateTime, ArithmeticAndCustomFormat) {
  setenv("TZ", "UTC", 1);
  tzset();
  engine::DateTime t = engine::DateTime::FromUnixMs(1'798'761'600'000);  // 2027-01-01 00:00:00
  EXPECT_EQ(t.Format("yyyy-MM-dd-HHmmss"), "2027-01-01-000000");
  EXPECT_EQ(t.AddDays(-1).Format("yyyy-MM-dd HH:mm:ss"), "2026-12-31 00:00:00");
  engine::DateTime later = t.AddMinutes(10).AddSeconds(5.5);
  EXPECT_EQ(later.Format("HHmmss"), "001005");
  EXPECT_DOUBLE_EQ(later.SecondsSince(t), 605.5);
  EXPECT_LT(t, later);
}

TEST(Clock, FixedFramesRepeatExactly) {
  engine::Clock a, b;
  a.Configure(0.02);
  b.Configure(0.02);
  for (int i = 0; i < 50; ++i) {
    a.BeginFrame(0.5);  // the measured time does not matter
    b.BeginFrame(0.001);
  }
  EXPECT_DOUBLE_EQ(a.Time(), b.Time());
  EXPECT_EQ(a.TickCount(), b.TickCount());
  EXPECT_EQ(a.Now(), b.Now());
  EXPECT_EQ(a.Now().SecondsSince(engine::DateTime::FromUnixMs(1'798'761'600'000)), 1.0);
}

struct Lifecycle : engine::Behaviour {
  static inline std::vector<std::string> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { calls.push_back("quit"); }
};
ENGINE_BEHAVIOUR(Lifecycle);

TEST_F(EngineTest, QuitAndPauseReachTheBehaviourOnce) {
  Lifecycle::calls.clear();
  WriteScene("T", R"({"objects": [{"name": "x", "behaviours": ["Lifecycle"]}]})");
  auto& e = Make();
  ASSERT_TRUE(e.StartWith("T"));
  e.NotifyPause(true);
  e.NotifyPause(false);
  engine::services().Quit();
  EXPECT_FALSE(e.Frame());
  e.Finish();
  EXPECT_EQ(Lifecycle::calls, (std::vector<std::string>{"pause", "resume", "quit"}));
}

// Back from a pause (the background, a phone held upright), the time away is not played:
// the first frame is one frame's length, where a frame after a stall is up to 0.1 s.
TEST_F(EngineTest, TheFrameAfterAPauseIsAFramesLength) {
  WriteScene("T", R"({"objects": []})");
  auto& e = Make(false, 0);  // the real clock
  ASSERT_TRUE(e.StartWith("T"));
  e.Frame();
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "stalled");
    if (paused) e.NotifyPause(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (paused) e.NotifyPause(false);
    e.Frame();
    if (paused) EXPECT_NEAR(e.clock().DeltaTime(), 1.0 / 60, 1e-9);
    else EXPECT_NEAR(e.clock().DeltaTime(), 0.1, 1e-9);
  }
}

TEST(CommandLine, ParsesTheRunSwitchesAndRejectsBadOnes) {
  auto parse = [](std::vector<std::string> words, engine::RunOptions& o, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("slinghoops")};
    for (auto& w : words) argv.push_back(w.data());
    const std::vector<engine::GameSwitch> game = {{"--print-save", {}, true}, {"--ads", {"fill", "fail"}}};
    return engine::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), game, o, error);
  };
  engine::RunOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--headless", "--frames", "120", "--fixed-dt", "0.02", "--screenshot", "60:/tmp/a.png", "--lang",
                     "it", "--data-dir", "/tmp/d", "--print-save", "--ads", "fail", "--time-first-frame"},
                    o, error))
      << error;
  EXPECT_TRUE(o.engine.headless);
  EXPECT_TRUE(o.engine.time_first_frame);
  EXPECT_EQ(o.frames, 120);
  EXPECT_DOUBLE_EQ(o.engine.fixed_dt, 0.02);
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].second, "/tmp/a.png");
  EXPECT_EQ(o.engine.data_dir, "/tmp/d");
  ASSERT_EQ(o.extra.size(), 2u);
  EXPECT_EQ(o.extra[0], (std::pair<std::string, std::string>{"--print-save", ""}));
  EXPECT_EQ(o.extra[1], (std::pair<std::string, std::string>{"--ads", "fail"}));
  for (std::vector<std::string> bad : {std::vector<std::string>{"--frames", "-3"},
                                       {"--frames"},
                                       {"--fixed-dt", "0"},
                                       {"--screenshot", "abc"},
                                       {"--size", "10x10"},
                                       {"--wat"},
                                       {"--ads", "bogus"},
                                       {"--ads", "--headless"}}) {
    engine::RunOptions x;
    EXPECT_FALSE(parse(bad, x, error)) << bad[0];
  }
}

// For start-up measurements the run tells when its first frame reached the screen, once,
// on standard output and not in the log, which stays the same from run to run.
TEST_F(EngineTest, TheFirstFrameIsTimedOnceOnStandardOutputWhenAsked) {
  engine::EngineOptions o = HeadlessOptions(testing_engine::TestAssets() + ":" + SLINGHOOPS_ASSETS, true);
  o.time_first_frame = true;
  auto& e = MakeEngine(o);
  ASSERT_TRUE(e.StartWith("Probe"));
  double before = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  testing::internal::CaptureStdout();
  e.Run(3);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string key = "first frame: presented at ";
  ASSERT_EQ(out.rfind(key, 0), 0u) << out;
  EXPECT_EQ(out.find(key, 1), std::string::npos) << out;  // once
  double at = std::stod(out.substr(key.size()));
  EXPECT_GE(at, before);
  EXPECT_LT(at, before + 60);
  EXPECT_TRUE(LogLines("first frame").empty());
}

// With an audio device (SDL's dummy one in tests), opened once the first frame is done,
// the game's sounds load and play.
TEST_F(EngineTest, SoundsLoadAndPlayThroughTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WriteScene(
      "T",
      R"({"objects": [{"name": "music", "audio": [{"clip": "audio/music_loop", "loop": true, "play_on_awake": true}]},
                                  {"name": "click", "audio": [{"clip": "audio/click", "volume": 0.5}]}]})");
  engine::EngineOptions o = HeadlessOptions(testing_engine::TestAssets() + ":" + SLINGHOOPS_ASSETS);
  o.headless = false;  // no window of its own, but a sound device
  auto& e = MakeEngine(o);
  ASSERT_TRUE(e.StartWith("T"));
  EXPECT_FALSE(e.audio().has_device());
  e.Run(1);
  ASSERT_TRUE(e.audio().has_device());
  engine::AudioSource* music = Find("music")->audio();
  EXPECT_TRUE(music->isPlaying());  // played when enabled, heard once the device is open
  engine::AudioSource* click = Find("click")->audio();
  EXPECT_FALSE(click->isPlaying());
  click->Play();
  EXPECT_TRUE(click->isPlaying());
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  music->Play();  // goes on where it was
  EXPECT_TRUE(music->isPlaying());
  for (const std::string& line : engine::log().Lines()) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
}

// A device put off (the page's, opened after its first frame): what was asked to play
// meanwhile and still is starts when it opens; what was stopped, paused or has gone, not.
TEST_F(EngineTest, SoundsAskedForBeforeAPutOffDeviceStartWhenItOpens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Resources resources(SLINGHOOPS_ASSETS);
  auto source = [](const char* clip, bool loop) {
    auto s = std::make_unique<engine::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  };
  auto music = source("audio/music_loop", true), click = source("audio/click", false),
       stopped = source("audio/click", false), paused = source("audio/music_loop", true),
       gone = source("audio/click", false);
  {
    engine::Audio audio(resources, true, true);
    EXPECT_FALSE(audio.has_device());
    for (auto* s : {music.get(), click.get(), stopped.get(), paused.get(), gone.get()}) s->Play();
    EXPECT_TRUE(music->isPlaying());
    stopped->Stop();
    paused->Pause();
    gone.reset();
    audio.OpenDevice();
    ASSERT_TRUE(audio.has_device());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_FALSE(paused->isPlaying());
    audio.OpenDevice();  // once only: nothing starts twice
    EXPECT_TRUE(music->isPlaying());
  }
}

}  // namespace
