// The PostgreSQL connection (libpq): statements prepared by name on first use, values
// sent as parameters (text, or binary for bytes), answers read as text.
#include <libpq-fe.h>

#include <map>

#include "server/database.h"

namespace server {
namespace {

// The type numbers PostgreSQL gives its built-in types, as PQftype reports them for a column.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kNumeric = 1700;

// SQLSTATE classes worth a second try: serialisation failures and deadlocks.
bool Retryable(const char* state) {
  return state && (std::string_view(state) == "40001" || std::string_view(state) == "40P01");
}

// Owns one libpq result and clears it on every way out, including when Check throws. Copying is
// barred because two owners would clear it twice.
struct Result {
  explicit Result(PGresult* r) : r(r) {}
  ~Result() { PQclear(r); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* r;
};

class PostgresConnection : public Connection {
 public:
  explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    // A failed connect still hands back an object to free. The destructor does not run when a
    // constructor throws, so it is freed here, after its message is copied.
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string what = PQerrorMessage(conn_);
      PQfinish(conn_);
      throw DatabaseError("cannot connect to PostgreSQL: " + what);
    }
    Result quiet(PQexec(conn_, "SET client_min_messages TO warning"));
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  Rows Run(std::string_view sql, const std::vector<Value>& params) override {
    const std::string& name = Prepare(sql);
    // Sized before the loop so that the strings never move: values keeps pointers into them until
    // the statement has run.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    // A null parameter matches no branch, and its pointer stays null, which libpq sends as SQL
    // NULL.
    for (size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      if (const auto* n = std::get_if<int64_t>(&v)) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (const auto* s = std::get_if<std::string>(&v)) {
        values[i] = s->c_str();
      } else if (const auto* b = std::get_if<Blob>(&v)) {
        values[i] = reinterpret_cast<const char*>(b->data());
        lengths[i] = static_cast<int>(b->size());
        formats[i] = 1;
      }
    }
    Result res(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), lengths.data(),
                              formats.data(), 0));
    // A lost connection makes Check empty statements_, and name refers into that map, so name must
    // not be used below this line.
    Check(res.r);
    Rows rows;
    int columns = PQnfields(res.r);
    for (int r = 0; r < PQntuples(res.r); ++r) {
      Row row;
      for (int c = 0; c < columns; ++c) row.cells.push_back(Cell(res.r, r, c));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  void Begin() override { Simple("BEGIN"); }
  void Commit() override { Simple("COMMIT"); }
  void Rollback() override { Simple("ROLLBACK"); }

 private:
  void Simple(const char* sql) {
    Result res(PQexec(conn_, sql));
    Check(res.r);
  }

  // Names count up from "s1" with the size of the map. They stay unique within a session because
  // entries leave only when Check clears them all. A statement that fails to prepare is not
  // recorded, so its name is free for the next one.
  const std::string& Prepare(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    std::string name = "s" + std::to_string(statements_.size() + 1);
    std::string text(sql);
    Result res(PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr));
    Check(res.r);
    return statements_.emplace(text, name).first->second;
  }

  // Returns on success and throws otherwise. The message is copied before PQreset, which would
  // replace the connection's own error text. The exception's flag is true for a lost connection or
  // a state that Retryable accepts; a null result has no state and is handled too.
  void Check(PGresult* r) {
    ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    bool lost = PQstatus(conn_) != CONNECTION_OK;
    std::string what = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
    if (lost) {
      // A new session has none of the old one's statements.
      PQreset(conn_);
      statements_.clear();
    }
    throw DatabaseError("PostgreSQL: " + what, lost || Retryable(PQresultErrorField(r, PG_DIAG_SQLSTATE)));
  }

  static Value Cell(PGresult* r, int row, int c) {
    if (PQgetisnull(r, row, c)) return nullptr;
    const char* text = PQgetvalue(r, row, c);
    switch (PQftype(r, c)) {
      case kInt2:
      case kInt4:
      case kInt8:
      // PostgreSQL's sum over BIGINT is numeric, so totals arrive as this type. Reading stops at a
      // decimal point: "12.7" would give 12.
      case kNumeric: return static_cast<int64_t>(std::stoll(text));
      case kBool: return static_cast<int64_t>(text[0] == 't');
      case kBytea: {
        size_t n = 0;
        // In a text answer bytes arrive escaped. The decoded buffer belongs to libpq's allocator,
        // so it is copied and then given back with PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        Blob b(bytes, bytes + n);
        PQfreemem(bytes);
        return b;
      }
      default: return std::string(text, static_cast<size_t>(PQgetlength(r, row, c)));
    }
  }

  PGconn* conn_;
  // SQL text to statement name, valid for the current session only. The transparent comparison
  // lets Prepare search with a string_view without building a string.
  std::map<std::string, std::string, std::less<>> statements_;
};

}  // namespace

std::unique_ptr<Connection> OpenPostgres(const std::string& url) { return std::make_unique<PostgresConnection>(url); }

}  // namespace server
