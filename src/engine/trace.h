// Structured event stream for the headless driver's trace. Components emit
// only when a sink is attached, so normal play pays one pointer test.
#pragma once

#include <initializer_list>
#include <string_view>

namespace engine {

struct TraceField {
  enum class Kind { Num, Int, Bool, Str, Null };
  const char* key;
  Kind kind;
  double num = 0;
  long long i = 0;
  bool b = false;
  std::string_view s;

  static TraceField Num(const char* k, double v) { return {k, Kind::Num, v, 0, false, {}}; }
  static TraceField Int(const char* k, long long v) { return {k, Kind::Int, 0, v, false, {}}; }
  static TraceField Bool(const char* k, bool v) { return {k, Kind::Bool, 0, 0, v, {}}; }
  static TraceField Str(const char* k, std::string_view v) { return {k, Kind::Str, 0, 0, false, v}; }
  static TraceField Null(const char* k) { return {k, Kind::Null, 0, 0, false, {}}; }
};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // `category` lets a sink drop whole groups (e.g. "mixer" writes are many).
  virtual void Emit(std::string_view event, std::initializer_list<TraceField> fields,
                    std::string_view category = {}) = 0;
};

}  // namespace engine
