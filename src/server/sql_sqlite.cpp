// The boards in a SQLite file: WAL, so readers never wait for the writer, and
// a busy wait rather than an error while another connection writes.
#include <sqlite3.h>

#include <map>

#include "server/sql.h"

namespace server {
namespace {

// One connection with its compiled statements. It is opened without SQLite's own mutex, so two
// threads must not use it at once.
class SqliteSql : public Sql {
 public:
  explicit SqliteSql(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open usually still leaves a handle, which holds the message and has to be closed;
      // the text is copied before that.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError("cannot open " + path + ": " + why, false);
    }
    sqlite3_busy_timeout(db_, 10000);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  }
  ~SqliteSql() override {
    // Statements go first: sqlite3_close refuses a connection that still has any.
    for (auto& [sql, st] : cache_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  void Exec(const std::string& script) override {
    char* msg = nullptr;
    if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
      std::string why = msg ? msg : sqlite3_errmsg(db_);
      sqlite3_free(msg);
      throw DbError(why, Busy());
    }
  }

  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params) override {
    sqlite3_stmt* st = Prepare(sql);
    sqlite3_reset(st);
    // A reset keeps the old bindings, so without this a parameter not passed now would take its
    // value from the previous call.
    sqlite3_clear_bindings(st);
    for (std::size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers parameters from 1.
      const int n = static_cast<int>(i) + 1;
      const Value& v = params[i];
      if (auto* x = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(st, n, *x);
      else if (auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(st, n, *d);
      else if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(st, n, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(st, n);
    }
    std::vector<Row> rows;
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // Read before the reset, and the reset before the throw, so that the cached statement does
        // not stay open holding its locks.
        std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(st);
        throw DbError(why, rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
      }
      Row row;
      const int cols = sqlite3_column_count(st);
      for (int c = 0; c < cols; ++c) {
        // Types belong to each value in SQLite, not to the column, so this is asked again for
        // every row.
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, c))); break;
          case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
          case SQLITE_NULL: row.emplace_back(nullptr); break;
          default: {
            // The text is fetched before its length, since the fetch may convert the value and
            // change its byte count. Blobs take this path too.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row.emplace_back(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
          }
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(st);
    return rows;
  }

  // A plain BEGIN would take the write lock only at the first write, where it can fail as busy
  // after reads were already done; here the wait comes at the start.
  void BeginWrite() override { Exec("BEGIN IMMEDIATE"); }
  void Commit() override { Exec("COMMIT"); }
  void Rollback() override {
    // Autocommit is on when no transaction is open, which is also the case after SQLite has rolled
    // back by itself on an error. The result is ignored, so nothing is thrown.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool postgres() const override { return false; }

 private:
  bool Busy() const {
    const int rc = sqlite3_errcode(db_);
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
  }
  // The cache owns each statement until the destructor and is never trimmed, so values belong in
  // parameters: SQL with values written into it would add an entry for each.
  sqlite3_stmt* Prepare(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
      throw DbError(std::string(sqlite3_errmsg(db_)) + " in: " + sql, false);
    cache_.emplace(sql, st);
    return st;
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace

std::unique_ptr<Sql> OpenSqlite(const std::string& path) { return std::make_unique<SqliteSql>(path); }

}  // namespace server
