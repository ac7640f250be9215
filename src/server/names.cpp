/*
 * Turns a typed name into the form to store plus a key that look-alike names share, or into an
 * error naming the broken rule. CheckName tests in a fixed order: UTF-8, then NFKC and trimming,
 * length, each character's category and glyph, the spoof checker, and last the word list; the
 * first failure ends it. The fonts' code points and the ICU checker are function-local statics,
 * built on first use and only read afterwards, so the first name to get that far also pays for
 * parsing two font files.
 */
#include "server/names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "render/font_metrics.h"

namespace server {
namespace {

// Kept small on purpose: impersonation and the commonest insults, matched
// inside the case-folded name with everything but letters taken out.
const char* const kWords[] = {"admin", "moderator", "official", "fuck", "shit", "cunt",
                              "bitch", "nazi", "hitler", "whore", "wank", "bastard"};

// The code points a TrueType font maps (its cmap: formats 4 and 12).
std::set<char32_t> FontCodePoints(const std::string& path) {
  // A file that cannot be opened reads as no bytes; u16 then answers 0, no table is found and the
  // set comes back empty.
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), {});
  std::set<char32_t> out;
  // Big-endian, as the font format is. A read past the end gives 0, so the offsets taken from the
  // file need no checks of their own.
  auto u16 = [&](std::size_t o) -> std::uint32_t {
    return o + 2 <= f.size() ? (std::uint32_t{f[o]} << 8) | f[o + 1] : 0;
  };
  auto u32 = [&](std::size_t o) -> std::uint32_t { return (u16(o) << 16) | u16(o + 2); };
  const std::uint32_t tables = u16(4);
  std::size_t cmap = 0;
  for (std::uint32_t i = 0; i < tables; ++i) {
    // The table directory starts at byte 12 with 16 bytes a record: tag, checksum, offset, length.
    // Hence the offset at rec + 8.
    const std::size_t rec = 12 + 16 * i;
    if (u32(rec) == 0x636d6170) cmap = u32(rec + 8);  // 'cmap'
  }
  if (!cmap) return out;
  for (std::uint32_t i = 0, n = u16(cmap + 2); i < n; ++i) {
    // Subtable records are 8 bytes after a 4-byte header, with the offset in their second half,
    // counted from the start of cmap. Formats 4 and 12 are merged whatever platform they are for.
    const std::size_t sub = cmap + u32(cmap + 4 + 8 * i + 4);
    const std::uint32_t format = u16(sub);
    if (format == 4) {
      const std::uint32_t segs = u16(sub + 6) / 2;
      // Four parallel arrays of 16-bit values, with 2 bytes of padding after the first. With 2
      // segments, ends is at sub + 14, starts at sub + 20, deltas at sub + 24 and offsets at sub +
      // 28.
      const std::size_t ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                        offsets = deltas + 2 * segs;
      for (std::uint32_t s = 0; s < segs; ++s) {
        const std::uint32_t end = u16(ends + 2 * s), start = u16(starts + 2 * s);
        const std::uint32_t delta = u16(deltas + 2 * s), ro = u16(offsets + 2 * s);
        for (std::uint32_t c = start; c <= end && c != 0xffff; ++c) {
          std::uint32_t glyph;
          if (ro == 0) {
            // Deltas wrap at 16 bits: 0x20 with delta 0xffe3 is 0x10003, so glyph 3.
            glyph = (c + delta) & 0xffff;
          } else {
            // A range offset counts bytes from its own place in the offsets array, not from the
            // start of the subtable.
            const std::size_t at = offsets + 2 * s + ro + 2 * (c - start);
            glyph = u16(at);
            // Glyph 0 means "missing", so the delta must not be added to it, or a gap would pass
            // for a drawable character.
            if (glyph) glyph = (glyph + delta) & 0xffff;
          }
          if (glyph) out.insert(c);
        }
      }
    } else if (format == 12) {
      for (std::uint32_t g = 0, n12 = u32(sub + 12); g < n12; ++g) {
        const std::size_t grp = sub + 16 + 12 * g;
        for (std::uint32_t c = u32(grp); c <= u32(grp + 4) && c < 0x110000; ++c) out.insert(c);
      }
    }
  }
  return out;
}

// What both of the game's faces draw; printable ASCII when neither is found.
const std::set<char32_t>& Drawable() {
  static const std::set<char32_t> set = [] {
    std::set<char32_t> regular = FontCodePoints(render::FontMetrics::FindFont(false));
    std::set<char32_t> bold = FontCodePoints(render::FontMetrics::FindFont(true));
    std::set<char32_t> both;
    // set_intersection needs both ranges sorted, which std::set's own order gives.
    std::set_intersection(regular.begin(), regular.end(), bold.begin(), bold.end(),
                          std::inserter(both, both.end()));
    // Also empty when just one face could be read, since nothing is common with an empty set.
    if (both.empty())
      for (char32_t c = 0x20; c < 0x7f; ++c) both.insert(c);
    return both;
  }();
  return set;
}

