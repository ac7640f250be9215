/*
 * Feeds raw bytes to the readers of scripts, settings files, recordings and save backups and
 * checks what comes out. Each target returns an empty string when its checks hold, or a sentence
 * naming the broken rule. Refusing bad input is a valid outcome, so the checks there cover how it
 * is refused, such as the reason given. Accepted input is held to its ranges and order, and
 * recordings and backups are also written out and read again to show that nothing changes. The
 * settings target alone goes through a file on disk.
 */
#include "fuzz_targets.h"

#include "fuzz_support.h"

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/input_script.h"
#include "data/Keys.h"
#include "engine/log.h"
#include "engine/ranged_settings_store.h"
#include "engine/replay.h"
#include "engine/save_backup.h"
#include "engine/settings_store.h"
#include "engine/sqlite_settings_store.h"
#include "engine/text_safety.h"

namespace fuzz_targets {

namespace fs = std::filesystem;

std::string InputScript(std::string_view bytes) {
  const input_script::ParseResult r = input_script::Parse(bytes);
  if (!r.ok()) {
    if (!r.events.empty()) return "a refused script kept events";
    if (r.error.find('\n') != std::string::npos) return "the error spans lines";
    if (r.error.rfind("line " + std::to_string(r.errorLine) + ": ", 0) != 0)
      return "the error does not name its line: " + engine::Printable(r.error);
    return "";
  }
  double last = 0;
  for (const input_script::Event& e : r.events) {
    if (!std::isfinite(e.time) || e.time < 0 || e.time > 86400) return "an event time out of range";
    // Equal times pass; only a step backwards fails.
    if (e.time < last) return "events out of time order";
    last = e.time;
    // Written as a negated range so that NaN, which fails both comparisons, is reported too.
    if (e.verb == input_script::Verb::Set && !(e.value >= 0 && e.value <= 1))
      return "a slider value out of range";
    if (e.control.empty()) return "an event without a control";
    if (e.line < 1) return "an event without a line";
  }
  return "";
}


std::string StoreFile(std::string_view bytes) {
  const fs::path dir = fuzz_support::Folder() / "store";
  std::error_code ec;
  // Clears what the previous input left, so the result depends on these bytes alone.
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  const std::string file = (dir / "settings.db").string();
  {
    // The inner scope closes the stream, so all bytes are in the file before the store opens it.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  engine::CaptureLog log;
  {
    // This store is destroyed at the end of the block, before the same file is opened a second
    // time below.
    auto store = engine::OpenSqliteSettingsStore(file, log);
    engine::RangedSettingsStore ranged(*store, Keys::All(), log);
    for (const Keys::KeyInfo& k : Keys::All()) {
      const double v = k.kind == engine::StoredValue::Kind::Int ? ranged.GetInt(k.name)
                                                                : ranged.GetFloat(k.name);
      if (!(v >= k.lo && v <= k.hi)) return std::string("a key read outside its range: ") + k.name;
    }
    for (const engine::StoredValue& v : store->Entries()) {
      if (v.key.size() > 1024) return "a key longer than any the store keeps";
    }
    // Written through the range wrapper, then looked for in the reopened store, where it has to
    // read 7 again.
    ranged.SetInt(Keys::PlayerLevel, 7);
    ranged.Flush();
  }
  for (const std::string& line : log.lines) {
    if (engine::Printable(line) != line)
      return "a log line with raw bytes: " + engine::Printable(line);
  }
  engine::CaptureLog again;
  auto store = engine::OpenSqliteSettingsStore(file, again);
  const bool persistent = dynamic_cast<engine::SqliteSettingsStore&>(*store).Persistent();
  // Rows the game does not read may stay (and be named again); the file itself must be fine.
  for (const std::string& line : again.lines) {
    // Matches words of the log messages, so rewording those messages would silently switch this
    // check off.
    if (persistent && (line.find("unusable") != std::string::npos ||
                       line.find("cannot write") != std::string::npos))
      return "the store we wrote does not reopen cleanly: " + line;
  }
  if (persistent && store->GetInt(Keys::PlayerLevel) != 7) return "the value written back is lost";
  return "";
}

namespace {

// Doubles are compared by their bits: a NaN equals itself, while 0.0 and -0.0 differ, which ==
// would get the other way round.
bool Same(const engine::Replay& a, const engine::Replay& b) {
  auto bits = [](double d) {
    std::uint64_t u = 0;
    static_assert(sizeof u == sizeof d);
    __builtin_memcpy(&u, &d, sizeof u);
    return u;
  };
  if (a.seed != b.seed || bits(a.tick) != bits(b.tick) || a.scene != b.scene ||
      a.decimalSeparator != b.decimalSeparator || a.spaceHeld != b.spaceHeld ||
      a.ticks != b.ticks || a.events != b.events || a.store.size() != b.store.size())
    return false;
  // The sizes were found equal above, so one index serves both lists; the order of entries counts
  // as well.
  for (std::size_t i = 0; i < a.store.size(); ++i) {
    const auto& x = a.store[i];
    const auto& y = b.store[i];
    if (x.key != y.key || x.kind != y.kind || x.i != y.i ||
        __builtin_memcmp(&x.f, &y.f, sizeof x.f) != 0)
      return false;
  }
  return true;
}

}  // namespace

std::string ReplayFile(std::string_view bytes) {
  if (bytes.empty()) return "";
  // The first byte is only a selector: 0x01 gets a checksum line appended to the rest, 0x00 passes
  // the rest on unchanged.
  const std::string file = fuzz_support::RecordingBytes(bytes);
  engine::Replay r;
  std::string error;
  if (!engine::DecodeReplay(file, r, error)) {
    if (error.empty()) return "a refused file without a reason";
    return "";
  }
  std::string again;
  if (!engine::EncodeReplay(r, again, error)) return "";  // names it cannot write back
  engine::Replay back;
  if (!engine::DecodeReplay(again, back, error)) return "a written replay does not read: " + error;
  if (!Same(r, back)) return "a replay changed on its way through the file";
  return "";
}

std::string SaveBackupFile(std::string_view bytes) {
  // Starts with one blank entry as a marker: after a refusal it must still be there alone, which
  // shows the reader left the caller's list untouched.
  std::vector<engine::StoredValue> values(1);
  std::string error;
  if (!engine::ReadSaveBackup(bytes, Keys::All(), values, error)) {
    if (values.size() != 1 || !values[0].key.empty()) return "a refused file handed out values";
    if (error.rfind("line ", 0) != 0) return "the error names no line: " + engine::Printable(error);
    if (error.find('\n') != std::string::npos) return "the error spans lines";
    return "";
  }
  for (std::size_t n = 0; n < values.size(); ++n) {
    const engine::StoredValue& v = values[n];
    // Strictly ascending order rules out duplicates, since two equal keys fail the comparison.
    if (n > 0 && !(values[n - 1].key < v.key)) return "keys not sorted or given twice";
    const Keys::KeyInfo* rule = Keys::Find(v.key.c_str());
    if (!rule) return "a key that is not the game's: " + engine::Printable(v.key);
    if (rule->kind != v.kind) return "a value of the wrong kind: " + v.key;
    const double x = v.kind == engine::StoredValue::Kind::Int ? v.i : static_cast<double>(v.f);
    if (!(x >= rule->lo && x <= rule->hi)) return "a value out of range: " + v.key;
  }
  const engine::SaveBackup again = engine::WriteSaveBackup(values, Keys::All());
  std::vector<engine::StoredValue> back;
  if (!engine::ReadSaveBackup(again.text, Keys::All(), back, error))
    return "a read file does not read back once written: " + error;
  // The values already passed their ranges, so writing them must adjust none; equal sizes also
  // keep the indexing below in bounds.
  if (!again.adjusted.empty() || back.size() != values.size()) return "values lost on the way";
  for (std::size_t n = 0; n < values.size(); ++n) {
    if (back[n].key != values[n].key || back[n].i != values[n].i ||
        std::memcmp(&back[n].f, &values[n].f, sizeof(float)) != 0)
      return "a value changed on the way: " + values[n].key;
  }
  return "";
}

}  // namespace fuzz_targets
