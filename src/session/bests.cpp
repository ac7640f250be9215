/*
 * Keeps the best runs in a map and mirrors them to one text file, with each recording in a file of
 * its own. Load fills the map at construction and sets lines it cannot use aside in foreign_; Save
 * rewrites the whole file from both. A new best comes in two calls: Record stores time and slip,
 * then AttachReplay adds the recording to that entry. The order on disk matters: a new recording
 * is written before the list names it, and an old one is deleted only once the list has been saved
 * without it.
 */
#include "session/bests.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/file_read.h"
#include "engine/file_write.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/replay.h"
#include "engine/settings_store.h"
#include "session/prefs.h"

namespace session {
namespace fs = std::filesystem;

namespace {

// Load compares the first line with this exactly; a file that starts otherwise is not written to
// for the session.
constexpr const char* kHeader = "dragbike bests 1";
constexpr std::size_t kMaxFileBytes = 1 << 20;  // a line per bike and distance
constexpr int kMaxClass = 3, kMaxBike = 999;
// Beyond these no run goes, and a figure past them would not fit its label
// (a hand-edited 1e300 printed as 301 digits over the slip).
constexpr double kMaxSeconds = 1e4, kMaxTrapKmh = 1e4;

// The slip's figures in file order, after the time and the recording.
using Figure = std::optional<double> SlipCard::*;
// Line and ParseLine both walk this table, so its order is the file format: swapping two entries
// would read old files' figures into the wrong fields.
constexpr Figure kFigures[] = {&SlipCard::reaction_s,      &SlipCard::t60ft_s,
                               &SlipCard::t330ft_s,        &SlipCard::eighth_et_s,
                               &SlipCard::eighth_trap_kmh, &SlipCard::t1000ft_s,
                               &SlipCard::quarter_et_s,    &SlipCard::quarter_trap_kmh};
constexpr std::size_t kFigureCount = sizeof kFigures / sizeof kFigures[0];
// The word "best", class, bike, near or far, time and recording make 6; with 8 figures and the
// flag a line has 15 fields.
constexpr std::size_t kFields = 6 + kFigureCount + 1;  // ... and the false-start flag

std::string Number(double v) { return engine::NumberText(v); }

bool ParseNumber(std::string_view s, double& out) {
  return engine::ParseReal(s, -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::max(), out);
}

bool ParseWhole(std::string_view s, int lo, int hi, int& out) {
  long long v = 0;
  // The sign is refused here so that "-0" cannot pass as 0.
  if (s.starts_with('-') || !engine::ParseWhole(s, lo, hi, v)) return false;
  out = static_cast<int>(v);
  return true;
}

// Only names we make: no folders, nothing outside the bests folder.
bool OurReplayName(std::string_view n) {
  // The name is later joined to the folder to open or delete a file, so a hand-edited one must
  // keep to this form.
  if (n.size() > 64 || !n.starts_with("best-") || !n.ends_with(".replay")) return false;
  for (char c : n)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '.')) return false;
  return n.find("..") == std::string_view::npos;
}

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    // Each space ends a field, so two in a row give an empty field between them, which counts like
    // any other.
    const std::size_t sp = line.find(' ');
    out.push_back(line.substr(0, sp));
    if (sp == std::string_view::npos) break;
    line.remove_prefix(sp + 1);
  }
  return out;
}

// A reaction is negative on a red light; every other time and speed is not.
bool FigureInRange(Figure f, double v) {
  const bool trap = f == &SlipCard::eighth_trap_kmh || f == &SlipCard::quarter_trap_kmh;
  const double top = trap ? kMaxTrapKmh : kMaxSeconds;
  // A reaction of -0.05 passes, a 60 ft time of 0 does not; NaN fails these comparisons and is
  // refused.
  return f == &SlipCard::reaction_s ? std::fabs(v) <= top : v > 0 && v <= top;
}

