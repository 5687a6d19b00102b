// What a shop changes lasts: the bought item and the balance are in the save file after a
// restart of the application, and the items put in use are the ones the game scene shows.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "menus/main_menu.h"
#include "shop_fixture.h"
#include "support/run_binary.h"

namespace {

using shop_test::ShopTest;

using test_support::RunGame;
const auto Read = test_support::ReadText;

TEST_F(ShopTest, TheBoughtItemAndTheBalanceAreInTheSaveAfterARestart) {
  // A save with 500 pt, and where field 2's button stands on a 1280 x 720 screen.
  Exchange::pt = 500;
  Start("Playfield_Shop");
  Main::SaveData();
  const engine::Vec3 at = Find("button_field2")->position();
  // The runs below are other copies of the game on this data folder: this test's own
  // engine lets it go first, as a copy that quits does.
  engine_.reset();
  const std::string data = (scratch_ / "data").string();
  std::ofstream(scratch_ / "buy.txt") << "5 down " << at.x << " " << at.y << " world\n5 up " << at.x << " " << at.y
                                      << " world\n";
  const std::string common = "--headless --fixed-dt 0.0166667 --size 1280x720 --data-dir " + data;
  RunGame(common + " --scene Playfield_Shop --frames 60 --input " + (scratch_ / "buy.txt").string());

  RunGame("--print-save " + data + "/playerInfo.dat > " + (scratch_ / "save.json").string());
  nlohmann::json save = nlohmann::json::parse(Read(scratch_ / "save.json"));
  EXPECT_EQ(save["pt"], 100);
  EXPECT_EQ(save["playfields_state"][1], (nlohmann::json{1, 400}));
  EXPECT_EQ(save["current_playfield"], 1);

  // Started again, the shop knows the field as owned: the same click puts it in use.
  RunGame(common + " --scene Playfield_Shop --frames 20 --input " + (scratch_ / "buy.txt").string() + " --log " +
          (scratch_ / "second.log").string());
  EXPECT_NE(Read(scratch_ / "second.log").find("current_playfield: 2"), std::string::npos);
  RunGame("--print-save " + data + "/playerInfo.dat > " + (scratch_ / "save.json").string());
  save = nlohmann::json::parse(Read(scratch_ / "save.json"));
  EXPECT_EQ(save["current_playfield"], 2);
  EXPECT_EQ(save["pt"], 100);
}

// Ball 7, field 7 and backboard 3 put in use in their shops: the game throws ball 7 on
// field 7 at backboard 3 and its hoop.
TEST_F(ShopTest, TheItemsInUseShowInTheGameScene) {
  Exchange::balls_state.at(6, 0) = 1;
  Exchange::playfields_state.at(6, 0) = 1;
  Exchange::borders_state.at(2, 0) = 1;
  Start("Balls_Shop");
  Click("button7");
  ASSERT_TRUE(engine().StartWith("Playfield_Shop"));
  Click("button_field7");
  ASSERT_TRUE(engine().StartWith("Border_Shop"));
  Click("button_playfield3");
  ASSERT_TRUE(engine().StartWith("Game"));
  Step();
  EXPECT_EQ(Find("ball")->sprite()->path, "texture/ball7");
  EXPECT_EQ(Find("background")->sprite()->path, "texture/playfield7");
  EXPECT_EQ(Find("ground")->sprite()->path, "texture/floor7");
  EXPECT_EQ(Find("border")->sprite()->path, "texture/border3");
  EXPECT_EQ(Find("ring")->sprite()->path, "texture/canestro3");
  // And the shops' headers show the field and backboard too.
  ASSERT_TRUE(engine().StartWith("Upgrades"));
  EXPECT_EQ(Find("background")->sprite()->path, "texture/playfield7");
  EXPECT_EQ(Find("border")->sprite()->path, "texture/border3");
}

}  // namespace
