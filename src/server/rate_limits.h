#pragma once
// Limits on how often one address or one account may ask: a bucket of tokens per key,
// filled at a steady rate up to a burst. Kept in the server's memory: with several
// servers each counts its own share.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimits {
 public:
  struct Rate {
    double per_minute;
    double burst;
  };
  // Whether `key` may ask once more under `rate` (and takes the token if so).
  bool Allow(const std::string& key, Rate rate);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
    Rate rate;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::chrono::steady_clock::time_point swept_ = std::chrono::steady_clock::now();
};

}  // namespace server
