// The boards in PostgreSQL through libpq: one connection per server thread,
// every statement prepared once on it. A connection that breaks is opened
// again on the next request; the one that broke answers "away" (503).
#include <libpq-fe.h>

#include <cstdio>
#include <map>

#include "server/sql.h"

namespace server {
namespace {

// PostgreSQL's type ids (pg_type.h) of the columns the boards read.
constexpr Oid kInt2 = 21, kInt4 = 23, kInt8 = 20, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700,
              kBool = 16;

// Replaces every question mark, even one inside a quoted literal, so statements may use it only as
// a placeholder: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
std::string Numbered(const std::string& sql) {
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?')
      out += "$" + std::to_string(++n);
    else
      out += c;
  }
  return out;
}

// conn_ is null after a failed connect or an "away" error, and Ready opens it anew at the next
// Exec or Query. A transaction does not survive that: after "away" the caller must start again
// from BeginWrite.
class PgSql : public Sql {
 public:
  explicit PgSql(std::string conninfo) : conninfo_(std::move(conninfo)) { Connect(); }
  ~PgSql() override {
    if (conn_) PQfinish(conn_);
  }

  void Exec(const std::string& script) override {
    Ready();
    PGresult* r = PQexec(conn_, script.c_str());
    // Check frees the result itself when it throws, so the PQclear after it runs only on success.
    Check(r, script);
    PQclear(r);
  }

  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params) override {
    Ready();
    const std::string& name = Prepared(sql);
    // Sized up front and never grown, because values holds pointers into these strings until the
    // statement has run.
    std::vector<std::string> text(params.size());
    std::vector<const char*> values(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      if (auto* x = std::get_if<std::int64_t>(&v)) {
        text[i] = std::to_string(*x);
      } else if (auto* d = std::get_if<double>(&v)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", *d);  // reads back to the same double
        text[i] = buf;
      } else if (auto* s = std::get_if<std::string>(&v)) {
        text[i] = *s;
      }
      // A null pointer is SQL NULL; an empty string stays an empty string.
      values[i] = std::holds_alternative<std::nullptr_t>(v) ? nullptr : text[i].c_str();
    }
    // No formats are given and the last 0 asks for text results, which is why the numbers below
    // are parsed from strings.
    PGresult* r = PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()),
                                 values.data(), nullptr, nullptr, 0);
    Check(r, sql);
    std::vector<Row> rows;
    const int nr = PQntuples(r), nc = PQnfields(r);
    rows.reserve(static_cast<std::size_t>(nr));
    for (int i = 0; i < nr; ++i) {
      Row row;
      for (int c = 0; c < nc; ++c) {
        // Must come before the value is read: PQgetvalue gives an empty string for NULL, which
        // would parse as 0.
        if (PQgetisnull(r, i, c)) {
          row.emplace_back(nullptr);
          continue;
        }
        const char* p = PQgetvalue(r, i, c);
        const Oid t = PQftype(r, c);
        if (t == kInt2 || t == kInt4 || t == kInt8)
          row.emplace_back(static_cast<std::int64_t>(std::strtoll(p, nullptr, 10)));
        else if (t == kFloat4 || t == kFloat8 || t == kNumeric)
          row.emplace_back(std::strtod(p, nullptr));
        else if (t == kBool)
          row.emplace_back(static_cast<std::int64_t>(p[0] == 't'));
        else
          row.emplace_back(std::string(p, static_cast<std::size_t>(PQgetlength(r, i, c))));
      }
      rows.push_back(std::move(row));
    }
    PQclear(r);
    return rows;
  }

  void BeginWrite() override { Exec("BEGIN"); }
  void Commit() override { Exec("COMMIT"); }
  // Does nothing on a lost connection, where the server drops the open transaction by itself. The
  // result goes unchecked, so a failure here cannot hide the error that led to the rollback.
  void Rollback() override {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK &&
        PQtransactionStatus(conn_) != PQTRANS_IDLE) {
      PGresult* r = PQexec(conn_, "ROLLBACK");
      PQclear(r);
    }
  }
  bool postgres() const override { return true; }

 private:
  void Connect() {
    if (conn_) PQfinish(conn_);
    // Prepared statements live in the server's session, so the old names mean nothing on a new
    // connection.
    prepared_.clear();
    conn_ = PQconnectdb(conninfo_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = PQerrorMessage(conn_);
      PQfinish(conn_);
      // Keeps the destructor and the next Connect from finishing the same connection twice.
      conn_ = nullptr;
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw DbError("cannot reach PostgreSQL: " + why, true);
    }
    // Its notices (a crash elsewhere in the cluster, ...) are answered as errors where they matter.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(conn_, "SET client_min_messages = warning");
    PQclear(r);
  }
  // Sends nothing: PQstatus knows only what the last call noticed. A connection that dropped while
  // idle passes here and fails in the statement that follows.
  void Ready() {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) Connect();
  }
  const std::string& Prepared(const std::string& sql) {
    auto it = prepared_.find(sql);
    if (it != prepared_.end()) return it->second;
    // Names run s0, s1, ... by the map's size, unique because entries are never removed singly.
    // One is recorded only after the server accepted it, so a failed prepare leaves its name free.
    std::string name = "s" + std::to_string(prepared_.size());
    PGresult* r = PQprepare(conn_, name.c_str(), Numbered(sql).c_str(), 0, nullptr);
    Check(r, sql);
    PQclear(r);
    return prepared_.emplace(sql, std::move(name)).first->second;
  }
  // Returns with r untouched on success; otherwise frees it and throws. The message and code are
  // copied first because they point into the result.
  void Check(PGresult* r, const std::string& sql) {
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
    std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string code = state ? state : "";
    PQclear(r);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    // Gone (class 08, 57P: shutdown or crash), or a conflict worth trying again (40).
    const bool away = PQstatus(conn_) != CONNECTION_OK || code.starts_with("08") ||
                      code.starts_with("57P") || code.starts_with("40");
    // A conflict such as 40001 drops the connection too, which also ends its transaction. A broken
    // constraint, 23505 say, keeps it and is thrown with away false.
    if (away) {
      PQfinish(conn_);
      conn_ = nullptr;
    }
    throw DbError(why + " (" + sql.substr(0, 60) + ")", away);
  }

  std::string conninfo_;
  PGconn* conn_ = nullptr;
  std::map<std::string, std::string> prepared_;
};

}  // namespace

std::unique_ptr<Sql> OpenPostgres(const std::string& conninfo) {
  return std::make_unique<PgSql>(conninfo);
}

}  // namespace server