// On a false return key and best may be half filled; Load makes new ones for each line.
bool ParseLine(std::string_view line, BestKey& key, Best& best) {
  const auto f = Split(line);
  if (f.size() != kFields || f[0] != "best") return false;
  if (!ParseWhole(f[1], 0, kMaxClass, key.bikeClass) || !ParseWhole(f[2], 0, kMaxBike, key.bike))
    return false;
  if (f[3] != "near" && f[3] != "far") return false;
  key.far = f[3] == "far";
  if (!ParseNumber(f[4], best.et) || !(best.et > 0 && best.et <= kMaxSeconds)) return false;
  if (f[5] == "-")
    best.replay.clear();
  else if (OurReplayName(f[5]))
    best.replay = std::string(f[5]);
  else
    return false;
  for (std::size_t i = 0; i < kFigureCount; ++i) {
    double v = 0;
    if (f[6 + i] == "-")
      (best.slip.*kFigures[i]).reset();
    else if (ParseNumber(f[6 + i], v) && FigureInRange(kFigures[i], v))
      best.slip.*kFigures[i] = v;
    else
      return false;
  }
  const std::string_view flag = f[kFields - 1];
  if (flag != "0" && flag != "1") return false;
  best.slip.falseStart = flag == "1";
  return true;
}

std::string Line(const BestKey& key, const Best& best) {
  std::string s = "best ";
  s.append(std::to_string(key.bikeClass)).append(" ").append(std::to_string(key.bike));
  s.append(key.far ? " far " : " near ").append(Number(best.et)).append(" ");
  s.append(best.replay.empty() ? std::string("-") : best.replay);
  for (Figure f : kFigures) s.append(" ").append((best.slip.*f) ? Number(*(best.slip.*f)) : "-");
  s.append(best.slip.falseStart ? " 1" : " 0");
  return s;
}

// "best-<class>-<bike>-<near|far>-<n>.replay", n one past the name it replaces.
std::string NextReplayName(const BestKey& key, const std::string& current) {
  const std::string stem = "best-" + std::to_string(key.bikeClass) + "-" +
                           std::to_string(key.bike) + (key.far ? "-far-" : "-near-");
  long long n = 0;
  if (current.starts_with(stem) && current.ends_with(".replay")) {
    // 7 is the length of ".replay": "best-2-14-far-3.replay" has 22 characters and its stem 14,
    // which leaves "3", so the next name ends in 4. With no current name, or digits that cannot be
    // read, the number is 1.
    const std::string digits = current.substr(stem.size(), current.size() - stem.size() - 7);
    if (!engine::ParseWhole(digits, 0, 1000000000, n)) n = 0;
  }
  return stem + std::to_string(n + 1) + ".replay";
}

}  // namespace

Bests::Bests(std::string folder, engine::Log* log) : folder_(std::move(folder)), log_(log) {
  if (!folder_.empty()) Load();
}

std::string Bests::FolderBeside(const std::string& storePath) {
  if (storePath.empty()) return {};
  // A bare file name has no parent, so "prefs.txt" gives a "bests" folder under ".".
  fs::path dir = fs::path(storePath).parent_path();
  return ((dir.empty() ? fs::path(".") : dir) / "bests").string();
}

std::string Bests::PathOf(const std::string& name) const {
  return (fs::path(folder_) / name).string();
}

void Bests::Report(const std::string& line) {
  if (log_) log_->Line(line);
}

void Bests::Load() {
  const std::string path = PathOf(kFileName);
  std::string data;
  engine::ReadFailure failure;
  const bool read = engine::ReadPlainFile(path, {kMaxFileBytes, "a bests file"}, data, failure);
  // None yet, or made and never filled.
  if (failure.why == engine::ReadFailure::Why::Missing || (read && data.empty())) return;
  std::string_view rest(data);
  const std::size_t headerEnd = rest.find('\n');
  std::string_view header = rest.substr(0, headerEnd);
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  const std::string wrong = !read                ? failure.message
                            : header != kHeader ? path + " is not a bests file of this version"
                                                : "";
  if (!wrong.empty()) {
    Report("bests: " + wrong +
           "; new bests are kept for this session only and the file is left alone");
    // From here Save returns false before touching the disk, so a file that could not be read in
    // full is not replaced by a shorter one.
    writable_ = false;
    return;
  }
  rest.remove_prefix(headerEnd == std::string_view::npos ? rest.size() : headerEnd + 1);
  int bad = 0, firstBad = 0, lineNo = 1;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view raw = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ++lineNo;
    // Read without its line-end CRs; a line that cannot be read is kept with them, as it was.
    std::string_view line = raw;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    BestKey key;
    Best best;
    // A second line for the same bike and distance is kept as foreign: the first one wins.
    if (line.find('\0') == std::string_view::npos && ParseLine(line, key, best) &&
        !bests_.count(key)) {
      bests_.emplace(key, std::move(best));
      continue;
    }
    if (!bad++) firstBad = lineNo;
    foreign_.emplace_back(raw);
  }
  if (bad)
    Report("bests: " + path + ": " + std::to_string(bad) +
           " line(s) could not be read (first: line " + std::to_string(firstBad) +
           "); kept in the file as they are");
}

