// `cmake --install` into a prefix of the test's own: the binary runs from any folder on
// the assets installed beside it, and the desktop finds the menu entry and the icon.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app_fixture.h"

namespace {

namespace fs = std::filesystem;
using app_test::AppTest;

// A PNG's size, from its header.
std::pair<int, int> PngSize(const fs::path& file) {
  std::string bytes = test_support::ReadText(file);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {static_cast<int>(word(16)), static_cast<int>(word(20))};
}

int Shell(const std::string& command, const fs::path& output) {
  return std::system((command + " > '" + output.string() + "' 2>&1").c_str());
}

TEST_F(AppTest, TheInstalledGameRunsFromAnyFolderOnItsOwnAssetsAndTheDesktopFindsIt) {
  const fs::path prefix = scratch_ / "prefix", log = scratch_ / "install.log";
  ASSERT_EQ(Shell(std::string("'") + SLINGHOOPS_CMAKE + "' --install '" + SLINGHOOPS_BUILD_DIR + "' --prefix '" +
                      prefix.string() + "'",
                  log),
            0)
      << test_support::ReadText(log);
  const fs::path binary = prefix / "bin/slinghoops", share = prefix / "share";
  ASSERT_TRUE(fs::is_regular_file(binary));
  EXPECT_TRUE(fs::is_regular_file(share / "slinghoops/scenes/Game.json"));
  EXPECT_TRUE(fs::is_regular_file(share / "slinghoops/font/font.ttf"));
  EXPECT_TRUE(fs::is_regular_file(share / "icons/hicolor/scalable/apps/slinghoops.svg"));
  for (int size : {48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(share / "icons/hicolor" / name / "apps/slinghoops.png"), std::make_pair(size, size)) << name;
  }

  // The menu entry: valid by the desktop's own checker, and starting this game by its name.
  const fs::path entry = share / "applications/slinghoops.desktop";
  const fs::path checked = scratch_ / "validate.log";
  ASSERT_EQ(Shell("command -v desktop-file-validate", checked), 0)
      << "desktop-file-validate is missing: bash tools/setup.sh installs it (desktop-file-utils)";
  EXPECT_EQ(Shell("desktop-file-validate '" + entry.string() + "'", checked), 0) << test_support::ReadText(checked);
  const std::string desktop = test_support::ReadText(entry);
  EXPECT_THAT(desktop, ::testing::HasSubstr("\nExec=slinghoops\n"));
  EXPECT_THAT(desktop, ::testing::HasSubstr("\nIcon=slinghoops\n"));

  // Run from another folder: it plays the game scene and draws it.
  const fs::path elsewhere = scratch_ / "elsewhere";
  fs::create_directories(elsewhere);
  const std::string in_elsewhere = "cd '" + elsewhere.string() + "' && ";
  const std::string game = "'" + binary.string() + "' --headless --frames 20 --scene Game --data-dir '" +
                           Data().string() + "' --cache-dir '" + (scratch_ / "cache").string() +
                           "' --screenshot 20:shot.png";
  const std::string run = in_elsewhere + game;
  const fs::path out = scratch_ / "run.log";
  EXPECT_EQ(Shell(run, out), 0) << test_support::ReadText(out);
  EXPECT_EQ(PngSize(elsewhere / "shot.png"), std::make_pair(1280, 720));
  // Online, it loads the HTTP client's module installed with it.
  const fs::path online = scratch_ / "online.log";
  EXPECT_EQ(Shell(in_elsewhere + "LD_DEBUG=libs " + game + " --services http://127.0.0.1:1", online), 0)
      << test_support::ReadText(online);
  EXPECT_THAT(test_support::ReadText(online),
              ::testing::ContainsRegex("calling init: " + prefix.string() + "/lib[^ ]*/slinghoops/slinghoops-http.so"));
  // ...from the installed assets, not the source tree's: without its scene there is no game.
  fs::remove(share / "slinghoops/scenes/Game.json");
  EXPECT_NE(Shell(run, out), 0);
  EXPECT_THAT(test_support::ReadText(out), ::testing::HasSubstr("no scene named Game"));
}

}  // namespace
