#pragma once
// What the game owes the game services' server, kept on disk until it has gone: finished
// games and cloud saves, in the order they were made, each under a key of its own that
// goes with every try, so the server takes a request it already has (its answer was lost)
// as the same one. One file per entry in a folder of the data folder, replaced as one
// step; a damaged one is set aside and the rest go on.
//
// The files are read and written on a job thread (engine/job_thread.h), never on the
// frame: the main thread holds what each entry is, the thread its body. The thread's jobs
// run in the order they were asked for, so a file written for an entry is on disk before
// any later write of the same thread (the account that says the game was queued), and
// the order of the entries is the order of their files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class JobThread;
}

namespace platform {

struct OutboxEntry {
  std::string kind;  // "game", "save"
  std::string method, path;
  std::string key;  // the idempotency key
};

class Outbox {
 public:
  // Reads the entries the folder holds on `jobs`' thread; those made before they are read
  // come after them. `writable` false: another copy of the game owns the data folder, and
  // this one keeps its entries in memory.
  Outbox(std::string folder, bool writable, engine::JobThread& jobs);
  ~Outbox();

  // Adds an entry at the end, its body written off the frame (kept in memory for this run
  // when it cannot be, said in the log). A save that waits (not yet on its way) goes with
  // the newest file when its turn comes: a second is not added. (The newest save owns all
  // that the games before it started with, so the games it passes are never refused for
  // it.) A save's body is empty: the save file as it is when it goes.
  void Add(const std::string& kind, const std::string& method, const std::string& path, std::string body);
  // Adds an entry whose body is the file at `file` (at most `max_bytes`), read off the
  // frame; one that cannot be read is dropped when its turn comes.
  void AddFile(const std::string& kind, const std::string& method, const std::string& path, std::string file,
               size_t max_bytes);
  // The entry that goes next, or null.
  const OutboxEntry* front() const { return entries_.empty() ? nullptr : &entries_.front(); }
  // The front entry's body, handed to `take` on the main thread at the jobs' delivery;
  // `ok` false (with why) when it cannot be read.
  using Take = std::function<void(bool ok, std::string body, const std::string& error)>;
  void ReadFront(Take take);
  // The front entry is on its way (true) or came back unanswered (false).
  void Sending(bool sending) { sending_ = sending && !entries_.empty(); }
  // The front entry went (or the server refused it for good): it is forgotten.
  void PopFront();
  size_t size() const { return entries_.size(); }
  const std::vector<OutboxEntry>& entries() const { return entries_; }

  // The bodies and files, touched on the job thread only.
  struct Disk;

 private:
  OutboxEntry& Append(const std::string& kind, const std::string& method, const std::string& path);

  engine::JobThread& jobs_;
  std::shared_ptr<Disk> disk_;
  bool sending_ = false;
  std::vector<OutboxEntry> entries_;
};

// A fresh random key: 32 hex digits from the system's random source.
std::string RandomKey();

}  // namespace platform
