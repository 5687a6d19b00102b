// The bonus pop-up and what it leaves behind: the bonus's flag, its indicator in the bar
// with its timer values, or the extra life.
#include <gmock/gmock.h>

#include "game/bonus_bar.h"
#include "scoring_scene.h"

namespace {

using scoring_test::HoopTest;

TEST_F(HoopTest, ThePopUpGrowsHoldsAndShrinksWhileTheTimersStandStill) {
  StartHoop();
  engine::log().Clear();
  Grant(0);
  EXPECT_TRUE(Exchange::stopBonusAnimation);
  EXPECT_TRUE(Exchange::combox2);  // the bonus counts from the start of its pop-up
  EXPECT_EQ(Find("bonus_image")->sprite()->path, "texture/bonusx2");
  EXPECT_EQ(Find("bonus_bar")->audio()->play_count(), 1);
  EXPECT_THAT(LogLines("bonus "),
              ::testing::ElementsAre("bonus 0: ", "bonus 1: ", "bonus 2: ", "bonus 3: ", "bonus 4: "));

  engine::Object* popup = Find("bonus_animation");
  std::vector<float> scales;
  while (Exchange::stopBonusAnimation && scales.size() < 400) {
    scales.push_back(popup->localScale().x);
    EXPECT_EQ(Find("bonus0"), nullptr);  // no indicator while it shows
    Frames(1);
  }
  EXPECT_EQ(popup->localScale(), (engine::Vec3{0, 0, 0}));
  float top = *std::max_element(scales.begin(), scales.end());
  EXPECT_NEAR(top, 1.0f, 0.021f);
  EXPECT_GE(top, 1.0f - 1e-5f);
  long held = std::count_if(scales.begin(), scales.end(), [&](float s) { return s == top; });
  EXPECT_NEAR(held, 61, 2);                     // one second at the top
  EXPECT_NEAR(scales.size(), 50 + 61 + 50, 4);  // a step of 0.02 a frame each way
  for (float s : scales) EXPECT_GE(s, 0);

  engine::Object* indicator = Find("bonus0");
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator->parent(), Find("bonus_bar"));
  EXPECT_EQ(indicator->localPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(indicator->localScale(), (engine::Vec3{0.35f, 0.35f, 0.35f}));
  EXPECT_EQ(indicator->sprite()->path, "texture/bonusx2");
  EXPECT_EQ(indicator->sprite()->Color32Value(), (engine::Color32{255, 255, 255, 255}));
  EXPECT_NE(indicator->GetBehaviour<BonusAnimation0>(), nullptr);
  EXPECT_EQ(ScoresScript::bonus_list[0], "bonus0");
  EXPECT_FLOAT_EQ(BonusAnimation0::seconds, 15 / 255.0f);
  EXPECT_EQ(LogLines("bonus 0: ").back(), "bonus 0: bonus0");
}

TEST_F(HoopTest, EachCodeShowsItsImageAndSetsItsFlag) {
  struct Case {
    int code;
    const char* sprite;
    bool* flag;
  };
  const Case cases[] = {
      {0, "texture/bonusx2", &Exchange::combox2},
      {1, "texture/bonusx3", &Exchange::combox3},
      {2, "texture/life_id", nullptr},
      {3, "texture/muro", &Exchange::wall},
      {4, "texture/ghost", &Exchange::ghost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    scoring_test::ResetScoringState();
    StartHoop();
    Exchange::life = 4;
    Grant(c.code);
    EXPECT_EQ(Find("bonus_image")->sprite()->path, c.sprite);
    for (bool* f : {&Exchange::combox2, &Exchange::combox3, &Exchange::wall, &Exchange::ghost})
      EXPECT_EQ(*f, f == c.flag);
    FinishPopUp();
    engine::Object* indicator = Find("bonus0");
    if (c.code == 2) {
      // The extra life takes effect at once and leaves nothing in the bar.
      EXPECT_EQ(indicator, nullptr);
      EXPECT_EQ(Exchange::life, 5);
      EXPECT_EQ(Text("life_text"), "5");
      EXPECT_EQ(ScoresScript::bonus_list, (std::array<std::string, 5>{}));
    } else {
      ASSERT_NE(indicator, nullptr);
      EXPECT_EQ(indicator->sprite()->path, c.sprite);
      EXPECT_EQ(ScoresScript::bonus_list[c.code], "bonus0");
      EXPECT_EQ(Exchange::life, 4);
      EXPECT_EQ(indicator->GetBehaviour<BonusAnimation0>() != nullptr, c.code == 0);
      EXPECT_EQ(indicator->GetBehaviour<BonusAnimation1>() != nullptr, c.code == 1);
      EXPECT_EQ(indicator->GetBehaviour<WallBonusAnimation>() != nullptr, c.code == 3);
      EXPECT_EQ(indicator->GetBehaviour<BonusAnimation2>() != nullptr, c.code == 4);
    }
  }
}

TEST_F(HoopTest, ThePopUpIsSilentWithTheSoundOff) {
  StartHoop();
  Exchange::audio = false;
  Grant(1);
  FinishPopUp();
  EXPECT_EQ(Find("bonus_bar")->audio()->play_count(), 0);
}

// The timer values of each upgrade level, and the wall rising.
TEST_F(HoopTest, TimerValuesByUpgradeLevel) {
  struct Level {
    float seconds;
    int times, space;
  };
  const Level levels[] = {{15, 14, 19}, {25, 12, 23}, {45, 10, 28}, {70, 8, 36}, {90, 6, 51}, {125, 4, 85}};
  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    scoring_test::ResetScoringState();
    StartHoop();
    for (int bonus = 0; bonus < 5; ++bonus) SetLevel(bonus, bonus == 2 ? 0 : level);
    for (int code : {0, 1, 4, 3}) {
      Grant(code);
      FinishPopUp();
    }
    const float seconds = levels[level].seconds / 255.0f;
    EXPECT_FLOAT_EQ(BonusAnimation0::seconds, seconds);
    EXPECT_FLOAT_EQ(BonusAnimation1::seconds, seconds);
    EXPECT_FLOAT_EQ(BonusAnimation2::seconds, seconds);
    EXPECT_EQ(WallBonusAnimation::times, levels[level].times);
    EXPECT_EQ(WallBonusAnimation::space, levels[level].space);
    EXPECT_EQ(ScoresScript::bonus_list, (std::array<std::string, 5>{"bonus0", "bonus1", "", "bonus3", "bonus2"}));
    Frames(20);  // the wall's rise
    EXPECT_EQ(Find("muro_bonus")->localScale(), (engine::Vec3{0.5f, 0.5f, 0.5f}));
  }
}

// A bonus won again while its indicator shows keeps its slot and starts over; a new one
// takes the slot after the last indicator.
TEST_F(HoopTest, ABonusWonAgainKeepsItsSlotAndStartsOver) {
  StartHoop();
  Grant(0);
  FinishPopUp();
  Grant(1);
  FinishPopUp();
  Frames(5 * 60);
  engine::Object* old_x2 = Find("bonus0");
  const engine::ObjectId old_id = old_x2->id();
  EXPECT_LT(Alpha("bonus0"), 200);
  const double ends_at = Time() + 15;  // about when the old one would end

  Grant(0);
  FinishPopUp();
  engine::Object* x2 = Find("bonus0");
  ASSERT_NE(x2, nullptr);
  EXPECT_NE(x2->id(), old_id);
  EXPECT_EQ(x2->localPosition().x, 0);
  EXPECT_EQ(x2->sprite()->path, "texture/bonusx2");
  EXPECT_EQ(Find("bonus1")->sprite()->path, "texture/bonusx3");
  EXPECT_EQ(Find("bonus2"), nullptr);
  EXPECT_EQ(ScoresScript::bonus_list[0], "bonus0");
  EXPECT_EQ(ScoresScript::bonus_list[1], "bonus1");
  Frames(2);
  EXPECT_EQ(Alpha("bonus0"), 254);  // the new indicator has started from full

  Grant(4);
  FinishPopUp();
  ASSERT_NE(Find("bonus2"), nullptr);
  EXPECT_FLOAT_EQ(Find("bonus2")->localPosition().x, 3.2f);
  EXPECT_EQ(ScoresScript::bonus_list[4], "bonus2");

  // Double points runs on past the old indicator's end, to the new one's.
  ASSERT_TRUE(RunUntil([&] { return Time() > ends_at; }, 20));
  EXPECT_TRUE(Exchange::combox2);
  EXPECT_TRUE(RunUntil([] { return !Exchange::combox2; }, 10));
}

}  // namespace
