#pragma once
// The game's own texts beyond the text table: messages that none of its 49 entries says.
// Two tables in the same two languages, entry by entry translations of each other, kept
// beside the text table (texts.cpp); the one in use follows the active text table.
#include <string>

#include "state/exchange.h"

// The entries, by index.
enum OwnText {
  kPageNotOpened = 0,  // the social button's page did not open
  kSavesNothing = 1,   // another copy of the game owns the data folder
};

extern const Exchange::Texts own_texts_en;
extern const Exchange::Texts own_texts_it;

// The entry in the language of Exchange::language.
const std::string& OwnTextOf(OwnText text);
