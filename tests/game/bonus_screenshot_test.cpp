// The game screen with bonuses showing, drawn headless: the pop-up over the court and the
// indicators in the bar, then the fourth indicator and the raised wall. Set
// SLINGHOOPS_KEEP_SHOTS to a folder to keep the pictures.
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

}  // namespace
