// Echoed and JSON text: what a terminal or a strict reader receives.
#include "engine/text_safety.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(TextSafety, PrintableShowsControlsAndBrokenBytesAndKeepsRealText) {
  struct Case {
    std::string in, out;
  };
  // A broken sequence is shown byte by byte, each as \x and two lowercase hex digits, while valid
  // UTF-8 beyond the control characters passes unchanged.
  const Case cases[] = {
      {"clutch", "clutch"},
      {"Tốc độ ✓ 🏍", "Tốc độ ✓ 🏍"},
      {"\x1b[2Jred", "\\x1b[2Jred"},
      {"ab\0cd"s, "ab\\x00cd"},
      {"two\nlines\r", "two\\x0alines\\x0d"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},                             // C1 control sequence introducer
      {"\xff\xfe", "\\xff\\xfe"},                    // never valid
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\xe2\x82", "\\xe2\\x82"},                    // cut short
      {"a\\b", "a\\b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Printable(c.in), c.out);
    // This holds because a lone backslash is left as it is: the first pass yields "\x7f" as four
    // printable characters, and the second finds nothing to change.
    EXPECT_EQ(engine::Printable(engine::Printable(c.in)), c.out) << "twice is once";
  }
}

TEST(TextSafety, JsonStringsAreAlwaysValid) {
  struct Case {
    std::string in, out;
  };
  // Each broken byte becomes its own U+FFFD, so the overlong pair \xc0\xaf gives two of them, not
  // one.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\" \\ ok", "\"say \\\"hi\\\" \\\\ ok\""},
      {"a\0b\n\x1b"s, "\"a\\u0000b\\n\\u001b\""},
      {"Tốc", "\"Tốc\""},
      {"\xff"
       "x\xc0\xaf",
       "\"\xef\xbf\xbdx\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) {
    std::string out;
    // The surrounding quotes are part of what is appended, as the expected texts show.
    engine::AppendJsonString(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
