/*
 * Resets the shared state first, so the defaults cannot overwrite what LoadData reads.
 */
#include "state/start_of_run.h"

#include "state/exchange.h"
#include "state/language.h"
#include "state/save_game.h"

void StartOfRun(engine::DateTime now) {
  Exchange::ResetToDefaults(now);
  ChooseLanguage();
  LoadData();
}
