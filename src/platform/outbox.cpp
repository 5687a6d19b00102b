#include "platform/outbox.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace platform {

namespace {

constexpr size_t kMaxEntryBytes = 8 << 20;
constexpr const char* kSuffix = ".entry";

bool EntryName(const std::string& name, uint64_t& number) {
  const std::string suffix = kSuffix;
  if (name.size() != 16 + suffix.size() || name.compare(16, suffix.size(), suffix) != 0) return false;
  if (name.find_first_not_of("0123456789") != 16) return false;
  number = std::stoull(name.substr(0, 16));
  return number > 0;
}

// The entry's file: a line of JSON (what it is, where it goes, its key), then its body.
std::string Encode(const OutboxEntry& e) {
  nlohmann::json head = {{"kind", e.kind}, {"method", e.method}, {"path", e.path}, {"key", e.key}};
  return head.dump() + "\n" + e.body;
}

bool Decode(const std::vector<uint8_t>& bytes, OutboxEntry& e) {
  auto newline = std::find(bytes.begin(), bytes.end(), uint8_t{'\n'});
  if (newline == bytes.end()) return false;
  nlohmann::json head = nlohmann::json::parse(bytes.begin(), newline, nullptr, false);
  if (!head.is_object()) return false;
  for (const char* field : {"kind", "method", "path", "key"})
    if (!head.contains(field) || !head[field].is_string()) return false;
  e.kind = head["kind"];
  e.method = head["method"];
  e.path = head["path"];
  e.key = head["key"];
  e.body.assign(newline + 1, bytes.end());
  return (e.method == "POST" || e.method == "PUT") && e.path.rfind("/v1/", 0) == 0 && !e.key.empty();
}

}  // namespace

std::string RandomKey() {
  std::random_device device;
  char text[33];
  for (int i = 0; i < 4; ++i) std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(device()));
  return text;
}

Outbox::Outbox(std::string folder, bool writable) : folder_(std::move(folder)), writable_(writable) {
  std::vector<uint64_t> numbers;
  if (DIR* dir = ::opendir(folder_.c_str())) {
    while (dirent* d = ::readdir(dir)) {
      uint64_t n = 0;
      if (EntryName(d->d_name, n)) numbers.push_back(n);
    }
    ::closedir(dir);
  }
  if (writable_) engine::RemoveStaleTemporaries(folder_ + "/0");
  std::sort(numbers.begin(), numbers.end());
  for (uint64_t n : numbers) {
    std::vector<uint8_t> bytes;
    std::string error;
    OutboxEntry e;
    e.number = n;
    next_ = n + 1;
    if (!engine::ReadAllBytes(FileOf(n), kMaxEntryBytes, bytes, error) || !Decode(bytes, e)) {
      engine::ReportError("game services: the waiting request " + FileOf(n) + " is damaged" +
                          (error.empty() ? "" : " (" + error + ")") + "; it is kept aside");
      std::string aside;
      if (writable_ && !engine::KeepDamagedFileAside(FileOf(n), aside, error))
        engine::ReportError("game services: cannot keep " + FileOf(n) + " aside: " + error);
      continue;
    }
    entries_.push_back(std::move(e));
  }
}

std::string Outbox::FileOf(uint64_t number) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llu", static_cast<unsigned long long>(number));
  return folder_ + "/" + name + kSuffix;
}

bool Outbox::Add(const std::string& kind, const std::string& method, const std::string& path, std::string body,
                 std::string& error) {
  for (size_t i = sending_ ? 1 : 0; i < entries_.size(); ++i)
    if (kind == "save" && entries_[i].kind == "save") return true;
  OutboxEntry e{next_++, kind, method, path, RandomKey(), std::move(body)};
  bool kept = false;
  if (writable_ && engine::MakeFolders(folder_, error)) {
    const std::string text = Encode(e);
    kept = engine::ReplaceFileAtomically(FileOf(e.number), {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                         error);
  } else if (!writable_) {
    error = "another copy of the game owns the data folder";
  }
  entries_.push_back(std::move(e));
  return kept;
}

void Outbox::PopFront() {
  if (entries_.empty()) return;
  if (writable_) ::unlink(FileOf(entries_.front().number).c_str());
  entries_.erase(entries_.begin());
  sending_ = false;
}

}  // namespace platform
