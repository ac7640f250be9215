// The built-in catalogue, checked bike by bike through the loaders and the
// downloads, and what a loader must leave alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/settings_store.h"

namespace {

using engine::MemorySettingsStore;

// Counts every write, including writes of a value already held.
class CountingStore : public MemorySettingsStore {
 public:
  // The count goes up before the base class stores the value, so a test can detect a write even
  // when the stored entries look the same before and after.
  void SetInt(std::string_view key, std::int32_t value) override {
    ++writes;
    MemorySettingsStore::SetInt(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    ++writes;
    MemorySettingsStore::SetFloat(key, value);
  }
  // Public so that a test can set it back to 0 after its own set-up writes and then count just the
  // calls it is interested in.
  int writes = 0;
};

// One expected bike: He is the class and Xe the id inside that class. The values are written out
// here and not fetched from the loaders, so a change to a loader's table cannot change its own
// expectation.
struct CatalogueRow {
  int He;
  int Xe;
  // Counts slot 0 as well as the gears, so 5 means that gears 1 to 4 carry values and that the
  // pairs for gears 5 and 6 are zero.
  int SoCapSo;
  // DelayDeBa, TocDoDeBa, MaxSpeedKhiXoc, then top speed / gain of gears 1..6.
  float v[15];
};

// clang-format off
const CatalogueRow kCatalogue[] = {
    {0, 0, 5, {2.1f, 52, 0.78f, 84, 3, 116, 2.5f, 147, 1.4f, 161, 0.42f, 0, 0, 0, 0}},
    {0, 1, 6, {2.1f, 54, 0.78f, 76, 3, 102, 2.7f, 134, 1.8f, 157, 1.6f, 167, 0.7f, 0, 0}},
    {0, 2, 6, {2.6f, 55, 0.71f, 81, 3.2f, 111, 2.9f, 132, 2.5f, 154, 1.2f, 168, 0.6f, 0, 0}},
    {0, 3, 5, {90, 33, 0.17f, 84, 4.7f, 121, 4, 148, 1.8f, 169, 0.46f, 0, 0, 0, 0}},
    {0, 4, 5, {2.2f, 49, 0.69f, 82, 3.3f, 121, 3.1f, 146, 3.05f, 169, 1.1f, 0, 0, 0, 0}},
    {0, 5, 5, {2.5f, 60, 0.82f, 85, 3.7f, 123, 3.5f, 149, 1.6f, 168, 0.6f, 0, 0, 0, 0}},
    {0, 6, 6, {2.4f, 54, 0.68f, 69, 3.7f, 98, 3.6f, 127, 3.55f, 156, 3.5f, 171, 1.4f, 0, 0}},
    {0, 7, 5, {3.5f, 71, 0.55f, 79, 3.6f, 113, 3.5f, 149, 2.2f, 172, 0.4f, 0, 0, 0, 0}},
    {0, 8, 6, {3.7f, 48, 0.52f, 71, 3.8f, 112, 3.75f, 144, 3.6f, 163, 3.4f, 174, 1.6f, 0, 0}},
    {0, 9, 6, {90, 38, 0.12f, 81, 5.2f, 116, 5.1f, 141, 4.9f, 153, 4.6f, 162, 2.7f, 0, 0}},
    {0, 10, 6, {2.1f, 66, 0.66f, 91, 4.6f, 125, 3, 147, 1.7f, 166, 0.9f, 174, 0.3f, 0, 0}},
    {0, 11, 5, {2.7f, 58, 0.64f, 93, 3.4f, 133, 2.9f, 161, 2.8f, 181, 0.5f, 0, 0, 0, 0}},
    {0, 12, 6, {2.3f, 62, 0.71f, 82, 3.1f, 123, 2.95f, 154, 2.7f, 167, 2.6f, 176, 1.5f, 0, 0}},
    {0, 13, 5, {4.5f, 72, 0.55f, 92, 4.8f, 138, 3.4f, 159, 1.2f, 172, 0.4f, 0, 0, 0, 0}},
    {0, 14, 5, {90, 39, 0.31f, 87, 4.9f, 128, 4.8f, 161, 4.5f, 177, 2.9f, 0, 0, 0, 0}},
    {0, 15, 5, {3.1f, 54, 0.45f, 97, 4.4f, 138, 3.9f, 167, 3.2f, 176, 1.1f, 0, 0, 0, 0}},
    {0, 16, 5, {5, 64, 0.32f, 79, 4.6f, 106, 4.4f, 142, 3.9f, 183, 1.5f, 0, 0, 0, 0}},
    {0, 17, 5, {90, 41, 0.14f, 81, 5.5f, 112, 5.2f, 151, 4.9f, 181, 3.9f, 0, 0, 0, 0}},
    {0, 18, 5, {90, 41, 0.12f, 79, 5.6f, 109, 5.3f, 154, 4.9f, 186, 3.9f, 0, 0, 0, 0}},
    {0, 19, 5, {2.7f, 64, 0.55f, 79, 5.6f, 109, 5.3f, 152, 3.5f, 189, 1.4f, 0, 0, 0, 0}},
    {1, 0, 6, {1.2f, 52, 0.98f, 66, 3.1f, 89, 2.3f, 107, 1.6f, 148, 1.1f, 162, 0.4f, 0, 0}},
    {1, 1, 5, {90, 36, 0.31f, 86, 3.8f, 121, 1.5f, 145, 1, 164, 0.6f, 0, 0, 0, 0}},
    {1, 2, 6, {90, 33, 0.21f, 71, 3.8f, 98, 2.5f, 123, 2.2f, 149, 1.5f, 165, 0.6f, 0, 0}},
    {1, 3, 6, {2.4f, 59, 0.95f, 72, 3.5f, 94, 2.4f, 112, 1.7f, 151, 1.5f, 167, 0.4f, 0, 0}},
    {1, 4, 5, {90, 38, 0.31f, 88, 4.7f, 119, 3.5f, 143, 1.2f, 166, 0.8f, 0, 0, 0, 0}},
    {1, 5, 6, {90, 36, 0.61f, 78, 4.5f, 102, 3.9f, 128, 3.5f, 151, 2.6f, 168, 1.1f, 0, 0}},
    {1, 6, 6, {90, 41, 0.52f, 88, 4.5f, 112, 4.1f, 138, 3.4f, 158, 1.5f, 171, 0.6f, 0, 0}},
    {1, 7, 5, {2.5f, 73, 0.76f, 91, 3.2f, 121, 3.1f, 148, 1.9f, 172, 0.8f, 0, 0, 0, 0}},
    {1, 8, 5, {90, 84, 0.14f, 102, 5.8f, 123, 5.4f, 138, 5.2f, 159, 4.8f, 0, 0, 0, 0}},
    {1, 9, 6, {90, 41, 0.11f, 88, 5.4f, 123, 5.1f, 151, 4.9f, 172, 4.3f, 184, 2.5f, 0, 0}},
    {2, 0, 6, {2.8f, 54, 0.45f, 62, 4, 86, 2.9f, 112, 2.23f, 151, 1.72f, 166, 0.38f, 0, 0}},
    {2, 1, 7, {3.1f, 56, 0.45f, 73, 4, 104, 2.9f, 126, 2.23f, 147, 1.72f, 161, 1.38f, 173, 0.6f}},
    {2, 2, 6, {3.2f, 59, 0.45f, 72, 4.1f, 109, 3.7f, 136, 2.23f, 156, 1.72f, 172, 0.38f, 0, 0}},
    {2, 3, 7, {3.4f, 61, 0.45f, 76, 4, 106, 2.9f, 129, 2.23f, 151, 1.9f, 164, 1.6f, 179, 1}},
    {2, 4, 6, {3.5f, 59, 0.45f, 88, 4.1f, 124, 3.2f, 152, 2.1f, 164, 1.6f, 178, 0.8f, 0, 0}},
    {2, 5, 6, {3.5f, 62, 0.35f, 86, 4.1f, 126, 3.2f, 153, 2.1f, 162, 1.6f, 174, 0.8f, 0, 0}},
    {2, 6, 7, {4.8f, 38, 0.45f, 98, 5.2f, 121, 4.8f, 134, 4.3f, 146, 4.1f, 162, 4, 184, 2.2f}},
    {2, 7, 6, {6, 68, 0.45f, 97, 5.2f, 119, 4.8f, 132, 4.3f, 143, 4.1f, 178, 4, 0, 0}},
    {2, 8, 7, {4.2f, 71, 0.45f, 76, 5.2f, 97, 4.8f, 121, 4.3f, 145, 4.1f, 172, 4, 196, 2.2f}},
};
// clang-format on

void Load(engine::SettingsStore& s, int he, std::uint8_t object, int xe) {
  // The object stands between the class and the bike id; 1 selects the player's record and other
  // values the opponent's.
  Pelnox::SetDragBikeOfClass(s, he, object, xe);
}

// Labels a row in a failure trace, for example "class 2 bike 8", since the checks inside the loops
// print at most a gear number.
std::string Name(const CatalogueRow& r) {
  return "class " + std::to_string(r.He) + " bike " + std::to_string(r.Xe);
}

// Each row is checked twice: through the raw keys of the record, then through the DragBike that
// the matching download builds. A wrong key in a loader fails in the first half, a wrong read in
// the second. The floats are compared exactly, so a value must pass through the store unchanged.
TEST(PelnoxCatalogue, EveryBikeLoadsItsRowIntoEitherRecord) {
  // 20 bikes of class 0, 10 of class 1 and 9 of class 2 make 39; adding or removing a row means
  // changing this number too.
  ASSERT_EQ(std::size(kCatalogue), 39u);
  for (const CatalogueRow& row : kCatalogue) {
    SCOPED_TRACE(Name(row));
    for (std::uint8_t object : {std::uint8_t{1}, std::uint8_t{0}}) {
      // A new store for each pass keeps the entry count below to a single load and stops the
      // second pass from reading what the first one wrote.
      MemorySettingsStore s;
      Load(s, row.He, object, row.Xe);
      const Keys::BikeRecordKeys& k = Keys::Record(object);
      // One int and fifteen floats: SoCapSo, the three values before the gears, and a speed and a
      // gain for each of six gears (1 + 3 + 12 = 16). Unused gears are stored as zeros, so the
      // count does not depend on the bike, and a write to the other record would push it above 16.
      EXPECT_EQ(s.Entries().size(), 16u) << "one record only, all sixteen keys";
      EXPECT_EQ(s.GetInt(k.SoCapSo), row.SoCapSo);
      EXPECT_EQ(s.GetFloat(k.DelayDeBa), row.v[0]);
      EXPECT_EQ(s.GetFloat(k.TocDoDeBa), row.v[1]);
      EXPECT_EQ(s.GetFloat(k.MaxSpeedKhiXoc), row.v[2]);
      // The gear pairs start at v[3]: gear 1 reads v[3] and v[4], and gear 6 reads v[13] and
      // v[14], the last elements of the array.
      for (int g = 1; g <= 6; ++g) {
        EXPECT_EQ(s.GetFloat(k.TocDoCaoNhatSo[g]), row.v[1 + 2 * g]) << "gear " << g;
        EXPECT_EQ(s.GetFloat(k.GiaTocSo[g]), row.v[2 + 2 * g]) << "gear " << g;
      }

      // The download has to match the record just loaded, because the store holds nothing for the
      // other one.
      const DragBike bike =
          object == 1 ? Pelnox::DownloadDragInformation(s) : Pelnox::DownloadAIDragInformation(s);
      EXPECT_EQ(bike.SoCapSo, row.SoCapSo);
      EXPECT_EQ(bike.DelayDeBa, row.v[0]);
      EXPECT_EQ(bike.TocDoDeBa, row.v[1]);
      EXPECT_EQ(bike.MaxSpeedKhiXoc, row.v[2]);
      // Slot 0 plus six gears. A shorter array must end the test here, since the loop below
      // indexes up to 6.
      ASSERT_EQ(bike.TocDoCaoNhatTaiCapSo.size(), 7u);
      ASSERT_EQ(bike.GiaTocTaiCapSo.size(), 7u);
      // None of the sixteen keys belongs to slot 0, so the download has to supply the zero itself;
      // the slot lets a gear number be used directly as an index.
      EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[0], 0.0f);
      EXPECT_EQ(bike.GiaTocTaiCapSo[0], 0.0f);
      for (std::size_t g = 1; g <= 6; ++g) {
        EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[g], row.v[1 + 2 * g]) << "gear " << g;
        EXPECT_EQ(bike.GiaTocTaiCapSo[g], row.v[2 + 2 * g]) << "gear " << g;
        // A bike has exactly its SoCapSo - 1 gears, each faster than the last.
        const bool hasGear = static_cast<int>(g) < row.SoCapSo;
        // Comparing two bools catches both mistakes: a gear that should exist but is zero, and a
        // value left in a slot past the last gear. With SoCapSo 5, gears 1 to 4 must be above zero
        // and gears 5 and 6 must not.
        EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[g] > 0.0f, hasGear) << "gear " << g;
        EXPECT_EQ(bike.GiaTocTaiCapSo[g] > 0.0f, hasGear) << "gear " << g;
        // Gear 1 has just the zero slot before it, and an unused gear's zero would always fail the
        // comparison, so neither is compared.
        if (hasGear && g > 1) {
          EXPECT_GT(bike.TocDoCaoNhatTaiCapSo[g], bike.TocDoCaoNhatTaiCapSo[g - 1]);
        }
      }
    }
  }
}

