// DragBike records, their trip through the store, and the percentage rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "data/ChampionRace.h"
#include "data/CharacterInf.h"
#include "data/DragBike.h"
#include "data/DragControllInf.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "data/PhanTram.h"
#include "engine/settings_store.h"

namespace {

// Pins the percentage helpers, the DragBike record and its trip through a settings store to exact
// numbers. A record holds its gear figures in FloatArray handles, so copying a handle shares the
// numbers instead of duplicating them, and several tests depend on that. Store tests write through
// Pelnox into a MemorySettingsStore, download a record and compare, with object 1 as the player
// and 0 as the AI. The last part builds records over dirty memory to prove that their starting
// values come from their own initializers.
TEST(PhanTram, Cases) {
  struct Case {
    float a;
    float b;
    float lay;   // LayPhanTram(a, b)
    float kiem;  // KiemTraPhanTram(a, b)
  };
  // The first helper gives a * b / 100 and the second b * 100 / a. For 84 and 75 that is 6300 /
  // 100 = 63 and 7500 / 84 = 89.2857. Negative values keep their sign, and nothing is clamped to
  // 0..100.
  const Case cases[] = {
      {84, 75, 63, 89.28571428571429f},
      {84, 63, 52.92f, 75},
      {80, 100, 80, 125},  // over 100 comes back as it is
      {200, 0, 0, 0},
      {-50, 10, -5, -20},
      {0.5f, 50, 0.25f, 10000},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(LayPhanTram(c.a, c.b), c.lay) << c.a << " " << c.b;
    EXPECT_FLOAT_EQ(KiemTraPhanTram(c.a, c.b), c.kiem) << c.a << " " << c.b;
  }
  // EXPECT_FLOAT_EQ allows a few units in the last place; these whole results must match exactly.
  EXPECT_EQ(LayPhanTram(84, 75), 63.0f);
  EXPECT_EQ(KiemTraPhanTram(84, 63), 75.0f);
  EXPECT_EQ(KiemTraPhanTram(80, 100), 125.0f);
}

// The value is the divisor in KiemTraPhanTram, so zero follows IEEE division: 500 / 0 is infinity,
// -500 / 0 is minus infinity and 0 / 0 is NaN. NaN compares unequal even to itself, hence isnan
// instead of EXPECT_EQ.
TEST(PhanTram, ZeroValueGivesInfinityOrNan) {
  EXPECT_EQ(KiemTraPhanTram(0, 5), std::numeric_limits<float>::infinity());
  EXPECT_EQ(KiemTraPhanTram(0, -5), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(KiemTraPhanTram(0, 0)));
  EXPECT_EQ(LayPhanTram(0, 75), 0.0f);
}

TEST(PhanTram, MultipliesBeforeDividing) {
  // Dividing first would lose the low bits of a large product.
  const float value = 16777215.0f;  // 2^24 - 1
  // If both orders rounded to the same float, the LayPhanTram check below would pass for either
  // formula, so the test stops here.
  ASSERT_NE(value * 3.0f / 100.0f, value / 100.0f * 3.0f) << "the case must tell the orders apart";
  EXPECT_EQ(LayPhanTram(value, 3), value * 3.0f / 100.0f);
  EXPECT_EQ(KiemTraPhanTram(3, value), value * 100.0f / 3.0f);
}

TEST(DragBike, EmptyConstructionHasEightZerosEach) {
  const DragBike bike;
  EXPECT_EQ(bike.SoCapSo, 0);
  ASSERT_EQ(bike.TocDoCaoNhatTaiCapSo.size(), 8u);
  ASSERT_EQ(bike.GiaTocTaiCapSo.size(), 8u);
  for (float v : bike.TocDoCaoNhatTaiCapSo) EXPECT_EQ(v, 0.0f);
  for (float v : bike.GiaTocTaiCapSo) EXPECT_EQ(v, 0.0f);
  // With one shared array, writing a gear's gain would also overwrite its top speed.
  EXPECT_FALSE(bike.TocDoCaoNhatTaiCapSo.SharesWith(bike.GiaTocTaiCapSo));
  EXPECT_EQ(bike.TocDoDeBa, 0.0f);
  EXPECT_EQ(bike.MaxSpeedKhiXoc, 0.0f);
  EXPECT_EQ(bike.DelayDeBa, 0.0f);
  EXPECT_EQ(bike.CongDonMaxSpeed, 0.0f);
  // Two empty records do not share arrays.
  const DragBike other;
  EXPECT_FALSE(bike.TocDoCaoNhatTaiCapSo.SharesWith(other.TocDoCaoNhatTaiCapSo));
}

TEST(DragBike, FullConstructionAdoptsTheCallersArrays) {
  FloatArray top = {0, 84, 116, 147, 161, 0, 0};
  FloatArray gain = {0, 3, 2.5f, 1.4f, 0.42f, 0, 0};
  // The arguments run gear slots, shift delay, the two arrays, then TocDoDeBa and MaxSpeedKhiXoc.
  // CongDonMaxSpeed is not among them and starts at 0.
  DragBike bike(5, 2.1f, top, gain, 52, 0.78f);
  EXPECT_EQ(bike.SoCapSo, 5);
  EXPECT_EQ(bike.DelayDeBa, 2.1f);
  EXPECT_EQ(bike.TocDoDeBa, 52.0f);
  EXPECT_EQ(bike.MaxSpeedKhiXoc, 0.78f);
  EXPECT_EQ(bike.CongDonMaxSpeed, 0.0f);

  top[2] = 120;                                     // the caller changes its array ...
  EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[2], 120.0f);  // ... and the record sees it
  bike.GiaTocTaiCapSo[1] = 9;
  EXPECT_EQ(gain[1], 9.0f);  // and the other way round
}

