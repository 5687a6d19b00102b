#pragma once
// The files the game keeps written off the main thread: a frame hands the bytes over and
// goes on, and a thread of the writer's own replaces each file as ReplaceFileAtomically
// does (a temporary file, its flush, the rename, the directory's flush). The quit and the
// application going to the background wait until everything handed over is on disk.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.h"

namespace engine {

class FileWriter {
 public:
  // How a write ended, told on the thread that wrote it: `error` is empty when the new
  // file is in place, else what ReplaceFileAtomically said.
  using Done = std::function<void(const std::string& error)>;

  FileWriter() = default;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter() { Stop(); }

  // From here on the writes go to the writer's thread. Before (and after Stop) a write is
  // made at once on the caller's thread, as in programs that run no application and in
  // the page, whose files live in memory.
  void Start();
  // Writes what was handed over, then ends the thread.
  void Stop();
  bool started() const { return thread_.joinable(); }

  // Replaces the file at `path` with `bytes`. A write of the same path handed over before
  // and not begun yet is superseded: its bytes are never written and its `done` is never
  // called. Returns false only for a write made at once that failed.
  bool Replace(const std::string& path, std::vector<uint8_t> bytes, Durability durability, Done done = {});
  // Waits until everything handed over so far is on disk (or failed).
  void WaitUntilWritten();
  // The bytes last handed over for `path` while they may not be in the file yet: what the
  // file holds once the writer is done. False when nothing for it is waiting or under way.
  bool Pending(const std::string& path, std::vector<uint8_t>& bytes);

 private:
  struct Job {
    std::string path;
    std::vector<uint8_t> bytes;
    Durability durability;
    Done done;
  };
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  // The write under way: its path and bytes stay here until it has ended.
  Job current_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// The application's writer.
FileWriter& file_writer();

}  // namespace engine
