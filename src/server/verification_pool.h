#pragma once
// The workers that play submitted games back, a queue of game ids between them and the
// requests. The queue lives in memory; the games in the database: a game not verified
// when the server stops is queued again at the next start.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/database.h"
#include "server/verifier.h"

namespace server {

class VerificationPool {
 public:
  VerificationPool(Database& db, Verifier& verifier, VerifyLimits limits, int workers);
  ~VerificationPool();  // waits for the playbacks under way; the queued ones stay pending

  void Enqueue(const std::string& game);
  size_t Queued();

 private:
  void Work();

  Database& db_;
  Verifier& verifier_;
  const VerifyLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace server
