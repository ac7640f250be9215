/*
 * Picks the database by the prefix of its address and reads a Value as the type the caller wants,
 * without throwing on a mismatch.
 */
#include "server/sql.h"

#include <cstdlib>

namespace server {

std::unique_ptr<Sql> OpenSqlite(const std::string& path);
std::unique_ptr<Sql> OpenPostgres(const std::string& conninfo);

std::unique_ptr<Sql> OpenSql(const std::string& where) {
  if (where.starts_with("postgresql://") || where.starts_with("postgres://"))
    return OpenPostgres(where);
  return OpenSqlite(where);
}

// Text is read up to its first non-digit, "12ab" as 12; null and unreadable text both give 0, so
// ask IsNull where the difference matters.
std::int64_t AsInt(const Value& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  if (auto* s = std::get_if<std::string>(&v)) return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

double AsReal(const Value& v) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto* s = std::get_if<std::string>(&v)) return std::strtod(s->c_str(), nullptr);
  return 0;
}

// A double gives empty text, as null does.
std::string AsText(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  return {};
}

bool IsNull(const Value& v) { return std::holds_alternative<std::nullptr_t>(v); }

}  // namespace server
