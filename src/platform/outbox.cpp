/*
 * Queues requests for a server in memory and mirrors them to numbered files through a job thread.
 * The main thread owns the entry list and the sending flag; Disk holds bodies and file numbers,
 * and the two sides meet only through copied keys and entries in posted jobs. The constructor
 * posts the load first, so numbering and known keys are settled before a later job stores
 * anything. A caller then looks at the front, reads its body, marks it as sending and pops it once
 * it is finished with.
 */
#include "platform/outbox.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/job_thread.h"
#include "engine/log.h"

namespace platform {

namespace {

// 8 MiB (8388608 bytes), applied when an entry file is read back, so it covers the JSON line as
// well as the body.
constexpr size_t kMaxEntryBytes = 8 << 20;
constexpr const char* kSuffix = ".entry";

// Accepts exactly 16 digits and the suffix: "0000000000000012.entry" gives 12. Sixteen digits
// always fit in 64 bits, so the conversion cannot overflow. Zero is refused because Disk uses it
// to mean that an entry has no file.
bool EntryName(const std::string& name, uint64_t& number) {
  const std::string suffix = kSuffix;
  if (name.size() != 16 + suffix.size() || name.compare(16, suffix.size(), suffix) != 0) return false;
  if (name.find_first_not_of("0123456789") != 16) return false;
  number = std::stoull(name.substr(0, 16));
  return number > 0;
}

// The entry's file: a line of JSON (what it is, where it goes, its key), then its body.
std::string Encode(const OutboxEntry& e, const std::string& body) {
  nlohmann::json head = {{"kind", e.kind}, {"method", e.method}, {"path", e.path}, {"key", e.key}};
  // The dump escapes newlines inside strings, so the first raw newline in the file always ends the
  // head, whatever bytes the body holds.
  return head.dump() + "\n" + body;
}

bool Decode(const std::vector<uint8_t>& bytes, OutboxEntry& e, std::string& body) {
  auto newline = std::find(bytes.begin(), bytes.end(), uint8_t{'\n'});
  if (newline == bytes.end()) return false;
  // With exceptions off, bad JSON yields a discarded value, which the object test below turns
  // away.
  nlohmann::json head = nlohmann::json::parse(bytes.begin(), newline, nullptr, false);
  if (!head.is_object()) return false;
  for (const char* field : {"kind", "method", "path", "key"})
    if (!head.contains(field) || !head[field].is_string()) return false;
  e.kind = head["kind"];
  e.method = head["method"];
  e.path = head["path"];
  e.key = head["key"];
  body.assign(newline + 1, bytes.end());
  // The fields are checked as well as the syntax: the path must start with "/v1/" and the key must
  // not be empty, while an empty body is accepted.
  return (e.method == "POST" || e.method == "PUT") && e.path.rfind("/v1/", 0) == 0 && !e.key.empty();
}

// What the job thread says for the log, said on the main thread.
engine::JobThread::Then Say(std::vector<std::string> errors) {
  // An empty function means there is nothing to say, so a caller that wraps the result has to test
  // it before calling.
  if (errors.empty()) return {};
  return [errors = std::move(errors)] {
    for (const std::string& e : errors) engine::ReportError("game services: " + e);
  };
}

}  // namespace

struct Outbox::Disk {
  std::string folder;
  bool writable = true;
  // The number the next file takes. It only grows, which keeps file order equal to the order of
  // adding.
  uint64_t next = 1;
  // Each entry by its key: its file's number (0: none), or its body when it is kept in
  // memory, or why it has none.
  struct Stored {
    uint64_t number = 0;
    bool in_memory = false;
    std::string body, error;
  };
  std::map<std::string, Stored> by_key;

  std::string FileOf(uint64_t number) const {
    char name[32];
    // Zero padding to 16 digits matches what EntryName accepts; change the width in both places or
    // saved entries will not be found again.
    std::snprintf(name, sizeof name, "%016llu", static_cast<unsigned long long>(number));
    return folder + "/" + name + kSuffix;
  }

  // The folder's entries, in order; the damaged ones set aside.
  std::vector<OutboxEntry> Load(std::vector<std::string>& errors) {
    std::vector<uint64_t> numbers;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (dirent* d = ::readdir(dir)) {
        uint64_t n = 0;
        if (EntryName(d->d_name, n)) numbers.push_back(n);
      }
      ::closedir(dir);
    }
    if (writable) engine::RemoveStaleTemporaries(folder + "/0");
    // readdir gives no useful order, so the numbers are sorted to restore the order of adding.
    std::sort(numbers.begin(), numbers.end());
    std::vector<OutboxEntry> loaded;
    for (uint64_t n : numbers) {
      std::vector<uint8_t> bytes;
      std::string error, body;
      OutboxEntry e;
      // Set before the file is read, so a damaged entry's number is not reused either: files 3 and
      // 7 leave next at 8.
      next = n + 1;
      // A key already loaded from a lower number counts as damage too, since by_key can hold just
      // one file for each key.
      if (!engine::ReadAllBytes(FileOf(n), kMaxEntryBytes, bytes, error) || !Decode(bytes, e, body) ||
          by_key.count(e.key)) {
        errors.push_back("the waiting request " + FileOf(n) + " is damaged" +
                         (error.empty() ? "" : " (" + error + ")") + "; it is kept aside");
        std::string aside;
        if (writable && !engine::KeepDamagedFileAside(FileOf(n), aside, error))
          errors.push_back("cannot keep " + FileOf(n) + " aside: " + error);
        continue;
      }
      by_key[e.key].number = n;
      loaded.push_back(std::move(e));
    }
    return loaded;
  }

