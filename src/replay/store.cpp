/*
 * Keeps replay files in one folder, with the writes queued to a single thread and done in the
 * order asked for. A file's name carries its start and score, so listing, ranking and pruning go
 * by names and open no file. Where there are no helper threads, Post runs the job in the caller
 * instead.
 */
#include "replay/store.h"

#include <algorithm>
#include <filesystem>

#include "engine/files.h"
#include "engine/threads.h"

namespace replay_store {

namespace {

bool ParseName(const std::string& name, int64_t& started, int64_t& score) {
  // "<started_ms>-<score>.shrp"
  const size_t dash = name.find('-');
  // current.shrp has no dash, so the unfinished game is neither listed nor pruned.
  if (dash == std::string::npos || name.size() < 6 || name.substr(name.size() - 5) != ".shrp") return false;
  const std::string a = name.substr(0, dash), b = name.substr(dash + 1, name.size() - 5 - dash - 1);
  auto digits = [](const std::string& s) {
    // At most 15 digits, which std::stoll cannot overflow.
    return !s.empty() && s.size() < 16 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(a) || !digits(b)) return false;
  started = std::stoll(a);
  score = std::stoll(b);
  return true;
}

std::vector<Kept> All(const std::string& folder) {
  std::vector<Kept> out;
  std::error_code ec;
  // A folder that does not exist sets ec and gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    Kept k;
    if (entry.is_regular_file(ec) && ParseName(entry.path().filename().string(), k.started_ms, k.score)) {
      k.path = entry.path().string();
      out.push_back(k);
    }
  }
  return out;
}

void Prune(const std::string& folder) {
  std::vector<Kept> best = Best(folder), last = best;
  std::sort(last.begin(), last.end(), [](const Kept& a, const Kept& b) { return a.started_ms > b.started_ms; });
  for (size_t i = 0; i < best.size(); ++i) {
    const std::string& path = best[i].path;
    // Stays if in either list: with 50 games, one 31st by score but 5th newest is kept.
    const bool kept = i < kKeepBest || std::find_if(last.begin(), last.begin() + std::min(kKeepLast, last.size()),
                                                    [&](const Kept& k) { return k.path == path; }) !=
                                           last.begin() + std::min(kKeepLast, last.size());
    std::error_code ec;
    if (!kept) std::filesystem::remove(path, ec);
  }
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  // On the writer's thread, which keeps no log: a replay that cannot be written is missed.
  std::string error;
  engine::ReplaceFileAtomically(path, bytes, error, engine::Durability::kNoFlush);
}

}  // namespace

std::vector<Kept> Best(const std::string& folder) {
  std::vector<Kept> all = All(folder);
  std::sort(all.begin(), all.end(), [](const Kept& a, const Kept& b) {
    return a.score != b.score ? a.score > b.score : a.started_ms < b.started_ms;
  });
  return all;
}

std::string FileName(int64_t started_ms, int64_t score) {
  // A negative score becomes 0: its minus sign would make a name that ParseName rejects.
  return std::to_string(started_ms) + "-" + std::to_string(std::max<int64_t>(0, score)) + ".shrp";
}

Writer::Writer(std::string folder, bool keep_all) : folder_(std::move(folder)), keep_all_(keep_all) {
  if constexpr (engine::kHelperThreads) thread_ = std::thread([this] { Work(); });
}

Writer::~Writer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing the condition and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void Writer::Post(std::function<void()> job) {
  if (!thread_.joinable()) {
    job();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void Writer::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      // Empty here means stopping: jobs still queued are run first.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Outside the lock, so Post does not wait for the disk.
    job();
  }
}

void Writer::WriteCurrent(std::vector<uint8_t> bytes) {
  Post([folder = folder_, path = CurrentPath(), bytes = std::move(bytes)] {
    std::string error;
    if (!engine::MakeFolders(folder, error)) return;
    Write(path, bytes);
  });
}

void Writer::Keep(int64_t started_ms, int64_t score, std::vector<uint8_t> bytes) {
  Post([folder = folder_, current = CurrentPath(), name = FileName(started_ms, score), bytes = std::move(bytes),
        prune = !keep_all_] {
    std::string error;
    if (!engine::MakeFolders(folder, error)) return;
    // The finished file is written before the current one goes, and pruning comes last so that it
    // counts the new game. An earlier WriteCurrent is already done by then, the queue being in
    // order.
    Write(folder + "/" + name, bytes);
    std::error_code ec;
    std::filesystem::remove(current, ec);
    if (prune) Prune(folder);
  });
}

}  // namespace replay_store
