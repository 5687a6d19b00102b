// A run starts with the saved state: a game left in the save file is back in the game
// scene, and the application itself, started twice, resumes its first run's game.
#include <fstream>
#include <iterator>

#include "game_fixture.h"
#include "state/player_data.h"
#include "state/start_of_run.h"
#include "support/fixtures.h"
#include "support/run_binary.h"

namespace {

using game_test::GameTest;

TEST_F(GameTest, AGameLeftInTheSaveFileIsBackAfterARestart) {
  MakeEngine(HeadlessOptions(SLINGHOOPS_ASSETS));
  std::filesystem::create_directories(scratch_ / "data");
  std::filesystem::copy_file(test_support::Fixture("save/midgame.dat"), scratch_ / "data" / "playerInfo.dat");
  StartOfRun(game_test::StartOfRun());
  EXPECT_TRUE(Logged("audio: 2"));
  ASSERT_TRUE(engine_->StartWith("Game"));
  engine::Object* ball = Find("ball1");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->position(), (engine::Vec3{3.25f, 1.125f, 0}));
  EXPECT_EQ(ball->sprite()->path, "texture/ball82");
  EXPECT_EQ(Text("scores_text"), "187");
  EXPECT_EQ(Text("life_text"), "4");
  EXPECT_EQ(Find("background")->sprite()->path, "texture/playfield11");
  EXPECT_EQ(Find("border")->sprite()->path, "texture/border3");
  EXPECT_FALSE(Exchange::audio);
  EXPECT_FALSE(Find("music_loop")->audio()->isPlaying());
}

// The four corners of the ball's collider are on the screen, and a press at its centre
// reaches the ball itself.
void ExpectShownWhole(engine::Engine& e, engine::Object& ball) {
  const float r = ball.colliders().front().radius * ball.lossyScale().x;
  const engine::Vec3 c = ball.position();
  for (engine::Vec2 corner : {engine::Vec2{-r, -r}, {r, -r}, {-r, r}, {r, r}}) {
    engine::Vec3 p = e.scene()->camera().WorldToScreenPoint({c.x + corner.x, c.y + corner.y, 0});
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < e.screen_width() && p.y < e.screen_height())
        << "ball at (" << c.x << ", " << c.y << ") has a side off the screen";
  }
  engine::Vec2 at;
  std::string why;
  ASSERT_TRUE(e.PressPoint(ball.name(), at, why)) << why;
  EXPECT_EQ(e.ObjectAt(at), &ball);
}

// A finger on the ball: pressed where the engine says it is pressed, pulled down and let go.
void PullAndLetGo(engine::Engine& e, engine::Object& ball) {
  engine::Vec2 at;
  std::string why;
  ASSERT_TRUE(e.PressPoint(ball.name(), at, why)) << why;
  for (auto [action, dy] : {std::pair{engine::PointerAction::Down, 0.0f},
                            {engine::PointerAction::Move, -60.0f},
                            {engine::PointerAction::Up, -60.0f}}) {
    engine::InputEvent p;
    p.kind = engine::InputEvent::Kind::Pointer;
    p.action = action;
    p.screen = {at.x, at.y + dy};
    e.QueueInput(p);
    e.Run(1);
  }
}

