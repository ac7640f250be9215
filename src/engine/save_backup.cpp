/*
 * Turns the values of a settings store into backup text and reads such text back, refusing all of
 * it at the first fault. Writing loads the values into a temporary store, looks at them through
 * the key rules and emits a version line, one line a value and a count. Reading hands the bytes to
 * a Reader, which walks the lines once, gathers values in a map and gives them to the caller only
 * when the count agrees. The reader spells out the words of the format again, so a change to the
 * writer has to be matched there.
 */
#include "engine/save_backup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <map>
#include <sstream>

#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/std_compat.h"
#include "engine/text_safety.h"

namespace engine {

namespace {

constexpr std::string_view kMagic = "dragbike save";

std::string RangeText(const KeyRule& r) {
  std::ostringstream o;
  o.imbue(std::locale::classic());
  o << r.lo << " .. " << r.hi;
  return o.str();
}

const char* KindName(StoredValue::Kind k) { return k == StoredValue::Kind::Int ? "int" : "float"; }

// "-"? digits, at most twelve of them.
bool WholeNumber(std::string_view t, std::int64_t& out) {
  long long v = 0;
  // The length test also refuses long runs of leading zeros: 0000000000001 has thirteen digits and
  // fails though its value is 1.
  if (t.size() - (t.starts_with('-') ? 1 : 0) > 12 ||
      !ParseWhole(t, -999'999'999'999, 999'999'999'999, v))
    return false;
  out = v;
  return true;
}

// The version and the count are the file's frame, not a person's values:
// only as the writer spells them ("1", "44"; not "01", "044").
bool FrameNumber(std::string_view t, std::int64_t& out) {
  // A lone 0 passes, which an empty store needs: its backup closes with "end 0".
  return !t.empty() && (t[0] != '0' || t.size() == 1) && !t.starts_with('-') &&
         WholeNumber(t, out);
}

bool NotANumberWord(std::string_view t) {
  std::string w;
  // One sign is dropped and the rest lowered, so -Infinity is compared as infinity. The cast is
  // needed because tolower is undefined for negative characters.
  for (char c : t.substr(t.starts_with('-') || t.starts_with('+') ? 1 : 0))
    w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return w == "nan" || w == "inf" || w == "infinity" || w.starts_with("nan(");
}

// Splits at runs of spaces and tabs, so a blank line gives no fields. The views point into the
// line, so the file's bytes must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  // Appended piece by piece: GCC 12's -O3 -Wrestrict misreads "'" + s.
  std::string out(1, '\'');
  AppendPrintable(out, text.substr(0, kShown));
  if (text.size() > kShown) out += "...";
  out += '\'';
  return out;
}

// Good for one Run: values_ is not emptied, so a second run would take the first one's keys for
// duplicates.
class Reader {
 public:
  Reader(std::span<const KeyRule> rules, std::string& error) : error_(error) {
    // The map points into the caller's rules, which must outlive the reader. If two rules share a
    // name the first is kept, the same one find_if picks when writing.
    for (const KeyRule& r : rules) rules_.emplace(r.name, &r);
  }