// The top gear sits at index SoCapSo - 1, so five, six and seven slots raise index 4, 5 and 6.
// Other slot counts change nothing, even eight slots with an eight-entry array.
TEST(DragBike, CongMaxSpeedRaisesOnlyTheTopGearOfFiveToSevenSlots) {
  struct Case {
    int SoCapSo;
    float bonus;
    int raisedIndex;  // -1: nothing changes
  };
  const Case cases[] = {{6, 10, 5},  {5, 10, 4},  {7, 50, 6},   {4, 10, -1},
                        {8, 10, -1}, {0, 10, -1}, {-1, 10, -1}, {6, 0, 5}};
  for (const Case& c : cases) {
    // Built anew for each case, because the bike raises the numbers in this very array and a raise
    // would carry over into the next case.
    FloatArray top = {0, 100, 110, 120, 130, 140, 150, 160};
    DragBike bike(c.SoCapSo, 0, top, FloatArray(8), 0, 0);
    bike.CongDonMaxSpeed = c.bonus;
    bike.CongMaxSpeed();
    for (std::size_t n = 0; n < 8; ++n) {
      // Rebuilds the starting table: index 1 gives 100 and index 7 gives 160.
      const float before = n == 0 ? 0.0f : 90.0f + 10.0f * static_cast<float>(n);
      // Seven slots at 50 % turn index 6 from 150 into 150 + 75 = 225. The zero-bonus case names
      // index 5 but still expects 140.
      const float want =
          static_cast<int>(n) == c.raisedIndex ? before + before * c.bonus / 100.0f : before;
      EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[n], want) << "slots " << c.SoCapSo << " index " << n;
    }
  }
  // Gear 5 of a six-slot bike at 10 %: 140 -> 154.
  FloatArray top = {0, 100, 110, 120, 130, 140, 0};
  DragBike six(6, 0, top, FloatArray(7), 0, 0);
  six.CongDonMaxSpeed = 10;
  six.CongMaxSpeed();
  // Read through the caller's handle, which shows that the raise lands in the shared numbers and
  // not in a private copy.
  EXPECT_FLOAT_EQ(top[5], 154.0f);
}

