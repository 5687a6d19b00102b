// The pause menu through the game's own binary, its buttons pressed by name: the sound
// switched off from the pause menu is in the save file at once, and the game left for
// the main menu stays in progress.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

TEST(PauseBinaryTest, TheSoundButtonSavesAtOnceAndHomeKeepsTheGame) {
  const fs::path dir = fs::temp_directory_path() / ("slinghoops-pause-binary-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "input.txt") << "20 tap pause_button_game\n"
                                      "30 tap audio_buttonp\n"
                                      "40 tap home_buttonp\n";
  const std::string common = " --headless --data-dir " + (dir / "data").string() + " --cache-dir " +
                             (dir / "cache").string() + " --size 1280x720 --fixed-dt 0.0166667";
  test_support::RunGame("--scene Game --frames 90 --input " + (dir / "input.txt").string() + " --log " +
                        (dir / "log.txt").string() + common);
  const std::string log = test_support::ReadText(dir / "log.txt");
  EXPECT_THAT(log, ::testing::HasSubstr("button gamescript: pause_button_game"));
  EXPECT_THAT(log, ::testing::HasSubstr("button gamescript: audio_buttonp"));
  EXPECT_THAT(log, ::testing::HasSubstr("button gamescript: home_buttonp"));
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("error: input script")));
  test_support::RunGame("--print-save " + (dir / "data" / "playerInfo.dat").string() + " > " +
                        (dir / "save.json").string());
  const std::string save = test_support::ReadText(dir / "save.json");
  EXPECT_THAT(save, ::testing::HasSubstr("\"audio\": 2"));
  EXPECT_THAT(save, ::testing::HasSubstr("\"lifes\": 7"));
  EXPECT_THAT(save, ::testing::Not(::testing::HasSubstr("\"z\": -100")));
  fs::remove_all(dir);
}

}  // namespace
