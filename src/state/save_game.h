#pragma once
// The save file: the lasting part of Exchange in "/playerInfo.dat" under the persistent
// data path, written whole at every save and read back once per run.
#include <string>

// Writes the saved fields of Exchange to the file, raising the best score to the current
// score first. The file is replaced in one step, so a crash, a kill or a full disk
// during a save leaves the previous file as it was; a failed save is logged and the game
// goes on with the state in memory.
void SaveData();

// Reads the file into Exchange once per run. Without a file it saves the defaults (and
// reads the file at the next call). A damaged file leaves Exchange as it is (the defaults,
// at start-up), is logged, is not read again in this run and is kept aside under
// another name before any save can replace it.
void LoadData();

namespace save_file {

// PersistentDataPath() + "/playerInfo.dat".
std::string Path();

// Largest file LoadData reads; a bigger one is treated as damaged. A save of the game is
// under 2 KiB; this leaves room for grids hundreds of times larger.
inline constexpr size_t kMaxFileBytes = 1 << 20;

enum class Flush {
  kToDisk,  // what the game does: the new file survives a power cut
  kSkip,    // for the benchmark, to measure the cost of the flush
};

// SaveData with a choice of flush; returns whether the file was written.
bool Save(Flush flush);

}  // namespace save_file
