// The few things the boards ask of a database, spoken the same way to SQLite
// and to PostgreSQL: statements with `?` placeholders (turned into $1.. for
// PostgreSQL), prepared once per connection, and transactions.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using Row = std::vector<Value>;

// `away`: the database cannot be reached (or went away mid-statement); the
// request may be tried again. Otherwise a fault in the statement or the data.
struct DbError : std::runtime_error {
  DbError(const std::string& what, bool away) : std::runtime_error(what), away(away) {}
  bool away;
};

class Sql {
 public:
  virtual ~Sql() = default;
  virtual void Exec(const std::string& script) = 0;  // no parameters, no rows
  virtual std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params) = 0;
  // A transaction that takes the write lock at once (SQLite: BEGIN IMMEDIATE).
  virtual void BeginWrite() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;  // never throws
  virtual bool postgres() const = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a
// SQLite file. Throws DbError when it cannot be opened.
std::unique_ptr<Sql> OpenSql(const std::string& where);

std::int64_t AsInt(const Value& v);
double AsReal(const Value& v);
std::string AsText(const Value& v);
bool IsNull(const Value& v);

}  // namespace server
