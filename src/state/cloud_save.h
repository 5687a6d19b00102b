#pragma once
// The save the game services' server holds, taken on this device: a newer one from the
// player's other device, or the account's progress on a device just linked to it.
#include <string>

// Takes the bytes as the save when they are one the game reads: its values go into
// Exchange as a save read at the start would (save_values.h) and the file is written at
// once. Only while no game is under way (the main menu is showing, or nothing yet): a
// game in play keeps the state it started from, and the server's copy is asked for again
// at the next start. False when not taken, with why in the log.
bool TakeCloudSave(const std::string& bytes, const std::string& scene);

// How many cloud saves this run has taken: a screen that shows the saved values lays them
// out again when it changes.
int CloudSavesTaken();
