#pragma once
// Whole-file helpers for the few files the game keeps: the save file, the game-services
// store, shared screenshots. Every function reports failure by its result and, where
// there is an error text, says what failed and why; nothing throws.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class FileState {
  kMissing,  // nothing at the path
  kExists,   // a file, a directory or anything else is there
  kUnknown,  // the path could not be examined (permission, I/O error)
};

// What is at the path. `error` (optional) gets the reason for kUnknown.
FileState ProbeFile(const std::string& path, std::string* error = nullptr);
inline bool FileExists(const std::string& path) { return ProbeFile(path) == FileState::kExists; }

// Why a whole file could not be read.
enum class ReadFailure {
  kUnreadable,  // it could not be opened or read: permission, an I/O error
  kNotAFile,    // a directory, a pipe or anything else that is not a regular file
  kTooLarge,    // larger than the caller accepts
};

// Reads the whole file into `out`. A file larger than `max_bytes` is refused without
// reading it, so a huge or endless file never ends up in memory. `why` (optional) gets
// the kind of failure.
bool ReadAllBytes(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out, std::string& error,
                  ReadFailure* why = nullptr);

// Creates or truncates the file and writes the bytes (a pipe nothing reads is refused). Not atomic: a crash part-way
// leaves a partial file. For files that must survive a crash, use ReplaceFileAtomically.
bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

enum class Durability {
  kFlushToDisk,  // fsync the new file and the directory: the replacement survives a power cut
  kNoFlush,      // leave it to the kernel: survives a crash of the process, not of the device
};

// Replaces the file at `path` with `bytes` as one step: writes a temporary file beside it,
// flushes it, renames it over the target and flushes the directory. Readers see either the
// old file or the new one, never a mix. A symbolic link at `path` stays: the file it leads
// to is the one replaced, with the temporary file beside it. On a failure before the rename the old file is left
// as it was, the temporary file is removed and the result is false. A false result after
// the rename (the directory could not be flushed) means the new file is in place but may
// not survive a power cut; `error` says which. A directory that may be written but not
// read cannot be opened to be flushed: the file itself was flushed, and that is no failure.
// Who may read the new file: anyone the replaced file let (0644 for a new one), or its
// owner alone whatever the old file allowed (a secret).
enum class Access { kAsBefore, kOwnerOnly };
bool ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error,
                           Durability durability = Durability::kFlushToDisk, Access access = Access::kAsBefore);
// The same for a file of several pieces, written one after another (a header and the
// memory it describes, with no copy of them made into one).
bool ReplaceFileAtomically(const std::string& path, std::initializer_list<std::span<const uint8_t>> pieces,
                           std::string& error, Durability durability = Durability::kFlushToDisk,
                           Access access = Access::kAsBefore);

// The file a path finally names, following symbolic links (their targets need not exist);
// the path itself when it is no link. False, with the reason, for a loop of links.
bool ResolveLinks(const std::string& path, std::string& resolved, std::string& error);

// Whether a file is at `path` (following links) that its permissions keep from being
// written: the user took its write permission away (for anyone, or for this user).
bool ReadOnlyFile(const std::string& path);

// Makes the folder and the missing folders above it. False when one cannot be made, with
// the reason naming that folder ("cannot make the folder /a/b: Permission denied").
bool MakeFolders(const std::string& path, std::string& error);

// Removes the temporary files that ReplaceFileAtomically left beside the file at `path`
// when it was killed midway; returns how many went. With `older_than_seconds`, only those
// last written longer ago than that go: a younger one may be a write still under way.
int RemoveStaleTemporaries(const std::string& path, double older_than_seconds = 0);

// Renames `from` to `to` within one file system, never replacing an existing `to`.
bool MoveFile(const std::string& from, const std::string& to, std::string& error);

// Moves a damaged file to "<path>.damaged-<local time>" (with a number added when that name
// is taken), where the player or support can still find it; `aside` gets that name. False
// when the file stays where it is, with the reason ("no free name" when every name is taken).
bool KeepDamagedFileAside(const std::string& path, std::string& aside, std::string& error);

}  // namespace engine
