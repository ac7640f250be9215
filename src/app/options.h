// Number and option spelling shared by the headless commands' parsers.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace options {

// The whole token as a number, in any locale; nothing before or after it.
inline bool ParseInt(std::string_view s, long long& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}
inline bool ParseDouble(std::string_view s, double& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

// "--name=value": leaves "--name" in `arg` and the value in `value`. False
// for "--name" alone (its value, if any, is the next argument).
inline bool SplitInlineValue(std::string_view& arg, std::string_view& value) {
  const size_t eq = arg.find('=');
  if (!arg.starts_with("--") || eq == std::string_view::npos) return false;
  value = arg.substr(eq + 1);
  arg = arg.substr(0, eq);
  return true;
}

// A file we can write: checked before anything runs, so a bad path costs nothing.
inline bool CanWrite(const std::string& path) {
  const std::string probe = path + ".part";
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  std::remove(probe.c_str());
  return true;
}

}  // namespace options
