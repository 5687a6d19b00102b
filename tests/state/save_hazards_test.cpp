// What a save file can hold that the game must not take as it is, a save file behind a
// symbolic link, and the temporary files of saves killed midway.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "save_support.h"
#include "state/save_game.h"

namespace {

using namespace save_test;
namespace fs = std::filesystem;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(SaveTest, ValuesTheGameCannotPlayOnAreBroughtWithinReach) {
  struct Case {
    const char* name;
    std::function<void(PlayerData&)> damage;
    std::function<bool()> taken;  // what Exchange holds instead
    const char* logged;
  };
  auto no_game = [] { return Exchange::ball_coordinate == engine::Vec3{-100, -100, -100}; };
  const Case cases[] = {
      {"y NaN", [](PlayerData& d) { d.y = kNaN; }, no_game, "ball (3.25, nan, 0) is off the court"},
      {"x infinite", [](PlayerData& d) { d.x = -kInf; }, no_game, "ball (-inf, 1.125, 0) is off the court"},
      {"z NaN", [](PlayerData& d) { d.z = kNaN; }, no_game, "ball (3.25, 1.125, nan) is off the court"},
      {"under the floor", [](PlayerData& d) { d.y = -4.5f; }, no_game, "ball (3.25, -4.5, 0) is off the court"},
      {"far to the right", [](PlayerData& d) { d.x = 400; }, no_game, "ball (400, 1.125, 0) is off the court"},
      {"ball 0", [](PlayerData& d) { d.current_ball = 0; }, [] { return Exchange::current_ball == 55; },
       "current_ball 0 is not an item of its grid: taken as 55"},
      {"ball 83", [](PlayerData& d) { d.current_ball = 83; }, [] { return Exchange::current_ball == 55; },
       "current_ball 83"},
      {"ball beyond a short grid",
       [](PlayerData& d) {
         d.balls_state = Grid(3, 2);
         d.current_ball = 4;
       },
       [] { return Exchange::current_ball == 55 && Exchange::balls_state.rows == 3; }, "current_ball 4"},
      {"field 12", [](PlayerData& d) { d.current_playfield = 12; }, [] { return Exchange::current_playfield == 1; },
       "current_playfield 12"},
      {"backboard -1", [](PlayerData& d) { d.current_border = -1; }, [] { return Exchange::current_border == 1; },
       "current_border -1"},
      {"lives too many", [](PlayerData& d) { d.lifes = INT_MAX; }, [] { return Exchange::life == 1'000'000'000; },
       "lifes 2147483647 is out of range: taken as 1000000000"},
      {"lives too few", [](PlayerData& d) { d.lifes = INT_MIN; }, [] { return Exchange::life == -1; }, "lifes "},
      {"score below 0", [](PlayerData& d) { d.current_score = -7; }, [] { return Exchange::current_score == 0; },
       "current_score -7"},
      {"balance at the top", [](PlayerData& d) { d.pt = INT_MAX; }, [] { return Exchange::pt == 1'000'000'000; },
       "pt 2147483647"},
      {"balance below 0", [](PlayerData& d) { d.pt = INT_MIN; }, [] { return Exchange::pt == 0; }, "pt -2147483648"},
      {"best score", [](PlayerData& d) { d.max_score = LLONG_MAX; },
       [] { return Exchange::max_score == 1'000'000'000'000'000'000; }, "max_score"},
      {"all points", [](PlayerData& d) { d.total_point = -1; }, [] { return Exchange::total_points == 0; },
       "total_point -1"},
      {"shares", [](PlayerData& d) { d.share = -2; }, [] { return Exchange::share == 0; }, "share -2"},
      {"a price below 0", [](PlayerData& d) { d.balls_state.at(9, 1) = INT_MIN; },
       [] { return Exchange::balls_state.at(9, 1) == 0; }, "balls_state price of item 10 -2147483648"},
      // Any owned flag but 0 is owned, as the shops and the achievements read it.
      {"a ball owned as 2", [](PlayerData& d) { d.balls_state.at(9, 0) = 2; },
       [] { return Exchange::balls_state.at(9, 0) == 1; }, "balls_state owned flag of item 10 is 2: taken as 1"},
      {"a backboard owned as -5", [](PlayerData& d) { d.borders_state.at(1, 0) = -5; },
       [] { return Exchange::borders_state.at(1, 0) == 1; }, "borders_state owned flag of item 2 is -5: taken as 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerData d = FixtureValues("midgame");
    c.damage(d);
    const Bytes file = EncodePlayerData(d);
    WriteFile(services_.SavePath(), file);
    Exchange::ResetToDefaults(services_.clock().Now());
    engine::log().Clear();

    LoadData();
    EXPECT_TRUE(c.taken());
    EXPECT_TRUE(LogHas("save file: not taken: " + std::string(c.logged)));
    // The rest of the file is taken as it is, and the file stays until the next save.
    EXPECT_EQ(Exchange::total_points == 5'000'000'000LL, std::string(c.name) != "all points");
    EXPECT_FALSE(Exchange::audio);
    EXPECT_EQ(ReadFile(services_.SavePath()), file);
  }
  // A file the game takes as it is says nothing, nor does the first ball with a grid of
  // fewer balls (an older file's).
  PlayerData short_grid = FixtureValues("fresh");
  short_grid.balls_state = Grid(3, 2);
  for (const Bytes& file : {ReadFile(Fixture("midgame.dat")), EncodePlayerData(short_grid)}) {
    WriteFile(services_.SavePath(), file);
    Exchange::ResetToDefaults(services_.clock().Now());
    engine::log().Clear();
    LoadData();
    EXPECT_FALSE(LogHas("not taken"));
  }
}

TEST_F(SaveTest, ASaveWritesThroughASymbolicLink) {
  const fs::path dir = services_.dir();
  fs::create_directories(dir / "elsewhere" / "deeper");
  struct Case {
    const char* name;
    std::function<void()> make;  // the link (or links) at the save path
    fs::path target;             // the file the save must land in
  };
  const Case cases[] = {
      {"absolute", [&] { fs::create_symlink(dir / "elsewhere" / "real.dat", services_.SavePath()); },
       dir / "elsewhere" / "real.dat"},
      {"relative", [&] { fs::create_symlink("elsewhere/real.dat", services_.SavePath()); },
       dir / "elsewhere" / "real.dat"},
      {"through two links",
       [&] {
         fs::create_symlink("deeper/real.dat", dir / "elsewhere" / "hop");
         fs::create_symlink("elsewhere/hop", services_.SavePath());
       },
       dir / "elsewhere" / "deeper" / "real.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(services_.SavePath());
    fs::remove(dir / "elsewhere" / "hop");
    fs::remove(dir / "elsewhere" / "real.dat");
    fs::remove(dir / "elsewhere" / "deeper" / "real.dat");
    c.make();
    // The first save finds no file behind the link and makes it; the second replaces it.
    for (int pt : {10, 20}) {
      Exchange::pt = pt;
      ASSERT_TRUE(save_file::Save(save_file::Flush::kToDisk));
      EXPECT_TRUE(fs::is_symlink(services_.SavePath()));
      PlayerData d;
      nrbf::Error error;
      ASSERT_TRUE(DecodePlayerData(ReadFile(c.target), d, error)) << error.Message();
      EXPECT_EQ(d.pt, pt);
    }
    // No temporary file was left, beside the link or beside its target.
    for (const fs::path& folder : {dir, dir / "elsewhere", dir / "elsewhere" / "deeper"})
      for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
  // A loop of links saves nothing and says why.
  fs::remove(services_.SavePath());
  fs::create_symlink("playerInfo.dat", services_.SavePath());
  engine::log().Clear();
  EXPECT_FALSE(save_file::Save(save_file::Flush::kToDisk));
  EXPECT_TRUE(LogHas("too many levels of symbolic links"));
}

TEST_F(SaveTest, AStartRemovesTheTemporaryFilesOfUnfinishedSaves) {
  const fs::path dir = services_.dir();
  SaveData();
  const Bytes saved = ReadFile(services_.SavePath());
  const std::vector<std::string> stale = {"playerInfo.dat.tmp-a1B2c3", "playerInfo.dat.tmp-XXXXXX"};
  // Files that only look alike stay: another file's, and names mkostemp does not make.
  const std::vector<std::string> kept = {"playerInfo.dat.tmp-toolong1", "other.dat.tmp-a1B2c3",
                                         "playerInfo.dat.damaged-1"};
  for (const std::string& name : stale) WriteFile(dir / name, {1, 2, 3});
  for (const std::string& name : kept) WriteFile(dir / name, {1});
  Exchange::ResetToDefaults(services_.clock().Now());
  LoadData();
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_EQ(ReadFile(services_.SavePath()), saved);
  EXPECT_TRUE(LogHas("removed 2 temporary files of unfinished saves"));

  // Behind a link, the temporary files lie beside its target.
  fs::create_directories(dir / "real");
  fs::rename(services_.SavePath(), dir / "real" / "save.dat");
  fs::create_symlink(dir / "real" / "save.dat", services_.SavePath());
  WriteFile(dir / "real" / "save.dat.tmp-QwErTy", {1});
  Exchange::ResetToDefaults(services_.clock().Now());
  LoadData();
  EXPECT_FALSE(fs::exists(dir / "real" / "save.dat.tmp-QwErTy"));
}

}  // namespace
