// The SQLite connection: one file, in WAL mode (readers go on while one writes), a
// transaction takes the write lock at its start so that two never wait on each other.
#include <sqlite3.h>

#include <map>
#include <regex>

#include "server/database.h"

namespace server {
namespace {

// PostgreSQL's spelling of a statement in SQLite's.
std::string ToSqlite(std::string_view sql) {
  // Numbered parameters keep their numbers: $2 becomes ?2, so a statement may use one parameter
  // twice and still bind it once. FOR UPDATE is dropped because SQLite has no row locks; the lock
  // on the whole file that Begin takes does that work.
  static const std::regex parameter(R"(\$([0-9]+))"), bytea(R"(\bBYTEA\b)"), lock(R"(\s+FOR UPDATE\b)");
  std::string s(sql);
  s = std::regex_replace(s, parameter, "?$1");
  s = std::regex_replace(s, bytea, "BLOB");
  return std::regex_replace(s, lock, "");
}

class SqliteConnection : public Connection {
 public:
  // NOMUTEX leaves out SQLite's own locking, so one connection must not be used by two threads at
  // the same time.
  explicit SqliteConnection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open can still leave a handle, which holds the message and has to be closed; the
      // text is copied before the close frees it.
      std::string what = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw DatabaseError("cannot open the SQLite file: " + what);
    }
    // Set before the first statement, so that the switch to WAL also waits up to ten seconds for
    // another connection's lock.
    sqlite3_busy_timeout(db_, 10000);
    Run("PRAGMA journal_mode=WAL", {});
    // Committed is on disk: a transaction the server acknowledged survives a power cut.
    Run("PRAGMA synchronous=FULL", {});
    // SQLite leaves foreign keys unchecked unless each connection asks for them.
    Run("PRAGMA foreign_keys=ON", {});
  }
  ~SqliteConnection() override {
    // Statements go first: sqlite3_close refuses a connection that still has some.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  Rows Run(std::string_view sql, const std::vector<Value>& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    // A cached statement keeps its last run's state and values: SQLite accepts no binding before
    // the reset, and without the clearing a parameter left out would repeat its old value instead
    // of being NULL.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) Bind(stmt, static_cast<int>(i + 1), params[i]);
    Rows rows;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // Copied before the reset, which may replace the connection's message.
        std::string what = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        throw DatabaseError("SQLite: " + what, rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
      }
      Row row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) row.cells.push_back(Column(stmt, c));
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
  }
  void Begin() override { Run("BEGIN IMMEDIATE", {}); }
  void Commit() override { Run("COMMIT", {}); }
  void Rollback() override {
    // SQLite ends the transaction itself on some errors, such as a full disk, and a ROLLBACK with
    // none open would be an error of its own.
    if (!sqlite3_get_autocommit(db_)) Run("ROLLBACK", {});
  }

 private:
  // Compiles each text once and keeps it under the PostgreSQL spelling. Values belong in
  // parameters: a text with values written into it would add a new entry for each value. Only the
  // first statement of a text is compiled.
  sqlite3_stmt* Prepare(std::string_view sql) {
    auto it = statements_.find(std::string(sql));
    if (it != statements_.end()) return it->second;
    std::string text = ToSqlite(sql);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
      throw DatabaseError("SQLite: " + std::string(sqlite3_errmsg(db_)), rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    statements_.emplace(std::string(sql), stmt);
    return stmt;
  }

  static void Bind(sqlite3_stmt* stmt, int i, const Value& v) {
    if (const auto* n = std::get_if<int64_t>(&v)) sqlite3_bind_int64(stmt, i, *n);
    else if (const auto* s = std::get_if<std::string>(&v))
      sqlite3_bind_text(stmt, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (const auto* b = std::get_if<Blob>(&v))
      sqlite3_bind_blob(stmt, i, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(stmt, i);
  }

  static Value Column(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
      case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(stmt, c));
      case SQLITE_TEXT:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                           static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
      case SQLITE_BLOB: {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, c));
        return Blob(p, p + sqlite3_column_bytes(stmt, c));
      }
      // The fraction is cut off: 2.9 is read as 2.
      case SQLITE_FLOAT: return static_cast<int64_t>(sqlite3_column_double(stmt, c));
      default: return nullptr;
    }
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

}  // namespace server
