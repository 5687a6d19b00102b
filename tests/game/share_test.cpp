// Sharing a screenshot from the game-over menu: the picture in the cache folder, the
// "Preparing post" overlay, the count and the save, the share sheet with its save and
// cancel, and the shares that must not count. Set SLINGHOOPS_KEEP_SHOTS to a folder to
// keep the picture of the sheet.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/png.h"
#include "engine/renderer.h"
#include "lives_fixture.h"
#include "platform/share.h"

namespace {

namespace fs = std::filesystem;

class ShareTest : public game_test::LivesTest {
 protected:
  void SetUp() override {
    LivesTest::SetUp();
    pictures_ = scratch_ / "pictures";
    setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_PICTURES_DIR");
    LivesTest::TearDown();
  }
  // A game over, its menu open, drawn at 1280 x 720.
  void StartAtGameOver() {
    Start("Game", 1280, 720, true);
    Step(2);
    Exchange::GameMode = 2;
    Exchange::ball_coordinate = {-100, -100, -100};
    Step();
    ASSERT_TRUE(Shown("share_buttonp"));
  }
  // The pictures in a folder (the cache also holds the renderer's own files).
  std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.is_regular_file() && e.path().extension() == ".png") out.push_back(e.path());
    return out;
  }
  fs::path Cache() { return scratch_ / "cache"; }
  // Frames until the sheet is up, at most two seconds.
  bool SheetOpens() {
    return RunUntil([&] { return Find("share_sheet") != nullptr; }, 2);
  }
  fs::path pictures_;
};

TEST_F(ShareTest, ThePictureGoesToTheCacheIsCountedAndOpensTheSheet) {
  StartAtGameOver();
  Exchange::stopAdsAnimation = true;  // an interstitial's overlay has just been told to end
  const std::string name = engine().clock().Now().AddSeconds(0.7).Format("yyyy-MM-dd-HHmmss") + ".png";
  Click("share_buttonp");
  EXPECT_TRUE(Shown("loading_ads"));
  EXPECT_EQ(Text("loading_text"), "Preparing post.");
  EXPECT_EQ(Exchange::share, 0) << "not before the picture is written";
  ASSERT_TRUE(SheetOpens());
  const fs::path picture = Cache() / name;
  ASSERT_TRUE(fs::exists(picture)) << picture;
  EXPECT_EQ(Exchange::share, 1);
  EXPECT_EQ(Saved().share, 1);
  EXPECT_TRUE(Logged("share sheet: \"Share Via\": android.intent.action.SEND image/*, subject \"Fantastic!\", "
                     "text \"Join now this awesome basketball game!\", stream file://" + picture.string()));
  EXPECT_EQ(Text("share_sheet_title"), "Share Via");
  EXPECT_EQ(Text("share_sheet_subject"), "Fantastic!");
  EXPECT_EQ(Text("share_sheet_text"), "Join now this awesome basketball game!");
  // The picture is the game-over screen, without the overlay.
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(engine::ReadAllBytes(picture.string(), 16 << 20, bytes, error));
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  EXPECT_EQ((bytes[16] << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19]), 1280);
  EXPECT_EQ((bytes[20] << 24 | bytes[21] << 16 | bytes[22] << 8 | bytes[23]), 720);
  Step(40);  // the overlay's next half-second step ends it
  EXPECT_FALSE(Shown("loading_ads"));
  EXPECT_TRUE(Exchange::stopAdsAnimation) << "the ad overlay's signal is left alone";
  if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
    engine::WritePNG(engine().renderer()->Capture(), (fs::path(keep) / "share_sheet.png").string());
}

TEST_F(ShareTest, TheSheetSavesThePictureInThePicturesFolderOrCancels) {
  struct Case {
    const char* button;
    bool saved;
  };
  for (const Case c : {Case{"share_sheet_save", true}, Case{"share_sheet_cancel", false}}) {
    SCOPED_TRACE(c.button);
    game_test::ResetSharedState();
    fs::remove_all(pictures_);
    StartAtGameOver();
    Click("share_buttonp");
    ASSERT_TRUE(SheetOpens());
    const std::vector<fs::path> shared = Files(Cache());
    ASSERT_EQ(shared.size(), 1u);
    Click(c.button);
    const fs::path copy = pictures_ / "Sling Hoops" / shared[0].filename();
    EXPECT_EQ(fs::exists(copy), c.saved);
    if (c.saved) {
      EXPECT_EQ(fs::file_size(copy), fs::file_size(shared[0]));
      EXPECT_THAT(Text("share_sheet_title"), ::testing::StartsWith("Picture saved in"));
    }
    RunUntil([&] { return Find("share_sheet") == nullptr; }, 2);
    EXPECT_EQ(Find("share_sheet"), nullptr) << "the sheet goes";
    EXPECT_EQ(Exchange::share, 1) << "a share counts whatever the player does with the sheet";
    Click("resume_buttonp");
    EXPECT_TRUE(Shown("loading_bar")) << "and the menu works again";
  }
}

TEST_F(ShareTest, TwoSharesInOneSecondWriteOneFileAndAPressWhilePreparingIsIgnored) {
  StartAtGameOver();
  // Pressed 0.3 s into a second, the first picture is written at its very start.
  RunUntil([&] { return engine().clock().Now().UnixMs() % 1000 >= 300; }, 2);
  Click("share_buttonp");
  Click("share_buttonp");  // while the first is prepared
  EXPECT_TRUE(Logged("share: a picture is being prepared, press ignored"));
  ASSERT_TRUE(SheetOpens());
  EXPECT_EQ(Exchange::share, 1);
  Click("share_sheet_cancel");
  Click("share_buttonp");
  ASSERT_TRUE(RunUntil([] { return Exchange::share == 2; }, 2));
  EXPECT_EQ(Files(Cache()).size(), 1u) << "the second replaced the first";
  EXPECT_EQ(Saved().share, 2);
}

TEST_F(ShareTest, APictureThatCannotBeWrittenIsNeitherCountedNorShared) {
  StartAtGameOver();
  // The cache folder is gone and a file stands in its place.
  fs::remove_all(Cache());
  { std::ofstream(Cache()) << "not a folder"; }
  Click("share_buttonp");
  Step(60);
  EXPECT_EQ(Find("share_sheet"), nullptr);
  EXPECT_EQ(Exchange::share, 0);
  EXPECT_FALSE(fs::exists(save_file::Path())) << "nothing saved";
  EXPECT_EQ(LogLines("share: no picture written to ").size(), 1u);
  EXPECT_FALSE(Shown("loading_ads")) << "the overlay ends";
}

}  // namespace