// Seven slots point at index 6, which a three-entry array does not have. The length has to be
// checked as well as the slot count.
TEST(DragBike, CongMaxSpeedLeavesAShortArrayAlone) {
  FloatArray top = {0, 100, 110};
  DragBike bike(7, 0, top, FloatArray(3), 0, 0);
  bike.CongDonMaxSpeed = 10;
  bike.CongMaxSpeed();
  EXPECT_EQ(top[2], 110.0f);
}

TEST(DragBikeStore, UploadThenDownloadGivesBackTheSixteenNumbers) {
  for (std::uint8_t object : {std::uint8_t{1}, std::uint8_t{0}}) {
    engine::MemorySettingsStore s;
    // After the object come the slot count, the shift delay, TocDoDeBa and MaxSpeedKhiXoc, then a
    // top speed and a gain for each of gears 1 to 6.
    Pelnox::UploadDragBikeInformation(s, object, 7, 1.5f, 44, 0.33f, 11, 1.1f, 22, 2.2f, 33, 3.3f,
                                      44, 4.4f, 55, 5.5f, 66, 6.6f);
    // One slot count, three single floats and six pairs make 1 + 3 + 12 = 16 rows.
    EXPECT_EQ(s.Entries().size(), 16u);
    const DragBike bike =
        object == 1 ? Pelnox::DownloadDragInformation(s) : Pelnox::DownloadAIDragInformation(s);
    EXPECT_EQ(bike.SoCapSo, 7);
    EXPECT_EQ(bike.DelayDeBa, 1.5f);
    EXPECT_EQ(bike.TocDoDeBa, 44.0f);
    EXPECT_EQ(bike.MaxSpeedKhiXoc, 0.33f);
    EXPECT_EQ(bike.CongDonMaxSpeed, 0.0f);
    // The download has seven entries whatever was uploaded: index 0 has no stored row and reads as
    // zero, and gears 1 to 6 follow.
    ASSERT_EQ(bike.TocDoCaoNhatTaiCapSo.size(), 7u);
    EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[0], 0.0f);
    EXPECT_EQ(bike.GiaTocTaiCapSo[0], 0.0f);
    const float gains[] = {0, 1.1f, 2.2f, 3.3f, 4.4f, 5.5f, 6.6f};
    for (std::size_t g = 1; g <= 6; ++g) {
      EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[g], 11.0f * static_cast<float>(g));
      EXPECT_EQ(bike.GiaTocTaiCapSo[g], gains[g]);
    }
    // The other record stays never written.
    const DragBike other =
        object == 1 ? Pelnox::DownloadAIDragInformation(s) : Pelnox::DownloadDragInformation(s);
    EXPECT_EQ(other.SoCapSo, 0);
    EXPECT_EQ(other.TocDoCaoNhatTaiCapSo[1], 0.0f);
  }
}

