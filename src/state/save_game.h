#pragma once
// The save file: the lasting part of Exchange in "/playerInfo.dat" under the persistent
// data path, written whole at every save and read back once per run.
#include <functional>
#include <string>

#include "state/player_data.h"

// Writes the saved fields of Exchange to the file, raising the best score to the current
// score first. The file is replaced in one step, so a crash, a kill or a full disk
// during a save leaves the previous file as it was; a failed save is reported and the
// game goes on with the state in memory. The frame only hands the bytes over: the file
// is written by the application's file writer (engine/file_writer.h), and a newer save
// supersedes one still waiting for it. A symbolic link in place of the file stays, and
// the file it leads to is replaced. Nothing is saved while another running copy of the
// game owns the data folder (engine::Services::OwnsDataFolder), nor over a file the player
// made read-only (reported once, and saved again once it may be written).
void SaveData();

// Reads the file into Exchange once per run, taking only values the game can play on
// (save_values.h). Without a file it saves the defaults (and reads the file at the next
// call, or the bytes on their way to it). A damaged file leaves Exchange as it is (the defaults, at start-up), is
// reported, is not read again in this run and is kept aside under another name before
// any save can replace it. A file that cannot be read (permission, I/O error) is reported
// and left where it is, and no save of this run replaces it. Temporary files of saves
// killed midway in earlier runs are removed first, by the owner of the data folder only.
void LoadData();

// What LoadData does with a file it has read: the values the game takes (save_values.h)
// go into Exchange, and each one it does not take is logged.
void TakeSavedData(PlayerData data);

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

// SaveData with a choice of flush. The file is written on the writer's thread once the
// application has started it (engine/file_writer.h), else at once. Returns false when
// the save was refused or, written at once, failed.
bool Save(Flush flush);

// The saved fields of Exchange as a save writes them now.
PlayerData InMemory();

// Called after each save that wrote the file, with its path and the state it saved (one
// observer; an empty function removes it, once the saves under way are written). It runs
// on the thread that wrote the file, right after the write and before any later one:
// tools that watch the game's books read the file back there, and touch nothing else of
// the game's.
void OnSaved(std::function<void(const std::string& path, const PlayerData& saved)> observer);

}  // namespace save_file
