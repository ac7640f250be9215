/*
 * Loads key=value lines into a map and writes the whole map back in key order, followed by the
 * malformed lines. Values stay as text and are parsed at each get, so one of the wrong type yields
 * the caller's default without being lost. The setters change memory and mark it dirty; the disk
 * is touched only by Save. A file that exists but cannot be read turns writing off for the
 * object's lifetime, so defaults do not replace it.
 */
#include "session/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/file_write.h"
#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/number_text.h"

namespace session {
namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;  // a preferences file is a few lines

// The allowed characters leave out '=' and line breaks, so a written line splits again at the same
// place.
bool ValidKey(std::string_view k) {
  if (k.empty() || k.size() > 64) return false;
  for (char c : k)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '.'))
      return false;
  return true;
}

// The bounds given to ParseWhole make the narrowing cast lossless; `out` is left alone on failure.
bool ParseInt(const std::string& s, int& out) {
  long long v = 0;
  if (!engine::ParseWhole(s, INT_MIN, INT_MAX, v)) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

Prefs::Prefs(std::string path, engine::Log* log) : path_(std::move(path)), log_(log) {
  if (!path_.empty()) Load();
}

void Prefs::Report(const std::string& line) {
  if (log_) log_->Line(line);
}

void Prefs::Load() {
  std::string data;
  engine::ReadFailure failure;
  if (!engine::ReadPlainFile(path_, {kMaxFileBytes, "a preferences file"}, data, failure)) {
    // A missing file leaves writable_ true, so the first Save can create it.
    if (failure.why != engine::ReadFailure::Why::Missing) {
      Report("prefs: " + failure.message + "; using defaults and leaving the file alone");
      writable_ = false;
    }
    return;
  }
  int bad = 0, firstBad = 0, lineNo = 0;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    // A last line without a newline runs to the end of the data, and pos then lands past it and
    // ends the loop.
    if (end == std::string::npos) end = data.size();
    const std::string raw = data.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Read without its line-end CRs; an odd line is kept with them, as it was.
    std::string line = raw;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    // Without a '=' the key comes out empty and is refused below. The first '=' splits, so "a=b=c"
    // stores "b=c" under "a".
    std::string_view key = std::string_view(line).substr(0, eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || !ValidKey(key) || line.find('\0') != std::string::npos) {
      if (!bad++) firstBad = lineNo;
      foreign_.push_back(raw);
      continue;
    }
    // A key that appears twice keeps its later value.
    values_[std::string(key)] = line.substr(eq + 1);
  }
  if (bad)
    Report("prefs: " + path_ + ": " + std::to_string(bad) + " line(s) not key=value (first: line " +
           std::to_string(firstBad) + "); kept as they are");
}

int Prefs::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  int v;
  return it != values_.end() && ParseInt(it->second, v) ? v : def;
}

float Prefs::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  float v;
  return it != values_.end() && engine::ParseFloat(it->second, v) ? v : def;
}

void Prefs::Set(std::string_view key, std::string value) {
  if (!ValidKey(key)) return;
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Setting the same value again does not make a write due, so callers may store unchanged
    // settings freely.
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  dirty_ = true;
  // A new change earns another attempt after a failed write.
  failedSinceChange_ = false;
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, std::to_string(value)); }

void Prefs::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) return;
  Set(key, engine::NumberText(value));
}

bool Prefs::Save() {
  if (!dirty_ || path_.empty()) return true;
  if (!writable_) {
    // Makes saveDue() false until the next change.
    failedSinceChange_ = true;
    return false;
  }
  std::string data;
  for (auto& [k, v] : values_) data += k + "=" + v + "\n";
  for (auto& line : foreign_) data += line + "\n";
  std::string why;
  int err = 0;
  if (!engine::WriteFileWhole(path_, data, why, &err)) {
    if (!reportedFailure_)
      Report("prefs: cannot write " + path_ + " (" + std::strerror(err) +
             "); preferences kept for this session only");
    reportedFailure_ = true;
    failedSinceChange_ = true;
    return false;
  }
  // A failed write returns before this, so the changes stay dirty and a later Save tries them
  // again.
  dirty_ = false;
  reportedFailure_ = false;
  if (onSaved_) onSaved_();
  return true;
}

}  // namespace session