  // Keeps an entry's body: in its file, or in memory when that cannot be.
  void Keep(const OutboxEntry& e, std::string body, std::vector<std::string>& errors) {
    Stored& s = by_key[e.key];
    // Stands as the reason when writable is false, because the test below then stops before
    // MakeFolders is called.
    std::string error = "another copy of the game owns the data folder";
    if (writable && engine::MakeFolders(folder, error)) {
      const std::string text = Encode(e, body);
      // The number is used up even if the write fails; a gap in the numbering does no harm, as
      // only the order matters.
      s.number = next++;
      if (engine::ReplaceFileAtomically(FileOf(s.number), {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                        error))
        return;
      s.number = 0;
    }
    errors.push_back("the " + e.kind + " waits in memory only: " + error);
    s.in_memory = true;
    s.body = std::move(body);
  }

  bool Read(const std::string& key, std::string& body, std::string& error) {
    auto s = by_key.find(key);
    if (s == by_key.end()) {
      error = "nothing is kept for it";
      return false;
    }
    if (s->second.in_memory) {
      body = s->second.body;
      return true;
    }
    // Set by AddFile when its source could not be read; the reason is passed on here, when the
    // entry's turn comes.
    if (!s->second.error.empty()) {
      error = s->second.error;
      return false;
    }
    std::vector<uint8_t> bytes;
    OutboxEntry e;
    if (!engine::ReadAllBytes(FileOf(s->second.number), kMaxEntryBytes, bytes, error)) return false;
    if (!Decode(bytes, e, body)) {
      error = FileOf(s->second.number) + " is damaged";
      return false;
    }
    return true;
  }

  void Forget(const std::string& key) {
    auto s = by_key.find(key);
    if (s == by_key.end()) return;
    // Entries held in memory, or without a body, have number 0 and no file to remove.
    if (s->second.number) ::unlink(FileOf(s->second.number).c_str());
    by_key.erase(s);
  }
};

std::string RandomKey() {
  std::random_device device;
  char text[33];
  // Each pass writes 8 digits and a terminator that the next pass overwrites; the last lands at
  // index 32, the final place in the buffer.
  for (int i = 0; i < 4; ++i) std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(device()));
  return text;
}

Outbox::Outbox(std::string folder, bool writable, engine::JobThread& jobs)
    : jobs_(jobs), disk_(std::make_shared<Disk>()) {
  disk_->folder = std::move(folder);
  disk_->writable = writable;
  jobs_.Post([this, disk = disk_]() -> engine::JobThread::Then {
    std::vector<std::string> errors;
    std::vector<OutboxEntry> loaded = disk->Load(errors);
    return [this, loaded = std::move(loaded), say = Say(std::move(errors))]() mutable {
      if (say) say();
      if (loaded.empty()) return;
      engine::Debug("game services: " + std::to_string(loaded.size()) + " requests waiting");
      // Those of this run so far were made after them.
      loaded.insert(loaded.end(), entries_.begin(), entries_.end());
      entries_ = std::move(loaded);
    };
  });
}

Outbox::~Outbox() = default;

OutboxEntry& Outbox::Append(const std::string& kind, const std::string& method, const std::string& path) {
  entries_.push_back({kind, method, path, RandomKey()});
  return entries_.back();
}

void Outbox::Add(const std::string& kind, const std::string& method, const std::string& path, std::string body) {
  // An entry already on its way is skipped, as its body may have been read before this change.
  // With a save being sent, one more save is queued behind it, and a third is dropped.
  for (size_t i = sending_ ? 1 : 0; i < entries_.size(); ++i)
    if (kind == "save" && entries_[i].kind == "save") return;
  OutboxEntry e = Append(kind, method, path);
  // The job holds its own copy of the entry and a share of the disk state, so changes to entries_
  // cannot disturb it.
  jobs_.Post([disk = disk_, e, body = std::move(body)]() mutable {
    std::vector<std::string> errors;
    disk->Keep(e, std::move(body), errors);
    return Say(std::move(errors));
  });
}

void Outbox::AddFile(const std::string& kind, const std::string& method, const std::string& path, std::string file,
                     size_t max_bytes) {
  OutboxEntry e = Append(kind, method, path);
  jobs_.Post([disk = disk_, e, file = std::move(file), max_bytes]() {
    std::vector<uint8_t> bytes;
    std::string error;
    std::vector<std::string> errors;
    if (!engine::ReadAllBytes(file, max_bytes, bytes, error)) disk->by_key[e.key].error = file + ": " + error;
    else disk->Keep(e, std::string(bytes.begin(), bytes.end()), errors);
    return Say(std::move(errors));
  });
}

void Outbox::ReadFront(Take take) {
  if (entries_.empty()) return;
  jobs_.Post([disk = disk_, key = entries_.front().key, take = std::move(take)]() -> engine::JobThread::Then {
    std::string body, error;
    const bool ok = disk->Read(key, body, error);
    return [take, ok, body = std::move(body), error]() mutable { take(ok, std::move(body), error); };
  });
}

void Outbox::PopFront() {
  if (entries_.empty()) return;
  // Posted after the job that stored this entry, so the file or body exists by the time it is
  // forgotten. The key is copied before the erase below.
  jobs_.Post([disk = disk_, key = entries_.front().key]() -> engine::JobThread::Then {
    disk->Forget(key);
    return {};
  });
  entries_.erase(entries_.begin());
  sending_ = false;
}

}  // namespace platform
