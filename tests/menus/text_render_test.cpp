// Every text of both tables can be drawn: the font has all their letters, line breaks
// give lines, long paragraphs wrap inside their width. Headless screenshots of the
// loading bar halfway and of Italian texts with accents.
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/png.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "menus_fixture.h"
#include "probe_controller.h"

namespace {

using testing_menus::MenusTest;

// The code points of a UTF-8 text; a malformed sequence gives 0xFFFD.
std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::vector<const Exchange::Texts*> Tables() { return {&Exchange::language_en, &Exchange::language_it}; }

TEST_F(MenusTest, FontHasEveryLetterOfBothTextTables) {
  engine::Resources resources(SLINGHOOPS_ASSETS);  // the game's own font
  std::string file = resources.FileOf("font/font");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont(file.c_str(), 40);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  for (const Exchange::Texts* table : Tables())
    for (size_t i = 0; i < table->size(); ++i)
      for (uint32_t cp : CodePoints((*table)[i])) {
        if (cp == '\n') continue;
        EXPECT_NE(cp, 0xFFFDu) << "text " << i << " is not valid UTF-8";
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "text " << i << ": no glyph for U+" << std::hex << cp;
      }
  TTF_CloseFont(font);
}

TEST_F(MenusTest, LineBreaksGiveLinesAndParagraphsWrapInsideTheirWidth) {
  WriteScene(
      "T",
      R"({"objects": [{"name": "label", "text": {"font": "font/font", "font_size": 40, "character_size": 0.1}}]})");
  auto& e = Make(true);
  ASSERT_TRUE(e.StartWith("T"));
  engine::Object* label = Find("label");
  engine::TextLabel& l = *label->text();
  l.text = "A";
  const float line = e.renderer()->TextSize(*label).y;  // one line, in world units
  ASSERT_GT(line, 0.3f);
  for (const Exchange::Texts* table : Tables())
    for (size_t i = 0; i < table->size(); ++i) {
      const std::string& text = (*table)[i];
      SCOPED_TRACE("text " + std::to_string(i) + ": " + text);
      const int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      l.text = text;
      l.wrap_width = 0;  // lines only where the text breaks them
      engine::Vec2 size = e.renderer()->TextSize(*label);
      EXPECT_NEAR(size.y, line * (breaks + 1), 0.02f);
      // The info screen's paragraphs (31 to 47) in a panel 12 units wide.
      l.wrap_width = 12;
      size = e.renderer()->TextSize(*label);
      EXPECT_LE(size.x, 12.0f + 0.01f);
      EXPECT_GE(size.y, line * (breaks + 1) - 0.02f);
    }
  // A long paragraph takes several lines in that width.
  l.text = Exchange::language_it[34];
  l.wrap_width = 12;
  EXPECT_GT(e.renderer()->TextSize(*label).y, line * 5);
}

struct Pixel {
  int r, g, b;
};
Pixel At(const engine::ImageRGB& img, int x, int y) {
  const uint8_t* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 3;
  return {p[0], p[1], p[2]};
}

void KeepShot(const std::filesystem::path& shot) {
  if (const char* keep = std::getenv("SLINGHOOPS_KEEP_SHOTS"))
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(MenusTest, ScreenshotOfTheLoadingBarHalfwayUnderAnItalianMessage) {
  ProbeController::Reset();
  ProbeController::back_target = "To";
  std::string preload;
  for (int i = 1; i <= 24; ++i) preload += (i > 1 ? ", \"texture/ball" : "\"texture/ball") + std::to_string(i) + "\"";
  WriteScene("To", R"({"preload": [)" + preload + R"(], "objects": []})");
  auto& e = Make(true);
  ASSERT_TRUE(e.StartWith("LoadingDemo"));
  Find("alert_text_title")->text()->text = Exchange::language_it[8];
  Find("alert_description_text")->text()->text = Exchange::language_it[15];
  Find("upgrade_text")->text()->text = Exchange::language_it[24] + "25%";
  std::vector<engine::ScriptedEvent> script;
  std::string error;
  ASSERT_TRUE(engine::ParseInputScript("1 key escape\n", script, error));
  e.SetInputScript(script);
  const std::filesystem::path shot = scratch_ / "loading_bar_halfway.png";
  e.AddScreenshot(3, shot.string());
  e.Run(3);
  ASSERT_EQ(Find("loading_bar_text")->text()->text, "Loading at 45%");
  ASSERT_TRUE(std::filesystem::exists(shot));
  KeepShot(shot);

  // Along the bar's middle line the fill runs from its left end at x −4.165 to −0.465
  // (its length is 3.7 units times its y-scale of 1); the frame around it is dark navy.
  // 72 pixels a world unit at 1280 × 720.
  engine::ImageRGB img = e.renderer()->Capture();
  auto column = [](float world_x) { return static_cast<int>(640 + world_x * 72); };
  const int row = static_cast<int>(360 - Find("bar")->position().y * 72);
  auto filled = [&](float world_x) { return At(img, column(world_x), row).r > 150; };
  EXPECT_FALSE(filled(-4.3f));
  EXPECT_TRUE(filled(-4.1f));
  EXPECT_TRUE(filled(-2.3f));
  EXPECT_TRUE(filled(-0.55f));
  EXPECT_FALSE(filled(-0.35f));
  EXPECT_FALSE(filled(2.0f));
}

TEST_F(MenusTest, ScreenshotOfTheInfoScreensItalianParagraphsWrapped) {
  auto& e = Make(true);
  ASSERT_TRUE(e.StartWith("InfoDemo"));
  const char* names[] = {"descr_text_title1", "descr_text1", "descr_text_title2", "descr_text2", "bonus5_description2"};
  const int texts[] = {31, 32, 33, 34, 39};
  for (int k = 0; k < 5; ++k) Find(names[k])->text()->text = Exchange::language_it[texts[k]];
  const std::filesystem::path shot = scratch_ / "info_paragraphs_it.png";
  e.AddScreenshot(1, shot.string());
  e.Run(1);
  ASSERT_TRUE(std::filesystem::exists(shot));
  KeepShot(shot);
  // Every paragraph stays inside the panel's width.
  for (const char* n : names) EXPECT_LE(e.renderer()->TextSize(*Find(n)).x, 14.6f + 0.01f) << n;
}

}  // namespace
