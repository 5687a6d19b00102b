#pragma once
// Work kept off the frame: a thread of its own runs the jobs handed to it one after
// another, in the order they came, and what a job hands back runs on the main thread when
// the owner calls Deliver() at its point of the frame. Without helper threads (the page) a
// job runs as it is posted, and what it hands back still waits for Deliver().
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class JobThread {
 public:
  // What a job hands back: run on the main thread (may be empty).
  using Then = std::function<void()>;
  using Job = std::function<Then()>;

  JobThread();
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;
  // Every job posted is done first; what they handed back is dropped.
  ~JobThread();

  void Post(Job job);
  // Runs on the calling (main) thread what the jobs done since the last call handed back.
  void Deliver();
  // Waits until every job posted so far is done.
  void WaitUntilDone();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  std::deque<Then> done_;
  bool busy_ = false, stop_ = false;
  std::thread thread_;
};

}  // namespace engine