// Map entries stay in place, so the pointer outlives later additions, but Record changes what it
// points to.
const Best* Bests::Find(const BestKey& key) const {
  auto it = bests_.find(key);
  return it == bests_.end() ? nullptr : &it->second;
}

bool Bests::Save() {
  // Memory only counts as saved, without calling onSaved_.
  if (folder_.empty()) return true;
  if (!writable_) return false;
  std::string data = std::string(kHeader) + "\n";
  for (const auto& [key, best] : bests_) data += Line(key, best) + "\n";
  // Foreign lines go last, so a duplicate set aside by Load loses to the map's entry again at the
  // next start.
  for (const auto& line : foreign_) data += line + "\n";
  engine::MakeOwnerOnlyFolders(folder_);  // its recordings hold the store's values
  const std::string path = PathOf(kFileName);
  std::string why;
  int err = 0;
  if (!engine::WriteFileWhole(path, data, why, &err)) {
    if (!reportedWriteFailure_)
      Report("bests: cannot write " + path + " (" + std::strerror(err) +
             "); new bests are kept for this session only");
    reportedWriteFailure_ = true;
    return false;
  }
  // A write that works arms the report again for a later failure; AttachReplay shares the flag.
  reportedWriteFailure_ = false;
  if (onSaved_) onSaved_();
  return true;
}

bool Bests::Record(const BestKey& key, const SlipCard& slip, double et) {
  // Creates the entry for a new key, and overwrites an old one without comparing times.
  Best& best = bests_[key];
  best.et = et;
  best.slip = slip;
  // The old run's recording is not this run's: it goes once the new one is in.
  const std::string old = best.replay;
  best.replay.clear();
  const bool saved = Save();
  std::error_code ec;
  // After a failed save the file still names the old recording, so it stays.
  if (saved && !old.empty()) fs::remove(PathOf(old), ec);
  return saved;
}

bool Bests::AttachReplay(const BestKey& key, const engine::Replay& replay) {
  auto it = bests_.find(key);
  // Record must have made the entry first.
  if (it == bests_.end() || folder_.empty() || !writable_) return false;
  engine::MakeOwnerOnlyFolders(folder_);
  // A new number keeps the old recording intact while the new one is written.
  const std::string name = NextReplayName(key, it->second.replay);
  std::string error;
  if (!engine::SaveReplay(PathOf(name), replay, error)) {
    if (!reportedWriteFailure_) Report("bests: the best run is not recorded: " + error);
    reportedWriteFailure_ = true;
    return false;
  }
  const std::string old = it->second.replay;
  it->second.replay = name;
  std::error_code ec;
  if (!Save()) {
    // The file on disk still names the old recording: keep it, drop the new.
    it->second.replay = old;
    fs::remove(PathOf(name), ec);
    return false;
  }
  // The list now names the new file; a failure to delete the old one is ignored through ec.
  if (!old.empty() && old != name) fs::remove(PathOf(old), ec);
  return true;
}

bool Bests::LoadReplay(const BestKey& key, engine::Replay& out, std::string& error) const {
  const Best* best = Find(key);
  if (!best || best->replay.empty()) {
    error = "no recording kept";
    return false;
  }
  return engine::LoadReplay(PathOf(best->replay), out, error);
}

void Bests::DropReplay(const BestKey& key, const std::string& why) {
  auto it = bests_.find(key);
  // A repeated call ends here, so one dropped recording is reported once.
  if (it == bests_.end() || it->second.replay.empty()) return;
  Report("bests: the ghost of class " + std::to_string(key.bikeClass) + " bike " +
         std::to_string(key.bike) + (key.far ? " (far)" : " (near)") + " is dropped: " + why +
         "; the best time stays");
  const std::string old = it->second.replay;
  it->second.replay.clear();
  std::error_code ec;
  // If the save fails, the recording stays on disk but is forgotten for this session.
  if (Save()) fs::remove(PathOf(old), ec);
}

}  // namespace session
