/*
 * Queues whole-file writes for one thread to carry out in turn. Replace puts a job in jobs_, Loop
 * moves it to current_ and writes it with the mutex released, and Pending looks in both places.
 * wake_ tells the thread of work or a stop; idle_ tells waiters that nothing is left.
 */
#include "engine/file_writer.h"

#include <algorithm>

namespace engine {

namespace {

bool WriteNow(const std::string& path, const std::vector<uint8_t>& bytes, Durability durability,
              const FileWriter::Done& done) {
  std::string error;
  const bool written = ReplaceFileAtomically(path, bytes, error, durability);
  if (done) done(written ? std::string() : error);
  return written;
}

}  // namespace

FileWriter& file_writer() {
  static FileWriter instance;
  return instance;
}

void FileWriter::Start() {
  if (started()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  stop_ = false;
  thread_ = std::thread([this] { Loop(); });
}

void FileWriter::Stop() {
  if (!started()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool FileWriter::Replace(const std::string& path, std::vector<uint8_t> bytes, Durability durability, Done done) {
  if (!started()) return WriteNow(path, bytes, durability, done);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto queued = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.path == path; });
    // A job under way has left jobs_ and is not touched: with A being written and B queued, C
    // takes B's place, and the file gets A, then C.
    if (queued != jobs_.end()) {
      queued->bytes = std::move(bytes);
      queued->durability = durability;
      queued->done = std::move(done);
    } else {
      jobs_.push_back(Job{path, std::move(bytes), durability, std::move(done)});
    }
  }
  wake_.notify_one();
  return true;
}

void FileWriter::WaitUntilWritten() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

bool FileWriter::Pending(const std::string& path, std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The queue goes first, as a job there is newer than current_.
  auto queued = std::find_if(jobs_.rbegin(), jobs_.rend(), [&](const Job& j) { return j.path == path; });
  if (queued != jobs_.rend()) bytes = queued->bytes;
  else if (busy_ && current_.path == path) bytes = current_.bytes;
  else return false;
  return true;
}

void FileWriter::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) break;  // stopping, and nothing left to write
    current_ = std::move(jobs_.front());
    jobs_.pop_front();
    // Set under the same lock as the pop, or WaitUntilWritten could return with this job
    // unwritten.
    busy_ = true;
    // Unlocked, so done may call Replace; it must not call WaitUntilWritten, as busy_ is still
    // set.
    lock.unlock();
    WriteNow(current_.path, current_.bytes, current_.durability, current_.done);
    lock.lock();
    busy_ = false;
    current_ = Job{};
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