TEST(PelnoxCatalogue, ClassSizesMatchTheTables) {
  // Indexed directly by class. Class 3 has no rows, so its count stays 0 and BikeCount(3) must be
  // 0 too.
  int counted[4] = {};
  for (const CatalogueRow& row : kCatalogue) ++counted[row.He];
  for (int he = 0; he < 4; ++he) EXPECT_EQ(Pelnox::BikeCount(he), counted[he]) << he;
  // The nearest values on either side of the classes 0 to 3 must also report no bikes.
  EXPECT_EQ(Pelnox::BikeCount(-1), 0);
  EXPECT_EQ(Pelnox::BikeCount(4), 0);
}

// Both records are filled before the rejected load, so a loader that cleared a record for a bad id
// would fail here just as one that stored a bike would.
TEST(PelnoxCatalogue, IdsOutsideTheClassAndClassThreeWriteNothing) {
  struct Case {
    int He;
    int Xe;
  };
  // 20, 10 and 9 are the first ids past the end of classes 0, 1 and 2, and -1 is the nearest one
  // below. Class 3 has no bikes, so even id 0 is refused there.
  const Case cases[] = {{0, 20}, {1, 10},   {2, 9}, {0, -1}, {1, -1},
                        {2, -1}, {0, 1000}, {3, 0}, {3, 5},  {3, -1}};
  for (const Case& c : cases) {
    for (std::uint8_t object : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
      CountingStore s;
      Pelnox::SetOpenDragBike(s, 1, 4);  // a bike already in both records
      Pelnox::SetOpenDragBike(s, 0, 4);
      const auto before = s.Entries();
      // The two set-up loads above have already raised the count, so it has to start again from 0.
      s.writes = 0;
      Load(s, c.He, object, c.Xe);
      EXPECT_EQ(s.writes, 0) << "class " << c.He << " id " << c.Xe << " object " << int{object};
      // 146 is the gear 3 speed of class 0 bike 4, v[7] in its row, so the player's record still
      // holds the bike loaded above.
      EXPECT_EQ(Pelnox::DownloadDragInformation(s).TocDoCaoNhatTaiCapSo[3], 146.0f);
      EXPECT_EQ(s.Entries().size(), before.size());
    }
  }
}

