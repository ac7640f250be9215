// The key table: 58 distinct names, the right kinds, and helpers that agree
// with the named constants.
#include "data/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "data/ChampionRace.h"
#include "data/Pelnox.h"

namespace {

using Kind = engine::StoredValue::Kind;

// Keys are compared by their text here, so two constants spelling the same name would be caught
// even at different addresses. With 20 ints, the other 38 keys are floats.
TEST(Keys, FiftyEightDistinctKeysReadingZero) {
  const auto all = Keys::All();
  ASSERT_EQ(all.size(), 58u);
  std::set<std::string> names;
  int ints = 0;
  for (const Keys::KeyInfo& k : all) {
    EXPECT_TRUE(names.insert(k.name).second) << "duplicate " << k.name;
    EXPECT_EQ(k.defaultInt, 0) << k.name;
    EXPECT_EQ(k.defaultFloat, 0.0f) << k.name;
    // Find must return the table's own entry, not a copy, so pointers to entries can be compared.
    EXPECT_EQ(Keys::Find(k.name), &k);
    if (k.kind == Kind::Int) ++ints;
  }
  // 18 selection keys and the two gear-slot counts are ints; the rest floats.
  EXPECT_EQ(ints, 20);
  EXPECT_EQ(Keys::Find("playerlevel"), nullptr) << "keys are case-sensitive";
  EXPECT_EQ(Keys::Find(nullptr), nullptr);
}

// A record's key arrays are indexed by gear number, 1 to 6. Entry 0 is null, so a loop that starts
// at 0 would hand a null name to the store.
TEST(Keys, KindsOfTheBikeRecords) {
  for (const Keys::BikeRecordKeys* r : {&Keys::PlayerRecord(), &Keys::AIRecord()}) {
    // A missing key stops the test here, before the next line would dereference null.
    ASSERT_NE(Keys::Find(r->SoCapSo), nullptr);
    EXPECT_EQ(Keys::Find(r->SoCapSo)->kind, Kind::Int);
    for (const char* name : {r->DelayDeBa, r->TocDoDeBa, r->MaxSpeedKhiXoc}) {
      ASSERT_NE(Keys::Find(name), nullptr) << name;
      EXPECT_EQ(Keys::Find(name)->kind, Kind::Float) << name;
    }
    EXPECT_EQ(r->TocDoCaoNhatSo[0], nullptr);
    EXPECT_EQ(r->GiaTocSo[0], nullptr);
    for (int g = 1; g <= 6; ++g) {
      for (const char* name : {r->TocDoCaoNhatSo[g], r->GiaTocSo[g]}) {
        ASSERT_NE(Keys::Find(name), nullptr) << name;
        EXPECT_EQ(Keys::Find(name)->kind, Kind::Float) << name;
      }
    }
  }
}

// Each opponent key is the player's key with AI at the very end, after the gear number: GiaTocSo3
// becomes GiaTocSo3AI.
TEST(Keys, OpponentRecordIsThePlayerRecordWithAI) {
  const auto& p = Keys::PlayerRecord();
  const auto& a = Keys::AIRecord();
  auto ai = [](const char* n) { return std::string(n) + "AI"; };
  EXPECT_EQ(a.SoCapSo, ai(p.SoCapSo));
  EXPECT_EQ(a.DelayDeBa, ai(p.DelayDeBa));
  EXPECT_EQ(a.TocDoDeBa, ai(p.TocDoDeBa));
  EXPECT_EQ(a.MaxSpeedKhiXoc, ai(p.MaxSpeedKhiXoc));
  for (int g = 1; g <= 6; ++g) {
    EXPECT_EQ(p.TocDoCaoNhatSo[g], "TocDoCaoNhatSo" + std::to_string(g));
    EXPECT_EQ(p.GiaTocSo[g], "GiaTocSo" + std::to_string(g));
    EXPECT_EQ(a.TocDoCaoNhatSo[g], ai(p.TocDoCaoNhatSo[g]));
    EXPECT_EQ(a.GiaTocSo[g], ai(p.GiaTocSo[g]));
  }
  EXPECT_EQ(&Keys::Record(1), &p);
  // Only 1 picks the player's record; the other values tried all fall to the opponent's, with no
  // error for an unknown one.
  for (int object : {0, 2, 3, 255}) {
    EXPECT_EQ(&Keys::Record(static_cast<std::uint8_t>(object)), &a) << object;
  }
}

// Bike classes count from 0 to 3 and gears from 1 to 6, so 4 is already outside for a class and 0
// for a gear. Both give null, which callers must check before using the name.
TEST(Keys, PerClassAndPerGearNames) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Keys::XeDangChonOf(k), "XeDangChon" + std::to_string(k));
    EXPECT_EQ(Keys::XeDangChonAIOf(k), "XeDangChonAI" + std::to_string(k));
  }
  for (int g = 1; g <= 6; ++g) EXPECT_EQ(Keys::DragToolOf(g), "DragTool" + std::to_string(g));
  for (int bad : {-1, 4, 100}) {
    EXPECT_EQ(Keys::XeDangChonOf(bad), nullptr) << bad;
    EXPECT_EQ(Keys::XeDangChonAIOf(bad), nullptr) << bad;
  }
  for (int bad : {0, 7, -1}) EXPECT_EQ(Keys::DragToolOf(bad), nullptr) << bad;
  // The helpers hand out the very table entries: no string is built.
  EXPECT_EQ(Keys::XeDangChonOf(2), Keys::XeDangChonOf(2));
  EXPECT_EQ(Keys::Find(Keys::DragToolOf(3)), Keys::Find(Keys::DragTool3));
}

