// Choosing the text table from the system language.
#include <gtest/gtest.h>

#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/services.h"
#include "state/exchange.h"
#include "state/language.h"

namespace {

// Application services that only answer the system language.
class LanguageServices : public engine::Services {
 public:
  // Tests assign this between calls; SystemLanguage returns its current value each time.
  std::string language = "English";
  std::string PersistentDataPath() const override { return "."; }
  std::string TemporaryCachePath() const override { return "."; }
  std::string SystemLanguage() const override { return language; }
  std::shared_ptr<const engine::UrlOpening> OpenURL(const std::string&) override {
    return std::make_shared<engine::UrlOpening>();
  }
  void Quit() override {}
  const engine::Clock& clock() const override { return clock_; }

 private:
  engine::Clock clock_;
};

class ChooseLanguageTest : public testing::Test {
 protected:
  // The services pointer and the log are global, so each test installs its own object and starts
  // with no lines from earlier tests.
  void SetUp() override {
    engine::SetServices(&services_);
    engine::log().Clear();
  }
  // The pointer is withdrawn while services_ still exists, because the fixture's members are
  // destroyed only after TearDown. The chosen table is global as well and goes back to English, so
  // that no later test inherits Italian.
  void TearDown() override {
    engine::SetServices(nullptr);
    Exchange::language = &Exchange::language_en;
  }
  LanguageServices services_;
};

TEST_F(ChooseLanguageTest, ItalianOnlyForItalian) {
  struct Case {
    const char* system_language;
    const Exchange::Texts* table;
  };
  const Case cases[] = {
      {"Italian", &Exchange::language_it}, {"English", &Exchange::language_en},
      {"German", &Exchange::language_en},  // a language without a table of its own
      {"Unknown", &Exchange::language_en}, {"italian", &Exchange::language_en},  // names are compared exactly
      {"", &Exchange::language_en},
  };
  for (const Case& c : cases) {
    // Start from the other table, so each case has to make its own choice.
    Exchange::language = c.table == &Exchange::language_it ? &Exchange::language_en : &Exchange::language_it;
    services_.language = c.system_language;
    ChooseLanguage();
    // Compares the addresses of the tables, not their texts.
    EXPECT_EQ(Exchange::language, c.table) << '"' << c.system_language << '"';
  }
}

TEST_F(ChooseLanguageTest, ThePlayLabelFollowsTheChoice) {
  services_.language = "Italian";
  ChooseLanguage();
  EXPECT_EQ((*Exchange::language)[0], "GIOCA");

  // Follows an Italian choice on purpose: falling back to English has to replace the earlier
  // table, not just leave a default alone.
  services_.language = "French";
  ChooseLanguage();
  EXPECT_EQ((*Exchange::language)[0], "PLAY");
}

TEST_F(ChooseLanguageTest, LogsTheSystemLanguage) {
  services_.language = "Italian";
  ChooseLanguage();
  services_.language = "German";
  ChooseLanguage();
  // The whole log is compared, so a missing line, an extra one or a language remembered from the
  // first call would fail.
  const std::vector<std::string> expected = {"system language: Italian", "system language: German"};
  EXPECT_EQ(engine::log().Lines(), expected);
}

}  // namespace
