// Sharing a screenshot from the game-over menu: the picture in the cache folder, the
// "Preparing post" overlay, the count and the save, the share sheet with its save and
// cancel, and the shares that must not count. Set SLINGHOOPS_KEEP_SHOTS to a folder to
// keep the picture of the sheet.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
  // A game over, its menu open, drawn at 1280 x 720 unless told.
  void StartAtGameOver(int w = 1280, int h = 720) {
    Start("Game", w, h, true);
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
  // Where a shown object stands on the screen, in world units: its sprite, its label or
  // its press area, whichever it has.
  struct Box {
    float left, bottom, right, top;
    bool Meets(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  };
  Box SpriteBox(const std::string& name) {
    engine::Object* o = Find(name);
    const engine::Vec2 size = engine().renderer()->SpriteSize(o->sprite()->path);
    return Around(o, {size.x * o->lossyScale().x, size.y * o->lossyScale().y}, {0.5f, 0.5f});
  }
  Box LabelBox(const std::string& name) {
    engine::Object* o = Find(name);
    const engine::Vec2 size = engine().renderer()->TextSize(*o);
    const float fx = o->text()->anchor == engine::Anchor::MiddleLeft ? 0.0f : 0.5f;
    return Around(o, {size.x * o->lossyScale().x, size.y * o->lossyScale().y}, {fx, 0.5f});
  }
  Box PressBox(const std::string& name) {
    engine::Object* o = Find(name);
    const engine::Collider& c = o->colliders().at(0);
    const engine::Vec2 size =
        c.shape == engine::ColliderShape::Circle ? engine::Vec2{2 * c.radius, 2 * c.radius} : c.size;
    return Around(o, {size.x * o->lossyScale().x, size.y * o->lossyScale().y}, {0.5f, 0.5f});
  }
  static Box Around(const engine::Object* o, engine::Vec2 size, engine::Vec2 anchor) {
    const engine::Vec3 p = o->position();
    const float left = p.x - anchor.x * size.x, bottom = p.y - anchor.y * size.y;
    return {left, bottom, left + size.x, bottom + size.y};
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
  EXPECT_TRUE(
      Logged("share sheet: \"Share Via\": android.intent.action.SEND image/*, subject \"Fantastic!\", "
             "text \"Join now this awesome basketball game!\", stream file://" +
             picture.string()));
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

TEST_F(ShareTest, ThePreparingOverlayLeavesTheGameOverButtonsInTheClear) {
  struct Case {
    int w, h;
  } cases[] = {{1280, 720}, {1024, 768}, {2400, 1080}};
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    SCOPED_TRACE(size);
    game_test::ResetSharedState();
    StartAtGameOver(c.w, c.h);
    const engine::Vec3 video_spinner_at = Find("loading_ball")->localPosition();
    Click("share_buttonp");
    Step(40);  // the label has grown its dots
    ASSERT_TRUE(Shown("loading_ads"));
    const Box spinner = SpriteBox("loading_ball"), label = LabelBox("loading_text");
    for (const char* button :
         {"resume_buttonp", "achievements_buttonp", "home_buttonp", "share_buttonp", "audio_buttonp"}) {
      ASSERT_TRUE(Shown(button)) << button;
      const Box press = PressBox(button);
      EXPECT_FALSE(spinner.Meets(press)) << "the spinner covers " << button;
      EXPECT_FALSE(label.Meets(press)) << "\"" << Text("loading_text") << "\" covers " << button;
    }
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(engine().renderer()->Capture(), (fs::path(keep) / ("preparing_post_" + size + ".png")).string());
    ASSERT_TRUE(SheetOpens());
    Step(40);  // the overlay's next half-second step ends it
    EXPECT_FALSE(Shown("loading_ads"));
    EXPECT_EQ(Find("loading_ball")->localPosition(), video_spinner_at) << "the video overlay has its own layout back";
  }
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
      EXPECT_EQ(Text("share_sheet_title"), "PICTURE SAVED");
      EXPECT_THAT(Text("share_sheet_text"), ::testing::StartsWith("Picture saved in"));
    }
    RunUntil([&] { return Find("share_sheet") == nullptr; }, 2);
    EXPECT_EQ(Find("share_sheet"), nullptr) << "the sheet goes";
    EXPECT_EQ(Exchange::share, 1) << "a share counts whatever the player does with the sheet";
    Click("resume_buttonp");
    EXPECT_TRUE(Shown("loading_bar")) << "and the menu works again";
  }
}

TEST_F(ShareTest, TheSaveMessageHasATitleAndKeepsItsPathInsideTheBox) {
  struct Case {
    const char* language;
    std::string folder;  // the pictures folder; under a file it cannot be made
    const char* title;
    const char* first_line;
  } cases[] = {
      {"en", "pictures", "PICTURE SAVED", "Picture saved in"},
      {"it", "pictures/" + std::string(150, 'x') + "/photos", "IMMAGINE SALVATA", "Immagine salvata in"},
      {"en", "a_file/pictures", "NOT SAVED", "The picture could not be saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.title);
    game_test::ResetSharedState();
    language = c.language;
    { std::ofstream(scratch_ / "a_file") << "not a folder"; }
    setenv("XDG_PICTURES_DIR", (scratch_ / c.folder).c_str(), 1);
    StartAtGameOver();
    Click("share_buttonp");
    ASSERT_TRUE(SheetOpens());
    Click("share_sheet_save");
    Step(30);  // the overlay under the sheet has ended
    EXPECT_EQ(Text("share_sheet_title"), c.title);
    EXPECT_THAT(Text("share_sheet_text"), ::testing::StartsWith(c.first_line));
    const Box panel = SpriteBox("share_sheet_panel"), title = LabelBox("share_sheet_title"),
              message = LabelBox("share_sheet_text");
    constexpr float kPadding = 0.2f;  // clear of the panel's border and its shadow
    for (const Box& b : {title, message}) {
      EXPECT_GE(b.left, panel.left + kPadding);
      EXPECT_LE(b.right, panel.right - kPadding);
      EXPECT_GE(b.bottom, panel.bottom + kPadding);
      EXPECT_LE(b.top, panel.top - kPadding);
    }
    EXPECT_FALSE(title.Meets(message));
    if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
      engine::WritePNG(engine().renderer()->Capture(),
                       (fs::path(keep) /
                        ("save_message_" + std::string(c.language) + "_" + std::to_string(c.folder.size()) + ".png"))
                           .string());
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
