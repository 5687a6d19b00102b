#pragma once
// What the game owes the game services' server, kept on disk until it has gone: finished
// games and cloud saves, in the order they were made, each under a key of its own that
// goes with every try, so the server takes a request it already has (its answer was lost)
// as the same one. One file per entry in a folder of the data folder, replaced as one
// step; a damaged one is set aside and the rest go on.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct OutboxEntry {
  uint64_t number = 0;  // the order they go in
  std::string kind;     // "game", "save"
  std::string method, path;
  std::string key;   // the idempotency key
  std::string body;  // empty for a save: the save file as it is when it goes
};

class Outbox {
 public:
  // Reads the entries the folder holds; `writable` false: another copy of the game owns
  // the data folder, and this one keeps its entries in memory.
  Outbox(std::string folder, bool writable);

  // Adds an entry at the end; false (with why) when it could not be kept on disk, and it
  // is then kept for this run only. A save that waits (not yet on its way) goes with the
  // newest file when its turn comes: a second is not added. (The newest save owns all that
  // the games before it started with, so the games it passes are never refused for it.)
  bool Add(const std::string& kind, const std::string& method, const std::string& path, std::string body,
           std::string& error);
  // The entry that goes next, or null.
  const OutboxEntry* front() const { return entries_.empty() ? nullptr : &entries_.front(); }
  // The front entry is on its way (true) or came back unanswered (false).
  void Sending(bool sending) { sending_ = sending && !entries_.empty(); }
  // The front entry went (or the server refused it for good): it is forgotten.
  void PopFront();
  size_t size() const { return entries_.size(); }
  const std::vector<OutboxEntry>& entries() const { return entries_; }

 private:
  std::string FileOf(uint64_t number) const;

  std::string folder_;
  bool writable_;
  uint64_t next_ = 1;
  bool sending_ = false;
  std::vector<OutboxEntry> entries_;
};

// A fresh random key: 32 hex digits from the system's random source.
std::string RandomKey();

}  // namespace platform
