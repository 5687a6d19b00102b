#pragma once
// The replays in the data folder's `replays/`: the game being played (`current.shrp`,
// unfinished, so that a game goes on in the same replay after the application started
// again) and the finished games, named by their start and score, of which the best 20 and
// the last 20 are kept. Files are written in the background, one after the other.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace replay_store {

inline constexpr size_t kKeepBest = 20, kKeepLast = 20;

// A finished game kept in the folder.
struct Kept {
  std::string path;
  int64_t started_ms = 0;
  int64_t score = 0;
};
// The finished games in the folder, best first (the higher score, then the earlier game).
std::vector<Kept> Best(const std::string& folder);
// The name a finished game is kept under.
std::string FileName(int64_t started_ms, int64_t score);

class Writer {
 public:
  // `keep_all`: every finished game stays (a bot's run, each of whose games is played back).
  Writer(std::string folder, bool keep_all);
  ~Writer();  // every write asked for is done first
  const std::string& folder() const { return folder_; }
  std::string CurrentPath() const { return folder_ + "/current.shrp"; }
  // Writes the game being played.
  void WriteCurrent(std::vector<uint8_t> bytes);
  // Keeps a finished game, forgets the current one and leaves the best and the last.
  void Keep(int64_t started_ms, int64_t score, std::vector<uint8_t> bytes);

 private:
  void Post(std::function<void()> job);
  void Work();
  std::string folder_;
  bool keep_all_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace replay_store