TEST(DragBikeStore, UploadUsesTheNamedKeys) {
  engine::MemorySettingsStore s;
  // Each argument after the slot count is one more than the last, so a swapped key shows up at
  // once. Gear g has its top speed at 3 + 2g and its gain at 4 + 2g, which gives 15 and 16 for
  // gear 6.
  Pelnox::UploadDragBikeInformation(s, 1, 6, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_EQ(s.GetInt("SoCapSo"), 6);
  EXPECT_EQ(s.GetFloat("DelayDeBa"), 2.0f);
  EXPECT_EQ(s.GetFloat("TocDoDeBa"), 3.0f);
  EXPECT_EQ(s.GetFloat("MaxSpeedKhiXoc"), 4.0f);
  EXPECT_EQ(s.GetFloat("TocDoCaoNhatSo1"), 5.0f);
  EXPECT_EQ(s.GetFloat("GiaTocSo1"), 6.0f);
  EXPECT_EQ(s.GetFloat("TocDoCaoNhatSo6"), 15.0f);
  EXPECT_EQ(s.GetFloat("GiaTocSo6"), 16.0f);
  EXPECT_EQ(s.GetFloat("SoCapSo"), 0.0f) << "gear slots are an int key";
  // The AI record uses the same names with AI appended. Its gear 3 gain is again 4 + 6 = 10, and
  // the player's slot count must still read 6 afterwards.
  Pelnox::UploadDragBikeInformation(s, 0, 5, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_EQ(s.GetInt("SoCapSoAI"), 5);
  EXPECT_EQ(s.GetFloat("GiaTocSo3AI"), 10.0f);
  EXPECT_EQ(s.GetInt("SoCapSo"), 6);
}

TEST(DragBikeStore, NeverWrittenRecordDownloadsAsZeros) {
  engine::MemorySettingsStore s;
  for (const DragBike& bike :
       {Pelnox::DownloadDragInformation(s), Pelnox::DownloadAIDragInformation(s)}) {
    EXPECT_EQ(bike.SoCapSo, 0);
    ASSERT_EQ(bike.TocDoCaoNhatTaiCapSo.size(), 7u);
    for (float v : bike.TocDoCaoNhatTaiCapSo) EXPECT_EQ(v, 0.0f);
    for (float v : bike.GiaTocTaiCapSo) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(bike.TocDoDeBa + bike.DelayDeBa + bike.MaxSpeedKhiXoc, 0.0f);
  }
}

// Records share arrays when copied, so a download must build new ones from the store. Otherwise
// changes made to one record during a race would leak into the next.
TEST(DragBikeStore, EachDownloadIsFresh) {
  engine::MemorySettingsStore s;
  Pelnox::SetOpenDragBike(s, 1, 0);
  DragBike first = Pelnox::DownloadDragInformation(s);
  first.TocDoCaoNhatTaiCapSo[1] = 1;  // race-time tuning stays in this record
  first.GiaTocTaiCapSo[1] = 1;
  const DragBike second = Pelnox::DownloadDragInformation(s);
  EXPECT_EQ(second.TocDoCaoNhatTaiCapSo[1], 84.0f);
  EXPECT_EQ(second.GiaTocTaiCapSo[1], 3.0f);
  EXPECT_EQ(s.GetFloat(Keys::TocDoCaoNhatSo1), 84.0f);
}

// Downloading into a record gives what a fresh download gives; it refills the
// record's own arrays, and makes new ones when another record shares them.
TEST(DragBikeStore, DownloadIntoARecordMatchesAFreshOne) {
  engine::MemorySettingsStore s;
  struct Case {
    const char* what;
    DragBike into;
    bool keepsArrays;
  } cases[] = {
      {"its own 7-entry arrays", DragBike(0, 0, FloatArray(7), FloatArray(7), 0, 0), true},
      {"the empty record's 8-entry arrays", DragBike(), false},
      {"arrays another record shares", DragBike(), false},
  };
  DragBike sharer = cases[2].into;  // a copy shares the arrays
  cases[2].into = DragBike(0, 0, sharer.TocDoCaoNhatTaiCapSo, sharer.GiaTocTaiCapSo, 0, 0);
  // The second bike checks reuse: after the first pass each record has seven-entry arrays of its
  // own, and the next download must refill them in place.
  for (int bike : {3, 11}) {
    Pelnox::SetOpenDragBike(s, 1, bike);
    const DragBike fresh = Pelnox::DownloadDragInformation(s);
    for (Case& c : cases) {
      SCOPED_TRACE(c.what);
      // This bonus and the 9 below are leftovers planted on purpose. A download into a used record
      // has to clear both, although neither has a row in the store.
      c.into.CongDonMaxSpeed = 5;
      c.into.TocDoCaoNhatTaiCapSo[0] = 9;
      // A raw pointer: a handle would itself share the numbers. A replaced
      // array is made while the old one still lives, so it cannot reuse it.
      const float* before = c.into.TocDoCaoNhatTaiCapSo.begin();
      Pelnox::DownloadDragInformation(s, c.into);
      EXPECT_EQ(c.into.TocDoCaoNhatTaiCapSo.begin() == before, c.keepsArrays);
      EXPECT_EQ(c.into.SoCapSo, fresh.SoCapSo);
      EXPECT_EQ(c.into.DelayDeBa, fresh.DelayDeBa);
      EXPECT_EQ(c.into.TocDoDeBa, fresh.TocDoDeBa);
      EXPECT_EQ(c.into.MaxSpeedKhiXoc, fresh.MaxSpeedKhiXoc);
      EXPECT_EQ(c.into.CongDonMaxSpeed, 0.0f);
      ASSERT_EQ(c.into.TocDoCaoNhatTaiCapSo.size(), 7u);
      ASSERT_EQ(c.into.GiaTocTaiCapSo.size(), 7u);
      for (std::size_t g = 0; g < 7; ++g) {
        EXPECT_EQ(c.into.TocDoCaoNhatTaiCapSo[g], fresh.TocDoCaoNhatTaiCapSo[g]) << g;
        EXPECT_EQ(c.into.GiaTocTaiCapSo[g], fresh.GiaTocTaiCapSo[g]) << g;
      }
      c.keepsArrays = true;  // from now on the arrays are its own
    }
  }
  EXPECT_EQ(sharer.TocDoCaoNhatTaiCapSo[1], 0.0f) << "a record that shared is left alone";
}

// The records start from their defaults whatever memory they are made in: a
// field left without its initializer would start from whatever was there
// before, and a race on it would not be the same race twice.
template <class T, class... Args>
T MadeOver(unsigned char garbage, Args&&... args) {
  // Placement new needs storage aligned for T, which a plain byte array does not promise.
  alignas(T) unsigned char space[sizeof(T)];
  std::memset(space, garbage, sizeof space);
  T* made = nullptr;
  if constexpr (sizeof...(Args) == 0)
    made = new (space) T;  // default-initialised: no zeroing first, as a member or a local
  else
    made = new (space) T(std::forward<Args>(args)...);
  // The object lives in this function's stack space, so it is copied out before it is destroyed.
  // Placement new has no matching delete, which is why the destructor is called by hand.
  T copy = *made;
  made->~T();
  return copy;
}

TEST(DragRecords, ConstructionValues) {
  // A zero fill alone would hide a missing zero initializer. With 0xff such an int would read -1
  // and such a float NaN, while the zero fill still exposes a missing first gear.
  for (unsigned char garbage : {0x00, 0x5a, 0xff}) {
    SCOPED_TRACE(static_cast<int>(garbage));
    const DragControllInf inf = MadeOver<DragControllInf>(garbage);
    EXPECT_EQ(inf.CapSoHienTai, 1) << "a rider starts in first gear";
    for (float v : {inf.Xoc, inf.TocDoHienTai, inf.GiaTocHienTai, inf.DelayDebaHienTai,
                    inf.TocDoDaSo, inf.KhoangCachTDCN, inf.KhoangCachTDHT,
                    inf.PhanTramTocDoHienTai, inf.PhanTramTocDoThat})
      EXPECT_EQ(v, 0.0f);
    const ChampionRace race = MadeOver<ChampionRace>(garbage);
    for (std::int32_t v :
         {race.HePlayer, race.XePlayer, race.HeAI, race.XeAI, race.LevelAI, race.Distance})
      EXPECT_EQ(v, 0);
    // Two floats side by side: each lands where its name says.
    const CharacterInf rider = MadeOver<CharacterInf>(garbage, "Nam", 1.5f, 2.5f);
    EXPECT_EQ(rider.TenChar, "Nam");
    EXPECT_EQ(rider.DelayDeba, 1.5f);
    EXPECT_EQ(rider.BocDau, 2.5f);
  }
}

}  // namespace
