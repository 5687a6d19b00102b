#pragma once
// The desktop's system language, named the way the game asks for it: the language's
// English name ("Italian", "English", ...), or "Unknown".
#include <string>

namespace engine {

// The language of a POSIX locale name such as "it_IT.UTF-8", "it", "en_US", "pt-BR" or
// "de_DE@euro"; the case of the language code does not matter. "C", "POSIX", an empty name
// and languages outside the table give "Unknown".
std::string LanguageNameFromLocale(const std::string& locale);

// The user's preferred language from the environment, in the usual order of precedence:
// the first entry of LANGUAGE, then LC_ALL, LC_MESSAGES and LANG. Empty values are
// skipped. "Unknown" when none is set.
std::string DesktopSystemLanguage();

}  // namespace engine
