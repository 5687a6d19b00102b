/*
 * Runs posted jobs one at a time, in order, on a helper thread, and keeps the follow-up each may
 * return until Deliver runs it on its caller's thread. mutex_ guards the queues and flags but is
 * released while jobs and follow-ups run, so they can post more.
 */
#include "engine/job_thread.h"

#include "engine/threads.h"

namespace engine {

JobThread::JobThread() {
  if constexpr (kHelperThreads) thread_ = std::thread([this] { Loop(); });
}

// Loop leaves only once the queue is empty, so the join waits for jobs still queued.
JobThread::~JobThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void JobThread::Post(Job job) {
  // With no helper thread the job runs here, but its follow-up still waits for Deliver.
  if (!thread_.joinable()) {
    Then then = job();
    std::lock_guard lock(mutex_);
    if (then) done_.push_back(std::move(then));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void JobThread::Deliver() {
  std::deque<Then> due;
  {
    std::lock_guard lock(mutex_);
    due.swap(done_);
  }
  for (Then& then : due) then();
}

void JobThread::WaitUntilDone() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void JobThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) break;  // stopping, and nothing left to do
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Marks a job that has left the queue but not finished, or WaitUntilDone would return too
    // early.
    busy_ = true;
    lock.unlock();
    Then then = job();
    lock.lock();
    busy_ = false;
    if (then) done_.push_back(std::move(then));
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
