// Number and option spelling shared by the headless commands' parsers.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <string_view>

#include "app/numbers.h"

namespace options {

// The whole token as a number, in any locale; nothing before or after it
// (engine/number_text.h: finite, plain decimal; callers check their ranges).
inline bool ParseInt(std::string_view s, long long& v) {
  return engine::ParseWhole(s, std::numeric_limits<long long>::min(),
                            std::numeric_limits<long long>::max(), v);
}
inline bool ParseDouble(std::string_view s, double& v) {
  return engine::ParseReal(s, -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::max(), v);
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

// A file we can write: checked before anything runs, so a bad path costs
// nothing. An existing file is only asked, never opened (nor anything beside
// it touched); a new one is made and removed again. `regular`: only a plain
// file will do (one that is replaced by a rename).
inline bool CanWrite(const std::string& path, bool regular = false) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0)
    return (regular ? S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) &&
           ::access(path.c_str(), W_OK) == 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

}  // namespace options