  bool Run(std::string_view bytes, std::vector<StoredValue>& out) {
    // Some editors start a UTF-8 file with a byte order mark.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (bytes.empty()) return Fail(1, "the file is empty, not a dragbike save");
    std::size_t pos = 0;
    int endLine = 0;
    std::int64_t endCount = 0;
    int line = 0;
    bool lastEnded = true;  // the previous line had its newline
    while (pos < bytes.size()) {
      ++line;
      // Lines end in LF, CR LF (as some editors save) or a lone CR (as old ones did).
      const std::size_t nl = bytes.find_first_of("\r\n", pos);
      lastEnded = nl != std::string_view::npos;
      std::string_view text = bytes.substr(pos, lastEnded ? nl - pos : std::string_view::npos);
      // CR LF is stepped over as one ending; taken as two it would throw the line numbers off. For
      // 'a', CR, LF, 'b', nl is 1 and pos becomes 3.
      pos = !lastEnded ? bytes.size()
            : bytes.substr(nl, 2) == "\r\n" ? nl + 2
                                            : nl + 1;
      if (pos > kMaxSaveBackupBytes)
        return Fail(line, "the file goes on past " + std::to_string(kMaxSaveBackupBytes / 1024) +
                              " KiB, far more than a backup holds");
      // Unsigned, so that a byte such as 0xe9 is printed as 0xe9 and not as a sign-extended int.
      for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c >= 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "0x%02x", c);
          return Fail(line, std::string("holds the byte ") + hex +
                                ", which is not plain text (is this a backup?)");
        }
      }
      if (text.size() > kMaxSaveBackupLine)
        return Fail(line, "longer than " + std::to_string(kMaxSaveBackupLine) +
                              " characters, which no line of a backup is");
      if (line == 1) {
        if (!Version(text)) return false;
        continue;
      }
      const std::vector<std::string_view> f = Fields(text);
      // Comes before the end line test, so blank and comment lines may follow the end line. A #
      // further along a value line is no comment: it makes the line fail.
      if (f.empty() || f[0].starts_with('#')) continue;
      if (endLine) return Fail(line, "text after the end line");
      if (f[0] == "end") {
        if (f.size() != 2 || !FrameNumber(f[1], endCount))
          return Fail(line, "expected 'end COUNT', found " + Quoted(text));
        endLine = line;
        continue;
      }
      // Only the end line may go without its newline: any other may be cut short.
      if (!lastEnded) break;
      if (!Value(line, text, f)) return false;
    }
    // The break above lands here too: a last line 'int KEY 12' without its newline may once have
    // said 120, so it is reported as cut off and not believed.
    if (!endLine)
      return Fail(lastEnded ? line + 1 : line,
                  "the file stops before its end line (cut off?)");
    // A repeated key is refused, so the map's size is the number of value lines. This finds whole
    // lines that went missing, which no check of a single line can.
    if (endCount != static_cast<std::int64_t>(values_.size()))
      return Fail(endLine, "the end line counts " + std::to_string(endCount) +
                               " values but the file holds " + std::to_string(values_.size()) +
                               " (lines lost?)");
    out.clear();
    for (auto& [key, v] : values_) out.push_back(v.value);
    return true;
  }

 private:
  struct Seen {
    StoredValue value;
    int line;
  };

  bool Fail(int line, const std::string& what) {
    error_ = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  // The first two words tell a foreign file from a save, and only then is the number looked at:
  // 'dragbike save 2' is reported as another version, 'dragbike save 01' as a misspelled line.
  bool Version(std::string_view text) {
    const std::vector<std::string_view> f = Fields(text);
    const std::string expected = std::string(kMagic) + " " + std::to_string(kSaveBackupVersion);
    if (f.size() < 2 || f[0] != "dragbike" || f[1] != "save")
      return Fail(1, "not a dragbike save: it starts with " + Quoted(text) + ", not '" +
                         expected + "'");
    std::int64_t v = 0;
    if (f.size() != 3 || !FrameNumber(f[2], v))
      return Fail(1, "expected '" + expected + "', found " + Quoted(text));
    if (v != kSaveBackupVersion)
      return Fail(1, "save format version " + std::to_string(v) + "; this game reads version " +
                         std::to_string(kSaveBackupVersion));
    return true;
  }

  // Settles shape, key, kind and repetition before the value, because the key's rule decides the
  // kind and range the value is held to.
  bool Value(int line, std::string_view text, const std::vector<std::string_view>& f) {
    if (f.size() != 3 || (f[0] != "int" && f[0] != "float"))
      return Fail(line, "expected 'int KEY VALUE', 'float KEY VALUE' or 'end COUNT', found " +
                            Quoted(text));
    const std::string key(f[1]);
    const auto rule = rules_.find(key);
    if (rule == rules_.end()) return Fail(line, Quoted(key) + " is not one of the game's keys");
    const KeyRule& r = *rule->second;
    const StoredValue::Kind kind =
        f[0] == "int" ? StoredValue::Kind::Int : StoredValue::Kind::Float;
    if (kind != r.kind)
      return Fail(line, key + " holds " + (r.kind == StoredValue::Kind::Int ? "an " : "a ") +
                            KindName(r.kind) + ", not " +
                            (kind == StoredValue::Kind::Int ? "an " : "a ") + KindName(kind));
    // Without this test the emplace below would quietly keep the first value and the end count
    // would not match.
    if (const auto seen = values_.find(key); seen != values_.end())
      return Fail(line, key + " is given twice (first on line " +
                            std::to_string(seen->second.line) + ")");
    StoredValue v;
    v.key = key;
    v.kind = kind;
    const std::string_view t = f[2];
    if (kind == StoredValue::Kind::Int) {
      std::int64_t n = 0;
      if (!WholeNumber(t, n)) return Fail(line, key + ": " + Quoted(t) + " is not a whole number");
      // Doubles hold twelve digits exactly. WholeNumber lets 3000000000 through, so the cast below
      // keeps the value only if the rule's bounds lie within 32 bits.
      if (static_cast<double>(n) < r.lo || static_cast<double>(n) > r.hi)
        return Fail(line, key + " " + std::string(t) + " is outside its range " + RangeText(r));
      v.i = static_cast<std::int32_t>(n);
    } else {
      if (NotANumberWord(t)) return Fail(line, key + ": " + Quoted(t) + " is not a number");
      if (!IsPlainDecimal(t))
        return Fail(line, key + ": " + Quoted(t) + " is not a plain decimal number");
      float x = 0;
      if (!ParseFloat(t, x)) {
        // Refused at either end: a double still holds the small ones.
        double near = 0;
        if (ParseReal(t, -1, 1, near))
          return Fail(line,
                      key + " " + std::string(t) + " is too small for a float: it would read as 0");
        return Fail(line, key + " " + std::string(t) + " is outside its range " + RangeText(r));
      }
      const double d = static_cast<double>(x);
      // Negated so that a NaN, which fails both comparisons, would be refused too. The test is on
      // the rounded float, the value handed back.
      if (!(d >= r.lo && d <= r.hi))
        return Fail(line, key + " " + std::string(t) + " is outside its range " + RangeText(r));
      v.f = x;
    }
    values_.emplace(key, Seen{std::move(v), line});
    return true;
  }

  std::string& error_;
  std::map<std::string, const KeyRule*, std::less<>> rules_;
  std::map<std::string, Seen, std::less<>> values_;  // sorted by key, as a store lists them
};

}  // namespace

