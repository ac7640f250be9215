/*
 * Turns text into a single printable line or a quoted JSON string. Both appenders walk the input
 * from the front, ask Utf8SequenceLength how many bytes form a valid character there, and copy,
 * escape or replace that piece before moving on. They add to the end of `out` and leave what it
 * already holds. Each step consumes at least one byte, so malformed input cannot stall the loops.
 */
#include "engine/text_safety.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendByteEscape(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Joins the payload bits of an n-byte sequence without checking them. The caller must ensure that
// n bytes exist, since a short view would be read past its end.
std::uint32_t Decode(std::string_view s, int n) {
  const auto b = [&](int i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[static_cast<std::size_t>(i)]));
  };
  switch (n) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
    case 3:
      return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
  }
}

}  // namespace

int Utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto c0 = static_cast<unsigned char>(s[0]);
  int n = 0;
  if (c0 < 0x80) return 1;
  // Lead bytes 0xc0 and 0xc1 could only encode values below 0x80, and those from 0xf5 up only
  // values above U+10FFFF.
  if (c0 >= 0xc2 && c0 <= 0xdf)
    n = 2;
  else if (c0 >= 0xe0 && c0 <= 0xef)
    n = 3;
  else if (c0 >= 0xf0 && c0 <= 0xf4)
    n = 4;
  else
    return 0;
  if (s.size() < static_cast<std::size_t>(n)) return 0;
  for (int i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0xc0) != 0x80) return 0;
  }
  const std::uint32_t cp = Decode(s, n);
  // The lead byte alone cannot rule out overlong forms: e0 9f bf decodes to 0x7ff, which fits in
  // two bytes, so it is rejected.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff))) return 0;
  if (cp >= 0xd800 && cp <= 0xdfff) return 0;
  return n;
}

void AppendPrintable(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const int n = Utf8SequenceLength(text.substr(i));
    const std::uint32_t cp = n > 0 ? Decode(text.substr(i), n) : 0;
    if (n == 0 || cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0)) {
      // A C1 control is two bytes; escape both so nothing of it reaches a terminal.
      for (int k = 0; k < (n > 0 ? n : 1); ++k)
        AppendByteEscape(out, static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]));
      // An invalid lead consumes one byte only, so in e2 41 the 'A' is examined afresh and kept.
      i += static_cast<std::size_t>(n > 0 ? n : 1);
      continue;
    }
    out.append(text.substr(i, static_cast<std::size_t>(n)));
    i += static_cast<std::size_t>(n);
  }
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendPrintable(out, text);
  return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int n = Utf8SequenceLength(text.substr(i));
    if (n == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD
      ++i;
      continue;
    }
    if (n == 1) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\r':
          out += "\\r";
          break;
        default:
          if (c < 0x20 || c == 0x7f) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
          } else {
            out += static_cast<char>(c);
          }
      }
    } else {
      out.append(text.substr(i, static_cast<std::size_t>(n)));
    }
    i += static_cast<std::size_t>(n);
  }
  out += '"';
}

}  // namespace engine
