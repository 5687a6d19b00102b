#pragma once
// The server's storage: one small interface over SQLite and PostgreSQL. Statements are
// written once, in PostgreSQL's spelling ($1 parameters, BYTEA, FOR UPDATE); the SQLite
// connection reads them in its own (?1, BLOB, no row locks: its transactions are
// serialised whole). Every statement is prepared once per connection and kept; values
// only ever reach the database as bound parameters.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using Blob = std::vector<uint8_t>;
using Value = std::variant<std::nullptr_t, int64_t, std::string, Blob>;

struct Row {
  std::vector<Value> cells;
  bool IsNull(size_t i) const { return std::holds_alternative<std::nullptr_t>(cells.at(i)); }
  int64_t Int(size_t i) const;
  std::string Text(size_t i) const;
  Blob Bytes(size_t i) const;
};
using Rows = std::vector<Row>;

// A failed statement, with the database's own words. `retry` is set when the same
// transaction may succeed when run again (a serialisation conflict, a busy file).
struct DatabaseError : std::runtime_error {
  DatabaseError(const std::string& what, bool retry = false) : std::runtime_error(what), retry(retry) {}
  bool retry;
};

class Connection {
 public:
  virtual ~Connection() = default;
  // Runs one statement with its parameters; the rows it answers.
  virtual Rows Run(std::string_view sql, const std::vector<Value>& params = {}) = 0;
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// A pool of connections to one database.
class Database {
 public:
  // "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws DatabaseError.
  static std::unique_ptr<Database> Open(const std::string& url, int connections);

  explicit Database(std::vector<std::unique_ptr<Connection>> pool);

  // Runs `work` in one transaction on a connection of the pool, committed when it returns
  // and rolled back when it throws; run again (a few times) when the database says that
  // may succeed.
  void Transact(const std::function<void(Connection&)>& work);

 private:
  std::unique_ptr<Connection> Take();
  void Give(std::unique_ptr<Connection> c);

  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> free_;
};

std::unique_ptr<Connection> OpenSqlite(const std::string& path);
std::unique_ptr<Connection> OpenPostgres(const std::string& url);

// A URL with its password (if any) replaced by "***", for the log.
std::string RedactUrl(const std::string& url);

}  // namespace server
