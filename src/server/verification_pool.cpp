/*
 * Runs verifications on a fixed set of threads fed by a first-in, first-out queue. Enqueue adds an
 * id and wakes one worker; Work takes it and calls games::Verify. The mutex guards the queue and
 * the stop flag.
 */
#include "server/verification_pool.h"

#include <cstdio>

#include "server/games.h"

namespace server {

VerificationPool::VerificationPool(Database& db, Verifier& verifier, VerifyLimits limits, int workers)
    : db_(db), verifier_(verifier), limits_(limits) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

VerificationPool::~VerificationPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that no worker can miss the wake-up between testing the flag and
    // going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void VerificationPool::Enqueue(const std::string& game) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(game);
  }
  wake_.notify_one();
}

size_t VerificationPool::Queued() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void VerificationPool::Work() {
  for (;;) {
    std::string game;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      game = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the mutex, so playbacks go on in parallel and Enqueue never waits for one.
    try {
      games::Verify(db_, verifier_, limits_, game);
    } catch (const std::exception& e) {
      // The game stays pending and is verified again at the next start.
      std::fprintf(stderr, "verification of game %s failed: %s\n", game.c_str(), e.what());
    }
  }
}

}  // namespace server
