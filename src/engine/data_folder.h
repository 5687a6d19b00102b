#pragma once
// One running copy of the game owns a data folder at a time. Two copies saving into one
// folder would each replace the other's file with the state it read at its start, and the
// player's progress of the one that saved first would be gone without a word.
//
// On the desktop the owner holds an advisory lock on the file "NAME.lock" (NAME the
// product's, engine/product.h) in the folder for as long as it runs; the system lets it go
// when the process ends, however it ends, so a crash leaves no stale lock behind. In the page the tab that holds the
// browser's lock of the game's storage owns it (tools/web/storage.js).
#include <string>

namespace engine {

class DataFolderLock {
 public:
  enum class Claim {
    kOwned,          // this copy owns the folder
    kHeldByAnother,  // another running copy owns it
    kUnguarded,      // no lock can be taken there (see why()): this copy goes on as the owner
  };

  DataFolderLock() = default;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  // Tries once to take the lock of the folder (which must exist), without waiting.
  Claim Take(const std::string& folder);
  // Whether this copy may write into the folder: it owns it, or no lock could be had.
  bool owns() const { return claim_ != Claim::kHeldByAnother; }
  // Why no lock could be taken, for kUnguarded.
  const std::string& why() const { return why_; }

  // The lock file's name in the folder: the product's name, ".lock".
  static std::string FileName();

 private:
  int fd_ = -1;
  Claim claim_ = Claim::kUnguarded;
  std::string why_;
};

}  // namespace engine
