/*
 * Switches languages by moving one shared pointer, so text read through Exchange::language
 * afterwards comes from the chosen table.
 */
#include "state/language.h"

#include <string>

#include "engine/log.h"
#include "engine/services.h"
#include "state/exchange.h"

void ChooseLanguage() {
  const std::string name = engine::services().SystemLanguage();
  engine::Debug("system language: " + name);
  Exchange::language = name == "Italian" ? &Exchange::language_it : &Exchange::language_en;
}
