// The save backup against the game's own key table: every key and every
// float of its range comes back bit for bit, what the game would not use as
// stored is written as it reads it, and a faulty file hands out nothing.
#include "engine/save_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "engine/std_compat.h"

namespace {

using engine::KeyRule;
using engine::StoredValue;
using Kind = StoredValue::Kind;

std::uint32_t Bits(float f) { return engine::BitCast<std::uint32_t>(f); }
float FromBits(std::uint32_t u) { return engine::BitCast<float>(u); }

StoredValue Int(const char* key, std::int32_t v) {
  StoredValue s;
  s.key = key;
  s.kind = Kind::Int;
  s.i = v;
  return s;
}
StoredValue Float(const char* key, float v) {
  StoredValue s;
  s.key = key;
  s.kind = Kind::Float;
  s.f = v;
  return s;
}

// The same keys, kinds and bits, in the same (key) order.
void ExpectSame(const std::vector<StoredValue>& want, const std::vector<StoredValue>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t n = 0; n < want.size(); ++n) {
    SCOPED_TRACE(want[n].key);
    EXPECT_EQ(want[n].key, got[n].key);
    ASSERT_EQ(want[n].kind, got[n].kind);
    if (want[n].kind == Kind::Int)
      EXPECT_EQ(want[n].i, got[n].i);
    else
      EXPECT_EQ(Bits(want[n].f), Bits(got[n].f)) << want[n].f << " came back as " << got[n].f;
  }
}

std::vector<StoredValue> RoundTrip(const std::vector<StoredValue>& values) {
  const engine::SaveBackup b = engine::WriteSaveBackup(values, Keys::All());
  EXPECT_TRUE(b.adjusted.empty());
  EXPECT_TRUE(b.leftOut.empty());
  std::vector<StoredValue> back;
  std::string error;
  EXPECT_TRUE(engine::ReadSaveBackup(b.text, Keys::All(), back, error)) << error << "\n" << b.text;
  EXPECT_EQ(b.values, static_cast<int>(back.size()));
  return back;
}

std::vector<StoredValue> Sorted(std::vector<StoredValue> v) {
  std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return v;
}

// Every key of the game at the edges of its range and between them: the ends,
// the float next to each end, -0 and the smallest subnormal where 0 is legal,
// and values whose decimals never end.
TEST(SaveBackup, EveryKeyAtItsEdgesComesBackExactly) {
  for (int pick = 0; pick < 6; ++pick) {
    SCOPED_TRACE(pick);
    std::vector<StoredValue> values;
    for (const KeyRule& r : Keys::All()) {
      if (r.kind == Kind::Int) {
        const auto lo = static_cast<std::int32_t>(r.lo), hi = static_cast<std::int32_t>(r.hi);
        const std::int32_t choice[] = {lo, hi, lo + (hi - lo) / 2, hi, lo, (lo + hi + 1) / 2};
        values.push_back(Int(r.name, choice[pick]));
      } else {
        const auto lo = static_cast<float>(r.lo), hi = static_cast<float>(r.hi);
        const float choice[] = {lo,
                                hi,
                                std::nextafter(hi, lo),
                                lo == 0 ? -0.0f : lo,
                                lo == 0 ? std::numeric_limits<float>::denorm_min() : lo,
                                std::nextafter(lo, hi) + (hi - lo) / 3};
        values.push_back(Float(r.name, choice[pick]));
      }
    }
    ASSERT_EQ(values.size(), 58u);
    ExpectSame(Sorted(values), RoundTrip(values));
  }
}

// Floats drawn from every bit pattern inside each range (so all exponents show
// up, not just the round numbers a game writes).
TEST(SaveBackup, ArbitraryFloatsInRangeComeBackBitForBit) {
  std::mt19937 gen(15);
  std::vector<StoredValue> values;
  for (int round = 0; round < 120; ++round) {
    values.clear();
    for (const KeyRule& r : Keys::All()) {
      if (r.kind != Kind::Float) continue;
      float f;
      do {
        f = FromBits(static_cast<std::uint32_t>(gen()) >> (gen() % 8));  // small values too
      } while (!(f >= r.lo && f <= r.hi));
      values.push_back(Float(r.name, f));
    }
    ExpectSame(Sorted(values), RoundTrip(values));
    if (HasFailure()) break;
  }
}

