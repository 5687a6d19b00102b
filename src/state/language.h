#pragma once
// The choice of the text table from the user's language. The main menu makes it every
// time its scene is created; the choice is not saved.

// Logs "system language: " with the name the services report, then makes the Italian
// table active for "Italian" and the English one for every other language.
void ChooseLanguage();
