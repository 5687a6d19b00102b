// The game screen with bonuses showing, drawn headless: the pop-up over the court and the
// indicators in the bar, then the fourth indicator and the raised wall; the waiting ball
// in front of the pop-up wherever it waits. Set SLINGHOOPS_KEEP_SHOTS to a folder to keep
// the pictures.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/png.h"
#include "engine/renderer.h"
#include "game/bonus_bar.h"
#include "game_fixture.h"
#include "scoring_scene.h"

namespace {

class BonusScreenTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scoring_test::ResetScoringState();
  }
  void Grant(int code) {
    auto* scorer = Find("scores_collider1")->GetBehaviour<ScoresScript>();
    scorer->StartRoutine(scorer->BonusAnimation_(code));
  }
  void FinishPopUp() {
    for (int i = 0; i < 600 && Exchange::stopBonusAnimation; ++i) Step();
  }
  engine::ImageRGB Shot(const std::string& name) {
    engine::ImageRGB img = engine().renderer()->Capture();
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(img, (std::filesystem::path(keep) / name).string());
    return img;
  }
};

// How far apart two pictures are at a world point (1280 x 720, 72 pixels a unit).
int Difference(const engine::ImageRGB& a, const engine::ImageRGB& b, engine::Vec3 world) {
  const int x = static_cast<int>(640 + world.x * 72), y = static_cast<int>(360 - world.y * 72);
  if (x < 0 || y < 0 || x >= a.width || y >= a.height) {
    ADD_FAILURE() << "off the screen: " << world.x << ", " << world.y;
    return 0;
  }
  const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
  return std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
         std::abs(a.pixels[i + 2] - b.pixels[i + 2]);
}

TEST_F(BonusScreenTest, ThePopUpOverTheCourtAndThreeIndicatorsInTheBar) {
  Start("Game", 1280, 720, true);
  Step(2);
  const engine::ImageRGB empty = Shot("bonus_none.png");
  for (int code : {0, 1, 4}) {
    Grant(code);
    FinishPopUp();
  }
  // A clean two under double and triple points, "+25", while the wall's pop-up shows.
  engine::Object* ball = Ball();
  ball->SetPosition({-2, 0, 0});
  Throw({-2, 0}, {-1.1f, -3.125f});
  Step(10);
  Grant(3);
  for (int i = 0; i < 180 && Exchange::current_score == 0; ++i) Step();
  ASSERT_EQ(Exchange::current_score, 25);
  Step(12);  // the "+25" rising and fading above the hoop, the pop-up at its full size
  ASSERT_EQ(Text("points_text"), "+25");
  ASSERT_TRUE(Exchange::stopBonusAnimation);
  ASSERT_GE(Find("bonus_animation")->localScale().x, 1.0f - 1e-5f);
  const engine::ImageRGB popup = Shot("bonus_popup_and_three_indicators.png");

  auto slot = [&](int k) { return Find("bonus_bar")->TransformPoint({k * bonus_bar::kSlotWidth, 0, 0}); };
  for (int k = 0; k < 3; ++k) EXPECT_GT(Difference(empty, popup, slot(k)), 60) << "indicator " << k;
  EXPECT_LT(Difference(empty, popup, slot(3)), 20) << "no fourth one yet";
  const engine::Vec3 centre = Find("bonus_animation")->position();
  for (engine::Vec3 p : {centre, centre + engine::Vec3{-1.2f, 0, 0}, centre + engine::Vec3{0, 1.2f, 0}})
    EXPECT_GT(Difference(empty, popup, p), 60) << "pop-up at " << p.x << ", " << p.y;

  FinishPopUp();
  Step(30);  // the wall's rise
  const engine::ImageRGB after = Shot("bonus_four_indicators_and_the_wall.png");
  EXPECT_GT(Difference(empty, after, slot(3)), 60) << "the wall's indicator";
  EXPECT_GT(Difference(popup, after, centre), 60) << "the pop-up has gone";
  const engine::Vec3 wall = Find("muro_bonus")->position();
  EXPECT_GT(Difference(empty, after, wall + engine::Vec3{0, 0.4f, 0}), 60) << "the raised wall, above the board";
}

// Wherever the next ball waits (along its start segment), the pop-up at its full size
// leaves it in sight and pressable: the ball looks as it does without the pop-up, and a
// throw takes it.
TEST_F(BonusScreenTest, TheWaitingBallStaysInFrontOfThePopUp) {
  Start("Game", 1280, 720, true);
  Step(2);
  engine::Object* ball = Ball();
  ASSERT_NE(ball, nullptr);
  const float h = scene().camera().orthographicSize * 1280 / 720.0f, v = scene().camera().orthographicSize;
  std::vector<engine::Vec3> spots;
  for (int i = 0; i <= 10; ++i) {
    const float f = i / 10.0f;
    spots.push_back({-0.266f * h + f * 0.891f * h, -0.5f + f * (v - 1.5f), 0});
  }
  // The ball's centre and a point on its face, as drawn at a spot.
  auto look = [&](engine::Vec3 at) {
    ball->SetPosition(at);
    Step();
    return engine().renderer()->Capture();
  };
  std::vector<engine::ImageRGB> plain;
  for (engine::Vec3 p : spots) plain.push_back(look(p));

  Grant(0);
  engine::Object* popup = Find("bonus_animation");
  for (int i = 0; i < 120 && popup->localScale().x < 1.0f - 1e-5f; ++i) Step();
  ASSERT_GE(popup->localScale().x, 1.0f - 1e-5f);
  const float r = 0.3f;  // well inside the ball (0.41 units across its disc)
  int covered = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    SCOPED_TRACE("spot " + std::to_string(i));
    ASSERT_TRUE(Exchange::stopBonusAnimation) << "the pop-up still shows";
    const engine::ImageRGB shown = look(spots[i]);
    if (i == 3) Shot("bonus_popup_and_the_waiting_ball.png");
    // The pop-up is drawn where the ball is not: the spot is on it.
    if (Difference(plain[i], shown, spots[i] + engine::Vec3{0, 0.5f, 0}) > 60) ++covered;
    for (engine::Vec3 d : {engine::Vec3{0, 0, 0}, {r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, -r, 0}})
      EXPECT_LT(Difference(plain[i], shown, spots[i] + d), 30) << "the ball at " << d.x << ", " << d.y;
    const engine::Vec3 s = scene().camera().WorldToScreenPoint(spots[i]);
    EXPECT_EQ(engine().ObjectAt({s.x, s.y}), ball);
  }
  EXPECT_GE(covered, 3) << "the spots meant to lie over the pop-up miss it";

  // Pressed and thrown while the pop-up shows.
  ball->SetPosition(spots[3]);
  Throw(spots[3].xy(), spots[3].xy() + engine::Vec2{0.9f, -3.1f});
  EXPECT_TRUE(Script(ball)->isClicked);
  EXPECT_FALSE(ball->rigidbody()->isKinematic());
  EXPECT_TRUE(Exchange::stopBonusAnimation) << "all of it while the pop-up shows";
}

}  // namespace