// The file says what the game would read: a value beyond its range as the
// nearest legal one, NaN and the other kind (which read as never written) not
// at all, and keys that are not the game's left out; each is reported.
TEST(SaveBackup, ValuesTheGameWouldNotUseAreWrittenAsItReadsThem) {
  const std::vector<StoredValue> stored = {
      Int(Keys::HePlayer, 9),
      Float(Keys::DragTool1, std::numeric_limits<float>::quiet_NaN()),
      Float(Keys::TocDoDeBa, 1e6f),
      Float(Keys::DragTool2, -std::numeric_limits<float>::infinity()),
      Float(Keys::PlayerLevel, 3.0f),  // an int key holding a float
      Int("NotTheGames", 4),
      Int(Keys::RaceLevel, 2),
  };
  const engine::SaveBackup b = engine::WriteSaveBackup(stored, Keys::All());
  EXPECT_EQ(b.adjusted, (std::vector<std::string>{Keys::DragTool1, Keys::DragTool2, Keys::HePlayer,
                                                  Keys::PlayerLevel, Keys::TocDoDeBa}));
  EXPECT_EQ(b.leftOut, std::vector<std::string>{"NotTheGames"});
  std::vector<StoredValue> back;
  std::string error;
  ASSERT_TRUE(engine::ReadSaveBackup(b.text, Keys::All(), back, error)) << error << b.text;
  ExpectSame({Float(Keys::DragTool2, 0.0f), Int(Keys::HePlayer, 3), Int(Keys::RaceLevel, 2),
              Float(Keys::TocDoDeBa, 400.0f)},
             back);
}

// What a person's editor may do to a file that is still sound.
TEST(SaveBackup, EditsThatKeepAFileSoundAreRead) {
  const std::vector<StoredValue> want = {Float(Keys::DragTool1, 0.25f), Int(Keys::HePlayer, 2)};
  const char* files[] = {
      "dragbike save 1\nint HePlayer 2\nfloat DragTool1 0.25\nend 2\n",
      "dragbike save 1\r\nint HePlayer 2\r\nfloat DragTool1 0.25\r\nend 2\r\n",  // CR LF
      "dragbike save 1\rint HePlayer 2\rfloat DragTool1 0.25\rend 2\r",          // CR alone
      "dragbike save 1\n\n  int\tHePlayer   2  \n# note\nfloat DragTool1 2.5e-1\nend 2",
      "dragbike save 1\nfloat DragTool1 0.250000\nint HePlayer 02\nend 2\n# kept\n\n",
      // A byte order mark and CR LF, as a desktop editor saves UTF-8.
      "\xEF\xBB\xBF" "dragbike save 1\r\nint HePlayer 2\r\nfloat DragTool1 0.25\r\nend 2\r\n",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::vector<StoredValue> back;
    std::string error;
    ASSERT_TRUE(engine::ReadSaveBackup(file, Keys::All(), back, error)) << error;
    ExpectSame(want, back);
  }
}

// Whatever the line ends, a fault is named by the line an editor shows it on.
TEST(SaveBackup, AFaultNamesItsLineWithAnyLineEnds) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    std::string file;
    for (const char* line : {"dragbike save 1", "# note", "", "int HePlayer 9", "end 1"})
      file += std::string(line) + end;
    std::vector<StoredValue> out;
    std::string error;
    EXPECT_FALSE(engine::ReadSaveBackup(file, Keys::All(), out, error));
    EXPECT_EQ(error, "line 4: HePlayer 9 is outside its range 0 .. 3");
  }
}

// A refused file leaves the caller's values as they were and names one line.
TEST(SaveBackup, AFaultyFileHandsOutNothing) {
  const char* files[] = {
      "dragbike save 1\nint HePlayer 2\nint HePlayer 3\nend 2\n",
      "dragbike save 1\nint HePlayer 2\nfloat DragTool1 0.",  // cut in the last value
      "dragbike save 1\nint HePlayer 2\nend 1\nint RaceLevel 1\n",
      "dragbike save 1\nint HePlayer 2\nend 1 2\n",
      "dragbike save 1\nint HePlayer 2\nend -1\n",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::vector<StoredValue> out = {Int(Keys::RaceLevel, 1)};
    std::string error;
    EXPECT_FALSE(engine::ReadSaveBackup(file, Keys::All(), out, error));
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    ExpectSame({Int(Keys::RaceLevel, 1)}, out);
  }
}

}  // namespace
