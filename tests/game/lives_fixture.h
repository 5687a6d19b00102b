#pragma once
// Whole games in the real game scene: throws written as data, thrown one after another
// from wherever the waiting ball is put, each run until it has scored or been returned.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "game_fixture.h"
#include "state/player_data.h"
#include "state/save_game.h"

namespace game_test {

// A throw: where the waiting ball is put, and the drag from it (the ball flies the other
// way).
struct Shot {
  const char* what;
  engine::Vec2 at, drag;
};

// Found by trying drags; each ends the same way whatever the phase of the physics steps.
inline const Shot kShort{"too short: lands in front", {0, 0.5f}, {0.5f, -1}};
inline const Shot kIntoRightWall{"hard and flat into the right wall", {0, -1}, {-4, -1.2f}};
inline const Shot kIntoLeftWall{"over the backboard into the left wall", {2, -1}, {4, -4.2f}};
inline const Shot kCleanTwo{"clean two: a high lob through the rim", {-2, 0}, {0.9f, -3.125f}};

class LivesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Exchange::audio = true;
  }

  // Throws the waiting ball and runs frames until the next ball waits (the thrown one
  // was returned), the game is over, or five seconds have passed.
  void ThrowShot(const Shot& shot) {
    SCOPED_TRACE(shot.what);
    engine::Object* ball = Ball();
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(ball->rigidbody()->isKinematic()) << "no ball waits";
    ball->SetPosition({shot.at.x, shot.at.y, 0});
    const int counter = Exchange::counter;
    Throw(shot.at, shot.at + shot.drag);
    ASSERT_TRUE(Script(ball)->isClicked) << "the ball took no throw";
    for (int i = 0; i < 300 && Exchange::counter == counter && Exchange::GameMode != 2; ++i) Step();
  }
  void ThrowShots(const Shot& shot, int times) {
    for (int i = 0; i < times; ++i) ThrowShot(shot);
  }

  bool Shown(const std::string& name) {
    engine::Object* o = Find(name);
    return o && o->lossyScale().x != 0;
  }
  int Plays(const std::string& name) {
    engine::Object* o = Find(name);
    return o && o->audio() ? o->audio()->play_count() : -1;
  }
  bool Playing(const std::string& name) {
    engine::Object* o = Find(name);
    return o && o->audio() && o->audio()->isPlaying();
  }

  // The save file as it is now.
  PlayerData Saved() {
    PlayerData data;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(engine::ReadAllBytes(save_file::Path(), save_file::kMaxFileBytes, bytes, error)) << error;
    nrbf::Error e;
    EXPECT_TRUE(DecodePlayerData(bytes, data, e));
    return data;
  }
  // Frames until the condition holds, at most `seconds` of game time.
  template <class F>
  bool RunUntil(F done, double seconds) {
    for (long i = 0; i < static_cast<long>(seconds * 60) + 1; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // The game scene loaded anew, as the menu's buttons load it.
  void ReloadGame() {
    engine::SceneLoad* load = engine().LoadSceneAsync("Game");
    for (int i = 0; i < 120 && !load->isDone(); ++i) Step();
    ASSERT_TRUE(load->isDone());
    Step();
  }
};

}  // namespace game_test
