// The desktop's system language: locale names to language names, and which environment
// variable decides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/system_language.h"

namespace {

TEST(LanguageNameFromLocale, MapsLocaleNamesToLanguages) {
  struct Case {
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {"it_IT.UTF-8", "Italian"},
      {"it", "Italian"},
      {"it_CH", "Italian"},
      {"IT_it", "Italian"},  // the code's case does not matter
      {"en_US", "English"},
      {"en_GB.UTF-8", "English"},
      {"de_DE@euro", "German"},
      {"fr", "French"},
      {"es_ES", "Spanish"},
      {"pt-BR", "Portuguese"},
      {"nl_NL.ISO-8859-1", "Dutch"},
      {"ja_JP.eucJP", "Japanese"},
      {"zh_CN.UTF-8", "Chinese"},
      {"nb_NO", "Norwegian"},
      {"C", "Unknown"},
      {"C.UTF-8", "Unknown"},
      {"POSIX", "Unknown"},
      {"", "Unknown"},
      {"xx_YY", "Unknown"},
      {"ita", "Unknown"},  // three-letter codes are not locale names here
      {"_IT", "Unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::LanguageNameFromLocale(c.locale), c.language) << '"' << c.locale << '"';
  }
}

// Sets the locale variables for one test and puts the previous values back afterwards.
class LocaleEnvironment : public testing::Test {
 protected:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      const char* value = std::getenv(kNames[i]);
      saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(kNames[i]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  // nullptr leaves a variable unset.
  void Set(const char* language, const char* lc_all, const char* lc_messages, const char* lang) {
    const char* values[] = {language, lc_all, lc_messages, lang};
    for (int i = 0; i < 4; ++i) {
      if (values[i]) {
        setenv(kNames[i], values[i], 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }

 private:
  std::optional<std::string> saved_[4];
};

TEST_F(LocaleEnvironment, FollowsThePrecedenceOfTheVariables) {
  struct Case {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "Unknown"},
      {nullptr, nullptr, nullptr, "it_IT.UTF-8", "Italian"},
      {nullptr, nullptr, "de_DE", "it_IT.UTF-8", "German"},
      {nullptr, "fr_FR", "de_DE", "it_IT.UTF-8", "French"},
      {"it:en", "fr_FR", "de_DE", "en_US", "Italian"},  // LANGUAGE's first entry wins
      {"es_ES:it", nullptr, nullptr, "it_IT", "Spanish"},
      {":nl:it", nullptr, nullptr, nullptr, "Dutch"},  // empty entries are skipped
      {"", "", "", "it_IT.UTF-8", "Italian"},          // so are empty variables
      {":", nullptr, "ja_JP", nullptr, "Japanese"},
      {nullptr, nullptr, nullptr, "C", "Unknown"},
      {nullptr, "POSIX", nullptr, "it_IT", "Unknown"},  // a set LC_ALL decides, even "POSIX"
  };
  for (const Case& c : cases) {
    Set(c.language, c.lc_all, c.lc_messages, c.lang);
    EXPECT_EQ(engine::DesktopSystemLanguage(), c.expected)
        << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
        << " LC_MESSAGES=" << (c.lc_messages ? c.lc_messages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

}  // namespace
