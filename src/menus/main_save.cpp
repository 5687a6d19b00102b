/*
 * Forwards to the global save functions; PrepareRun chooses the language first.
 */
#include "menus/main_menu.h"
#include "state/language.h"
#include "state/save_game.h"

void Main::SaveData() { ::SaveData(); }
void Main::LoadData() { ::LoadData(); }

void Main::PrepareRun() {
  ChooseLanguage();
  LoadData();
}