// Each range holds the key's default and every value the game writes itself;
// indices end at the last entry of their table.
TEST(Keys, RangesHoldTheDefaultAndMatchTheTables) {
  for (const Keys::KeyInfo& k : Keys::All()) {
    SCOPED_TRACE(k.name);
    EXPECT_LE(k.lo, k.hi);
    const double def = k.kind == Kind::Int ? k.defaultInt : k.defaultFloat;
    EXPECT_TRUE(def >= k.lo && def <= k.hi);
    if (k.kind == Kind::Int) {
      // Bounds are held as doubles for both kinds. For an int key they must be whole and fit 32
      // bits, or clamping to them could give a value the key cannot store.
      EXPECT_EQ(k.lo, std::floor(k.lo));
      EXPECT_EQ(k.hi, std::floor(k.hi));
      EXPECT_GE(k.lo, std::numeric_limits<std::int32_t>::min());
      EXPECT_LE(k.hi, std::numeric_limits<std::int32_t>::max());
    }
  }
  // Dereferences Find's result unchecked, so it takes known keys only.
  auto hi = [](const char* key) { return Keys::Find(key)->hi; };
  for (int c = 0; c < 4; ++c) {
    // The last index is the count less one; max keeps it at 0 for a class with no bikes, where it
    // would be -1.
    const double last = std::max(0, Pelnox::BikeCount(c) - 1);
    EXPECT_EQ(hi(Keys::XeDangChonOf(c)), last) << c;
    EXPECT_EQ(hi(Keys::XeDangChonAIOf(c)), last) << c;
  }
  EXPECT_EQ(hi(Keys::CharDangChon), Keys::kRiderCount - 1);
  EXPECT_EQ(hi(Keys::DuongChay), 603) << "the distance stepper writes up to 603";
  EXPECT_EQ(hi(Keys::RaceLevel), 3) << "the difficulty stepper writes up to 3";
  EXPECT_EQ(hi(Keys::ADcount), 5) << "an advert shown writes 5";
  for (int level = 0; level <= 18; ++level) {
    const ChampionRace r = Pelnox::GetChampionRace(level);
    EXPECT_LE(r.LevelAI, hi(Keys::RaceLevel));
    EXPECT_LE(r.Distance, hi(Keys::DuongChay));
    // The limit depends on the class the race picks, so each bike index is held against its own
    // class's key.
    EXPECT_LE(r.XePlayer, hi(Keys::XeDangChonOf(r.HePlayer)));
    EXPECT_LE(r.XeAI, hi(Keys::XeDangChonAIOf(r.HeAI)));
  }
}

// Steps are computed in 64 bits, so top + 1 is a real value here and not an overflow. Narrow then
// clamps it to the key's range: -1 becomes 0 and a huge index becomes 19 for class 0. A name
// outside the table has just the 32-bit limits.
TEST(Keys, NarrowKeepsAStepInsideTheKeysRange) {
  const std::int64_t top = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(Keys::Narrow(Keys::PlayerLevel, top + 1), Keys::kMaxPlayerLevel);
  EXPECT_EQ(Keys::Narrow(Keys::PlayerLevel, 5), 5);
  EXPECT_EQ(Keys::Narrow(Keys::XeDangChon0, -1), 0);
  EXPECT_EQ(Keys::Narrow(Keys::XeDangChon0, top + 2), 19);
  EXPECT_EQ(Keys::Narrow("not a key", top + 1), top) << "saturates at the int limit";
  // The lowest 32-bit int is -top - 1, one further from zero than the highest.
  EXPECT_EQ(Keys::Narrow("not a key", -top - 5), -top - 1);
}

}  // namespace
