#include "server/database.h"

#include <chrono>
#include <thread>

namespace server {

int64_t Row::Int(size_t i) const {
  const Value& v = cells.at(i);
  if (const auto* n = std::get_if<int64_t>(&v)) return *n;
  if (const auto* s = std::get_if<std::string>(&v)) return std::stoll(*s);
  return 0;
}

std::string Row::Text(size_t i) const {
  const Value& v = cells.at(i);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
  return {};
}

Blob Row::Bytes(size_t i) const {
  const Value& v = cells.at(i);
  if (const auto* b = std::get_if<Blob>(&v)) return *b;
  if (const auto* s = std::get_if<std::string>(&v)) return Blob(s->begin(), s->end());
  return {};
}

std::unique_ptr<Database> Database::Open(const std::string& url, int connections) {
  std::vector<std::unique_ptr<Connection>> pool;
  for (int i = 0; i < connections; ++i) {
    if (url.starts_with("sqlite:")) pool.push_back(OpenSqlite(url.substr(7)));
    else if (url.starts_with("postgresql://") || url.starts_with("postgres://")) pool.push_back(OpenPostgres(url));
    else throw DatabaseError("the database URL must start with sqlite: or postgresql://");
  }
  return std::make_unique<Database>(std::move(pool));
}

Database::Database(std::vector<std::unique_ptr<Connection>> pool) : free_(std::move(pool)) {}

std::unique_ptr<Connection> Database::Take() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [&] { return !free_.empty(); });
  std::unique_ptr<Connection> c = std::move(free_.back());
  free_.pop_back();
  return c;
}

void Database::Give(std::unique_ptr<Connection> c) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(c));
  }
  available_.notify_one();
}

void Database::Transact(const std::function<void(Connection&)>& work) {
  std::unique_ptr<Connection> c = Take();
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    try {
      c->Begin();
      work(*c);
      c->Commit();
      Give(std::move(c));
      return;
    } catch (const DatabaseError& e) {
      try {
        c->Rollback();
      } catch (const DatabaseError&) {
      }
      if (!e.retry || attempt == kAttempts) {
        Give(std::move(c));
        throw;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2 * attempt));
    } catch (...) {
      try {
        c->Rollback();
      } catch (const DatabaseError&) {
      }
      Give(std::move(c));
      throw;
    }
  }
}

std::string RedactUrl(const std::string& url) {
  size_t scheme = url.find("://");
  size_t at = url.find('@');
  if (scheme == std::string::npos || at == std::string::npos || at < scheme) {
    // A password given as a parameter: everything after "password=" up to the next '&'.
    size_t p = url.find("password=");
    if (p == std::string::npos) return url;
    size_t end = url.find('&', p);
    return url.substr(0, p + 9) + "***" + (end == std::string::npos ? "" : url.substr(end));
  }
  size_t colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace server
