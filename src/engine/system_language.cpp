/*
 * Works out the desktop user's language from environment variables and returns its English name.
 * The environment lookup picks a single locale string and passes it to the locale parser, which
 * cuts out the language code, lowers its case and searches a fixed table. The first value found
 * decides: if the table lacks it, the answer is "Unknown" and no later variable is tried.
 */
#include "engine/system_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace engine {

namespace {

// ISO 639 codes of the common languages, with a few older codes still found in the wild.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},  {"bn", "Bengali"},
    {"bs", "Bosnian"},   {"ca", "Catalan"},   {"cs", "Czech"},      {"cy", "Welsh"},      {"da", "Danish"},
    {"de", "German"},    {"el", "Greek"},     {"en", "English"},    {"eo", "Esperanto"},  {"es", "Spanish"},
    {"et", "Estonian"},  {"eu", "Basque"},    {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},    {"ga", "Irish"},     {"gl", "Galician"},   {"he", "Hebrew"},     {"hi", "Hindi"},
    {"hr", "Croatian"},  {"hu", "Hungarian"}, {"hy", "Armenian"},   {"id", "Indonesian"}, {"in", "Indonesian"},
    {"is", "Icelandic"}, {"it", "Italian"},   {"iw", "Hebrew"},     {"ja", "Japanese"},   {"ka", "Georgian"},
    {"kk", "Kazakh"},    {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"mk", "Macedonian"},
    {"ms", "Malay"},     {"mt", "Maltese"},   {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"}, {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sk", "Slovak"},    {"sl", "Slovenian"}, {"sq", "Albanian"},   {"sr", "Serbian"},    {"sv", "Swedish"},
    {"sw", "Swahili"},   {"ta", "Tamil"},     {"th", "Thai"},       {"tl", "Tagalog"},    {"tr", "Turkish"},
    {"uk", "Ukrainian"}, {"ur", "Urdu"},      {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

// Unset and empty variables both come back as null, so callers need one test for either.
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::string LanguageNameFromLocale(const std::string& locale) {
  // The language code runs up to the territory, the codeset or the modifier.
  std::string code = locale.substr(0, locale.find_first_of("_-.@"));
  // std::tolower is undefined for negative values other than EOF, and a plain char may be negative
  // for bytes above 127, hence the cast.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [iso, name] : kLanguages) {
    if (code == iso) return std::string(name);
  }
  return "Unknown";
}

std::string DesktopSystemLanguage() {
  // LANGUAGE is a colon-separated list of preferences; the first non-empty one counts.
  if (const char* list = NonEmptyEnv("LANGUAGE")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::string_view entry = rest.substr(0, rest.find(':'));
      if (!entry.empty()) return LanguageNameFromLocale(std::string(entry));
      // Only an empty entry gets this far, so this drops one colon: ":de:en" becomes "de:en" and
      // the next pass returns German. A list of nothing but colons runs out and the variables
      // below are tried.
      rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    }
  }
  // A set LC_ALL hides the others even when it is "C", which gives "Unknown".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = NonEmptyEnv(name)) return LanguageNameFromLocale(value);
  }
  return "Unknown";
}

}  // namespace engine
