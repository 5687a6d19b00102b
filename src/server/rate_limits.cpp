#include "server/rate_limits.h"

#include <algorithm>

namespace server {

bool RateLimits::Allow(const std::string& key, Rate rate) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  auto refill = [&](const Bucket& b) {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.at).count();
    return std::min(b.rate.burst, b.tokens + minutes * b.rate.per_minute);
  };
  // Buckets full again are forgotten once a minute, so the table holds only recent askers.
  if (now - swept_ > std::chrono::minutes(1)) {
    std::erase_if(buckets_, [&](const auto& kv) { return refill(kv.second) >= kv.second.rate.burst; });
    swept_ = now;
  }
  auto [it, made] = buckets_.try_emplace(key, Bucket{rate.burst, now, rate});
  Bucket& b = it->second;
  b.tokens = refill(b);
  b.at = now;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

}  // namespace server