// The suffix check runs over the whole store, so a single player key written for the wrong object
// is caught whatever it is called.
TEST(PelnoxCatalogue, OnlyObjectOneIsThePlayer) {
  // 0 and 2 (and every other value) both mean the opponent's "AI" keys.
  for (std::uint8_t object : {std::uint8_t{0}, std::uint8_t{2}, std::uint8_t{255}}) {
    MemorySettingsStore s;
    // This bike uses all seven slots, so the two values checked below are non-zero and cannot be
    // mistaken for keys that were never written.
    Pelnox::SetTwoStrokeDragBike(s, object, 8);
    for (const auto& e : s.Entries()) {
      EXPECT_TRUE(e.key.ends_with("AI")) << e.key << " written for object " << int{object};
    }
    EXPECT_EQ(s.GetInt(Keys::SoCapSoAI), 7);
    EXPECT_EQ(s.GetFloat(Keys::TocDoCaoNhatSo6AI), 196.0f);
    // A record that was never written downloads with SoCapSo 0, which no bike in the catalogue
    // has.
    EXPECT_EQ(Pelnox::DownloadDragInformation(s).SoCapSo, 0) << "player record untouched";
  }
  // The opposite direction: object 1 must not write a key of the opponent's record.
  MemorySettingsStore s;
  Pelnox::SetOpenDragBike(s, 1, 19);
  for (const auto& e : s.Entries()) EXPECT_FALSE(e.key.ends_with("AI")) << e.key;
}