// With a range of 0 to 10 and a stored int of 15, the line says 10, the key goes into adjusted and
// the end line still counts it.
SaveBackup WriteSaveBackup(const std::vector<StoredValue>& values,
                           std::span<const KeyRule> rules) {
  MemorySettingsStore held;
  for (const StoredValue& v : values) held.Load(v);
  NullLog quiet;
  const RangedSettingsStore game(held, rules, quiet);
  SaveBackup out;
  out.text = std::string(kMagic) + " " + std::to_string(kSaveBackupVersion) + "\n";
  out.text += "# One value a line: int|float KEY VALUE. The end line counts them.\n";
  for (const StoredValue& v : held.Entries()) {
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [&](const KeyRule& r) { return v.key == r.name; });
    // An unknown key must not be written: the reader would refuse the whole file over it.
    if (rule == rules.end()) {
      out.leftOut.push_back(v.key);
      continue;
    }
    // The other kind and NaN read as never written: a backup without them reads the same.
    if (v.kind != rule->kind || (v.kind == StoredValue::Kind::Float && std::isnan(v.f))) {
      // The key is reported but no line is written, so the count stays as it was.
      out.adjusted.push_back(v.key);
      continue;
    }
    std::string value;
    if (v.kind == StoredValue::Kind::Int) {
      const std::int32_t legal = game.GetInt(v.key);
      if (legal != v.i) out.adjusted.push_back(v.key);
      value = std::to_string(legal);
    } else {
      const float legal = game.GetFloat(v.key);
      // Compared by bits because == takes 0.0 and -0.0 as equal, and a change of sign alone is
      // reported too.
      if (BitCast<std::uint32_t>(legal) != BitCast<std::uint32_t>(v.f))
        out.adjusted.push_back(v.key);
      value = NumberText(legal);
    }
    out.text += std::string(KindName(v.kind)) + " " + v.key + " " + value + "\n";
    ++out.values;
  }
  out.text += "end " + std::to_string(out.values) + "\n";
  return out;
}

bool ReadSaveBackup(std::string_view bytes, std::span<const KeyRule> rules,
                    std::vector<StoredValue>& out, std::string& error) {
  error.clear();
  Reader reader(rules, error);
  return reader.Run(bytes, out);
}

bool ReadSaveBackupFile(const std::string& path, std::string& bytes, std::string& error,
                        bool* missing) {
  ReadFailure failure;
  bool read = ReadPlainFile(path, {kMaxSaveBackupBytes, "a backup"}, bytes, failure);
  // Past the bound, the start of it: the reader names the line it goes past at.
  if (!read && failure.why == ReadFailure::Why::TooLarge)
    read = ReadFileStart(path, kMaxSaveBackupBytes + 1, bytes, failure);
  if (missing) *missing = failure.why == ReadFailure::Why::Missing;
  if (!read) error = failure.reason;
  return read;
}

}  // namespace engine
