// Reading through key rules: every hostile value reads as something legal,
// each key is reported once by name, and nothing stored is touched.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/ranged_settings_store.h"
#include "engine/ui.h"

namespace {

using engine::KeyRule;
using Kind = engine::StoredValue::Kind;

// Checks a settings store that wraps another one and passes its reads through a table of key
// rules. Tests plant values directly in the raw store, read them back through the wrapper, then
// count the lines in the captured log. A value within its rule comes back untouched and unlogged;
// one outside it is replaced for the reader only. The last two numbers of a rule are inclusive
// bounds, so 998 is legal for Level and 999 is not.
constexpr KeyRule kRules[] = {
    {"Level", Kind::Int, 0, 0.0f, 0, 998},
    {"Index", Kind::Int, 0, 0.0f, 0, 19},
    {"Tool", Kind::Float, 0, 0.0f, 0, 1},
    {"Speed", Kind::Float, 0, 0.0f, 0, 400},
};

TEST(RangedSettingsStore, RevisionIsTheStoresUnderneath) {
  engine::MemorySettingsStore raw;
  engine::CaptureLog log;
  engine::RangedSettingsStore s(raw, kRules, log);
  const std::uint64_t before = s.Revision();
  s.SetInt("Level", 5);
  EXPECT_NE(s.Revision(), before);
  // Written behind the wrapper's back: a revision counted only in the wrapper's own SetInt would
  // miss this change.
  raw.SetInt("Level", 7);
  EXPECT_EQ(s.Revision(), raw.Revision());
}

TEST(RangedSettingsStore, HostileValuesReadAsTheNearestLegalOneOrTheDefault) {
  constexpr auto kIntMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kIntMin = std::numeric_limits<std::int32_t>::min();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct IntCase {
    const char* key;
    std::int32_t stored, read;
  };
  // Both ends are probed at the bound and one step past it. Unruled has no entry in the table, so
  // even the smallest integer passes through with no log line.
  const IntCase ints[] = {
      {"Level", 4, 4},  {"Level", 998, 998},   {"Level", 999, 998}, {"Level", kIntMax, 998},
      {"Level", -1, 0}, {"Index", kIntMin, 0}, {"Index", 99, 19},   {"Unruled", kIntMin, kIntMin}};
  for (const IntCase& c : ints) {
    // Fresh stores and a fresh log for each case: a key is reported once per wrapper, so a shared
    // one would stay silent for the second bad Level.
    engine::MemorySettingsStore raw;
    engine::CaptureLog log;
    engine::RangedSettingsStore s(raw, kRules, log);
    raw.SetInt(c.key, c.stored);
    EXPECT_EQ(s.GetInt(c.key), c.read) << c.key << " " << c.stored;
    EXPECT_EQ(log.lines.size(), c.read == c.stored ? 0u : 1u) << c.key << " " << c.stored;
  }
  struct FloatCase {
    const char* key;
    float stored, read;
  };
  // Infinities have a nearest bound and clamp to it, but NaN has none and takes the default. The
  // smallest denormal must survive exactly, not be flushed to zero.
  const FloatCase floats[] = {
      {"Tool", 0.25f, 0.25f},
      {"Tool", kInf, 1.0f},
      {"Tool", -kInf, 0.0f},
      {"Tool", -0.5f, 0.0f},
      {"Speed", 1e30f, 400},
      {"Speed", 189.5f, 189.5f},
      {"Speed", std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min()},
      {"Tool", std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const FloatCase& c : floats) {
    engine::MemorySettingsStore raw;
    engine::CaptureLog log;
    engine::RangedSettingsStore s(raw, kRules, log);
    raw.SetFloat(c.key, c.stored);
    EXPECT_EQ(s.GetFloat(c.key), c.read) << c.key << " " << c.stored;
    // NaN equals nothing, so its case also expects one line here.
    EXPECT_EQ(log.lines.size(), c.read == c.stored ? 0u : 1u) << c.key << " " << c.stored;
  }
}

TEST(RangedSettingsStore, TheOtherKindReadsAsTheDefault) {
  engine::MemorySettingsStore raw;
  engine::CaptureLog log;
  engine::RangedSettingsStore s(raw, kRules, log);
  // Both numbers would be in range for their keys; only the kind is wrong. So 3.0f reads as 0
  // rather than being converted to 3.
  raw.SetFloat("Level", 3.0f);
  raw.SetInt("Tool", 1);
  EXPECT_EQ(s.GetInt("Level"), 0);
  EXPECT_EQ(s.GetFloat("Tool"), 0.0f);
  EXPECT_EQ(s.GetInt("Never written"), 0);
  // Level and Tool account for the two lines; a key that was never written is not a fault to
  // report.
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(RangedSettingsStore, EachKeyIsReportedOnceByNameAndTheStoredValueStays) {
  engine::MemorySettingsStore raw;
  engine::CaptureLog log;
  engine::RangedSettingsStore s(raw, kRules, log);
  raw.SetInt("Level", 2147483647);
  raw.SetFloat("Speed", 1e30f);
  // Clears the mark left by the setup writes, so that Changed() below answers for the reads alone.
  raw.ClearChanged();
  for (int frame = 0; frame < 100; ++frame) {  // read every frame, as the pickers do
    EXPECT_EQ(s.GetInt("Level"), 998);
    EXPECT_EQ(s.GetFloat("Speed"), 400.0f);
  }
  ASSERT_EQ(log.lines.size(), 2u);
  // Lines follow the order of first reads, Level before Speed, and 200 reads add no more than
  // these two.
  EXPECT_NE(log.lines[0].find("Level"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("Speed"), std::string::npos) << log.lines[1];
  for (const std::string& line : log.lines) {
    EXPECT_EQ(line.find("2147483647"), std::string::npos) << "no value in " << line;
    EXPECT_EQ(line.find("e+30"), std::string::npos) << "no value in " << line;
  }
  EXPECT_FALSE(raw.Changed()) << "reading wrote nothing back";
  EXPECT_EQ(raw.GetInt("Level"), 2147483647);

  s.SetInt("Level", 5);  // the game writes the key for its own reasons
  EXPECT_EQ(raw.GetInt("Level"), 5);
  EXPECT_EQ(s.GetInt("Level"), 5);
  EXPECT_EQ(s.Entries().size(), 2u);
}

TEST(RangedSettingsStore, ClampToRuleStepsInSixtyFourBits) {
  const KeyRule& level = kRules[0];
  // One past the largest 32-bit integer would wrap negative in 32 bits and clamp to 0 instead of
  // 998; the next check is the mirror case.
  EXPECT_EQ(engine::ClampToRule(level, std::int64_t{2147483647} + 1), 998);
  EXPECT_EQ(engine::ClampToRule(level, std::int64_t{-2147483648LL} - 1), 0);
  EXPECT_EQ(engine::ClampToRule(level, 17), 17);
}

TEST(Slider, NaNLeavesTheValueAsItWas) {
  engine::Slider slider;
  int changes = 0;
  slider.onValueChanged.push_back([&](float) { ++changes; });
  slider.SetValue(0.25f);
  slider.SetValue(std::numeric_limits<float>::quiet_NaN());
  // Comparisons with NaN are false, so a range check alone may let it through. Both setters have
  // to leave 0.25 in place, and only the first call may count as a change.
  EXPECT_EQ(slider.value(), 0.25f);
  slider.SetValueWithoutNotify(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(slider.value(), 0.25f);
  EXPECT_EQ(changes, 1);
}

}  // namespace