// The first bike has speeds 172 and 196 in gears 5 and 6, while the second stops at gear 4. A
// loader that skipped its unused gears would leave those speeds behind, so this holds only as long
// as each load writes the zeros too.
TEST(PelnoxCatalogue, ALoadReplacesTheWholeRecord) {
  MemorySettingsStore s;
  Pelnox::SetTwoStrokeDragBike(s, 1, 8);  // seven slots: gear 6 in use
  Pelnox::SetOpenDragBike(s, 1, 0);       // five slots
  const DragBike bike = Pelnox::DownloadDragInformation(s);
  EXPECT_EQ(bike.SoCapSo, 5);
  EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[5], 0.0f);
  EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[6], 0.0f);
  EXPECT_EQ(bike.GiaTocTaiCapSo[6], 0.0f);
}

// The two bikes have equal values, yet their arrays must be separate, which is what the last check
// asks for.
TEST(PelnoxCatalogue, SameBikeMaySitInBothRecords) {
  MemorySettingsStore s;
  Pelnox::SetOgirinalDragBike(s, 1, 9);
  Pelnox::SetOgirinalDragBike(s, 0, 9);
  const DragBike player = Pelnox::DownloadDragInformation(s);
  const DragBike ai = Pelnox::DownloadAIDragInformation(s);
  EXPECT_EQ(player.SoCapSo, ai.SoCapSo);
  // 184 is v[11] of class 1 bike 9, the speed of gear 5, which is its last gear.
  EXPECT_EQ(player.TocDoCaoNhatTaiCapSo[5], 184.0f);
  EXPECT_EQ(ai.TocDoCaoNhatTaiCapSo[5], 184.0f);
  EXPECT_FALSE(player.TocDoCaoNhatTaiCapSo.SharesWith(ai.TocDoCaoNhatTaiCapSo));
}

}  // namespace