struct Checker {
  USpoofChecker* sc = nullptr;
  Checker() {
    UErrorCode st = U_ZERO_ERROR;
    sc = uspoof_open(&st);
    uspoof_setChecks(sc, USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &st);
    uspoof_setRestrictionLevel(sc, USPOOF_SINGLE_SCRIPT_RESTRICTIVE);
  }
  ~Checker() { uspoof_close(sc); }
};
const Checker& Spoof() {
  static const Checker c;
  return c;
}

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::string SkeletonOf(const icu::UnicodeString& name) {
  icu::UnicodeString folded(name);
  folded.foldCase();
  UErrorCode st = U_ZERO_ERROR;
  icu::UnicodeString skel;
  uspoof_getSkeletonUnicodeString(Spoof().sc, 0, folded, skel, &st);
  skel.foldCase();
  return U_SUCCESS(st) ? Utf8(skel) : Utf8(folded);
}

NameCheck Fail(std::string why) {
  NameCheck c;
  c.error = std::move(why);
  return c;
}

}  // namespace

NameCheck CheckName(const std::string& utf8) {
  // Valid UTF-8 only: a bad byte would come back as U+FFFD.
  {
    UErrorCode st = U_ZERO_ERROR;
    int32_t len = 0;
    // A dry run with no buffer: for good text the "error" is U_BUFFER_OVERFLOW_ERROR, so that one
    // passes. An empty name passes too and is caught by the length test.
    u_strFromUTF8(nullptr, 0, &len, utf8.data(), static_cast<int32_t>(utf8.size()), &st);
    if (st != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(st)) return Fail("a name is UTF-8 text");
    if (utf8.size() > 256) return Fail("a name is 3 to 16 characters");
  }
  // U+FFFD typed as such is valid UTF-8, so the dry run lets it through and it is refused here.
  if (icu::UnicodeString::fromUTF8(utf8).indexOf(static_cast<UChar32>(0xFFFD)) >= 0)
    return Fail("a name is UTF-8 text");
  UErrorCode st = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(st);
  // Normalised before anything is counted, since NFKC changes lengths: the "fi" ligature followed
  // by "n" is 2 code points and becomes "fin", 3. It also turns a no-break space into a plain one,
  // which trim can then remove.
  icu::UnicodeString name = nfkc->normalize(icu::UnicodeString::fromUTF8(utf8), st);
  if (U_FAILURE(st)) return Fail("a name is UTF-8 text");
  name.trim();
  // Code points, not UTF-16 units: a character outside the basic plane counts once.
  const int32_t count = name.countChar32();
  if (count < 3 || count > 16) return Fail("a name is 3 to 16 characters");
  const auto& drawable = Drawable();
  for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    const UChar32 c = name.char32At(i);
    const int8_t type = u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR ||
        type == U_PARAGRAPH_SEPARATOR || type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR ||
        type == U_SURROGATE || (u_isUWhiteSpace(c) && c != ' ') || u_getIntPropertyValue(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
      return Fail("a name has no invisible or control characters");
    if (!drawable.count(static_cast<char32_t>(c)))
      return Fail("a name has only characters the game's font can draw");
  }
  if (name.indexOf(u"  ") >= 0) return Fail("a name has no double spaces");
  // ICU calls do nothing when handed a failed status; st is still good here because a failure
  // returned above.
  int32_t checks = uspoof_check2UnicodeString(Spoof().sc, name, nullptr, &st);
  if (U_FAILURE(st)) return Fail("a name the spoof checker cannot read");
  if (checks & USPOOF_INVISIBLE) return Fail("a name has no invisible or control characters");
  if (checks & (USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS))
    return Fail("a name is written in one script");
  // The word list, on the folded letters alone (so "A d m i n" is caught too).
  icu::UnicodeString letters, folded(name);
  folded.foldCase();
  for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1))
    if (u_isalpha(folded.char32At(i))) letters.append(folded.char32At(i));
  // The words are lower-case ASCII, so a byte search in the folded UTF-8 is enough. It matches
  // inside longer words as well: "Swanky" is refused for its middle.
  const std::string plain = Utf8(letters);
  for (const char* w : kWords)
    if (plain.find(w) != std::string::npos) return Fail("a name with a word the boards do not show");
  NameCheck ok;
  ok.ok = true;
  ok.name = Utf8(name);
  ok.skeleton = SkeletonOf(name);
  return ok;
}

// Neither normalises nor trims, so it gives the same key as CheckName only for a name already in
// its stored form.
std::string Skeleton(const std::string& utf8) {
  return SkeletonOf(icu::UnicodeString::fromUTF8(utf8));
}

}  // namespace server