// A ball saved where this screen does not show it: x = 16 stands on the court of a screen
// five times as wide as high, far beyond the sides of the usual ones; at y = 5 half the
// ball is above the top; y = 60 is on no court at all. On every screen, portrait too, the
// run starts with a ball wholly on the screen, and the player's press throws it.
TEST_F(GameTest, ASavedBallThisScreenDoesNotShowIsBroughtOnIt) {
  struct Saved {
    const char* name;
    float x, y;
    bool game_kept;  // the game in progress goes on (else the save's ball was no game)
  };
  const Saved balls[] = {{"far right", 16, 1.125f, true},
                         {"far left", -16, 1.125f, true},
                         {"half above the top", 3.25f, 5, true},
                         {"far above", 3.25f, 60, false}};
  struct Screen {
    const char* name;
    int width, height;
  };
  const Screen screens[] = {{"4:3", 1024, 768}, {"16:9", 1280, 720}, {"20:9", 1600, 720}, {"9:16", 720, 1280}};
  std::ifstream fixture(test_support::Fixture("save/midgame.dat"), std::ios::binary);
  const std::vector<uint8_t> midgame(std::istreambuf_iterator<char>(fixture), {});
  for (const Saved& saved : balls)
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(saved.name) + " at " + screen.name);
      engine_.reset();
      game_test::ResetSharedState();
      PlayerData data;
      nrbf::Error error;
      ASSERT_TRUE(DecodePlayerData(midgame, data, error));
      data.x = saved.x;
      data.y = saved.y;
      std::filesystem::create_directories(scratch_ / "data");
      const std::vector<uint8_t> bytes = EncodePlayerData(data);
      std::ofstream(scratch_ / "data" / "playerInfo.dat", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      engine::EngineOptions o = HeadlessOptions(SLINGHOOPS_ASSETS);
      o.width = screen.width;
      o.height = screen.height;
      MakeEngine(o);
      StartOfRun(game_test::StartOfRun());
      ASSERT_TRUE(engine_->StartWith("Game"));
      engine::Object* ball = Ball();
      ASSERT_NE(ball, nullptr);
      ExpectShownWhole(*engine_, *ball);
      // A save from now on resumes with the ball where the player sees it.
      EXPECT_EQ(Exchange::ball_coordinate, ball->position());
      EXPECT_EQ(Text("life_text"), saved.game_kept ? "4" : "7");
      EXPECT_EQ(Text("scores_text"), saved.game_kept ? "187" : "0");
      PullAndLetGo(*engine_, *ball);
      EXPECT_TRUE(Script(ball)->isClicked);
      EXPECT_FALSE(ball->rigidbody()->isKinematic());
    }
}

// The screen turned or the window narrowed under a waiting ball: the ball comes onto the
// new screen; a ball in flight is the physics' and stays where it is.
TEST_F(GameTest, AWaitingBallStaysOnAScreenThatNarrows) {
  struct Case {
    const char* name;
    bool thrown;
  };
  for (const Case& c : {Case{"waiting", false}, Case{"thrown", true}}) {
    SCOPED_TRACE(c.name);
    game_test::ResetSharedState();
    Exchange::ball_coordinate = {9.5f, 1, 0};  // on a 20:9 screen, near its right side
    Exchange::life = 3;
    Start("Game", 1600, 720);
    engine::Object* ball = Ball();
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(ball->position(), (engine::Vec3{9.5f, 1, 0}));
    if (c.thrown) PullAndLetGo(engine(), *ball);
    const engine::Vec3 before = ball->position();
    engine().SetScreenSize(720, 1280);
    if (c.thrown) {
      EXPECT_EQ(ball->position(), before);
      continue;
    }
    ExpectShownWhole(engine(), *ball);
    EXPECT_EQ(Exchange::ball_coordinate, ball->position());
    PullAndLetGo(engine(), *ball);
    EXPECT_TRUE(Script(ball)->isClicked);
  }
}

using test_support::RunGame;
const auto Read = test_support::ReadText;

TEST_F(GameTest, TheApplicationResumesItsLastRunsGame) {
  // Each run opens on the main menu and goes into the game through its play button.
  std::ofstream(scratch_ / "play.txt") << "2 tap play_button\n";
  const std::string common = "--headless --frames 40 --fixed-dt 0.0166667 --lang it --input " +
                             (scratch_ / "play.txt").string() + " --data-dir " + (scratch_ / "data").string();
  RunGame(common + " --log " + (scratch_ / "first.log").string());
  RunGame(common + " --log " + (scratch_ / "second.log").string());
  std::string first = Read(scratch_ / "first.log"), second = Read(scratch_ / "second.log");
  EXPECT_NE(first.find("system language: Italian"), std::string::npos);
  // The first start finds no file and saves the defaults; the game it starts is saved
  // when it quits, and the second run restores that game's ball.
  EXPECT_NE(first.find("coord: (-100.0, -100.0, -100.0)"), std::string::npos);
  EXPECT_NE(second.find("audio: 1"), std::string::npos);
  EXPECT_EQ(second.find("coord: (-100.0, -100.0, -100.0)"), std::string::npos) << second;
}

}  // namespace
