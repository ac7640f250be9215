// Riders' names: what is kept as typed, what is normalised, what is refused.
#include <gtest/gtest.h>

#include "server/names.h"

namespace {

using server::CheckName;

TEST(Names, NormalisedTrimmedOrRefusedWithTheRuleBroken) {
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
    const char* why;     // a word of the refusal
  } cases[] = {
      {"Rider-7Q4K", "Rider-7Q4K", ""},
      {"  Speedy  ", "Speedy", ""},
      {"\xEF\xBC\xB3\xEF\xBD\x90\xEF\xBD\x85\xEF\xBD\x85\xEF\xBD\x84", "Speed", ""},  // full width
      {"Zo\xC3\xAB", "Zo\xC3\xAB", ""},                                              // Latin with a diaeresis
      {"Zoe\xCC\x88", "Zo\xC3\xAB", ""},                                             // the same, decomposed
      {"\xD0\x92\xD0\xB0\xD1\x81\xD1\x8F", "\xD0\x92\xD0\xB0\xD1\x81\xD1\x8F", ""},  // Cyrillic alone
      {"Ab", nullptr, "3 to 16"},
      {"Abcdefghijklmnopq", nullptr, "3 to 16"},
      {"Sp\xD0\xB5\xD0\xB5" "dy", nullptr, "one script"},            // Cyrillic e among Latin
      {"Bob\xE2\x80\x8B" "by", nullptr, "invisible"},                // a zero-width space
      {"Bob\tby", nullptr, "invisible"},
      {"Rider\xF0\x9F\x8F\x8D", nullptr, "font"},                     // a motorcycle emoji
      {"\xE9\xBE\x8D\xE9\xBE\x8D\xE9\xBE\x8D", nullptr, "font"},      // CJK
      {"Big  Gap", nullptr, "double"},
      {"xXAdminXx", nullptr, "word"},
      {"A d m i n", nullptr, "word"},
      {"\xFF\xFE" "abc", nullptr, "UTF-8"},
  };
  for (const auto& c : cases) {
    const auto r = CheckName(c.typed);
    if (c.stored) {
      EXPECT_TRUE(r.ok) << c.typed << ": " << r.error;
      EXPECT_EQ(r.name, c.stored) << c.typed;
    } else {
      EXPECT_FALSE(r.ok) << c.typed << " was kept as " << r.name;
      EXPECT_NE(r.error.find(c.why), std::string::npos) << c.typed << ": " << r.error;
    }
  }
}

TEST(Names, LookAlikesShareOneSkeleton) {
  const auto base = CheckName("Speedy");
  ASSERT_TRUE(base.ok);
  for (const char* same : {"speedy", "SPEEDY", "Speedy ", "\xEF\xBC\xB3peedy"}) {
    const auto r = CheckName(same);
    ASSERT_TRUE(r.ok) << same;
    EXPECT_EQ(r.skeleton, base.skeleton) << same;
  }
  // Confusable within one script: a digit one for an l.
  EXPECT_EQ(CheckName("Ro11er").skeleton, CheckName("Roller").skeleton);
  EXPECT_NE(CheckName("Speedo").skeleton, base.skeleton);
}

}  // namespace
