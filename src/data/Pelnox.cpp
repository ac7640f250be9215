/*
 * Holds the bike, ladder and unlock tables and moves bike numbers between them, the settings store
 * and DragBike values. A class number and a bike id pick a table row, LoadBike spreads that row
 * into UploadDragBikeInformation, and the sixteen values land in the player's or the opponent's
 * record; the download functions later rebuild a DragBike from the same keys. No state is kept
 * here, so whatever passes from one call to the next lives in the store the caller hands in.
 * Lookups are bounds-checked: a bad id skips the write or reads as level 0, and a bad level gets
 * the last ladder row.
 */
#include "data/Pelnox.h"

#include <iterator>

#include "data/Keys.h"
#include "engine/settings_store.h"

namespace {

// N is deduced from the array itself, so the bound follows the table's declared size. With
// OgirinalBikes, index 9 gives the last row, while 10 and -1 give nullptr, which callers must test
// before use.
template <class T, std::size_t N>
const T* Row(const T (&table)[N], int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? &table[index] : nullptr;
}

}  // namespace

// Sixteen numbers per bike: gear slots, DelayDeBa, TocDoDeBa, MaxSpeedKhiXoc,
// then top speed / gain of gears 1..6 (0 / 0 for gears the bike lacks).
// clang-format off
const Pelnox::CatalogueBike Pelnox::OpenBikes[20] = {
    {5, 2.1, 52, 0.78, {{84, 3}, {116, 2.5}, {147, 1.4}, {161, 0.42}, {0, 0}, {0, 0}}},  // 0
    {6, 2.1, 54, 0.78, {{76, 3}, {102, 2.7}, {134, 1.8}, {157, 1.6}, {167, 0.7}, {0, 0}}},  // 1
    {6, 2.6, 55, 0.71, {{81, 3.2}, {111, 2.9}, {132, 2.5}, {154, 1.2}, {168, 0.6}, {0, 0}}},  // 2
    {5, 90, 33, 0.17, {{84, 4.7}, {121, 4}, {148, 1.8}, {169, 0.46}, {0, 0}, {0, 0}}},  // 3
    {5, 2.2, 49, 0.69, {{82, 3.3}, {121, 3.1}, {146, 3.05}, {169, 1.1}, {0, 0}, {0, 0}}},  // 4
    {5, 2.5, 60, 0.82, {{85, 3.7}, {123, 3.5}, {149, 1.6}, {168, 0.6}, {0, 0}, {0, 0}}},  // 5
    {6, 2.4, 54, 0.68, {{69, 3.7}, {98, 3.6}, {127, 3.55}, {156, 3.5}, {171, 1.4}, {0, 0}}},  // 6
    {5, 3.5, 71, 0.55, {{79, 3.6}, {113, 3.5}, {149, 2.2}, {172, 0.4}, {0, 0}, {0, 0}}},  // 7
    {6, 3.7, 48, 0.52, {{71, 3.8}, {112, 3.75}, {144, 3.6}, {163, 3.4}, {174, 1.6}, {0, 0}}},  // 8
    {6, 90, 38, 0.12, {{81, 5.2}, {116, 5.1}, {141, 4.9}, {153, 4.6}, {162, 2.7}, {0, 0}}},  // 9
    {6, 2.1, 66, 0.66, {{91, 4.6}, {125, 3}, {147, 1.7}, {166, 0.9}, {174, 0.3}, {0, 0}}},  // 10
    {5, 2.7, 58, 0.64, {{93, 3.4}, {133, 2.9}, {161, 2.8}, {181, 0.5}, {0, 0}, {0, 0}}},  // 11
    {6, 2.3, 62, 0.71, {{82, 3.1}, {123, 2.95}, {154, 2.7}, {167, 2.6}, {176, 1.5}, {0, 0}}},  // 12
    {5, 4.5, 72, 0.55, {{92, 4.8}, {138, 3.4}, {159, 1.2}, {172, 0.4}, {0, 0}, {0, 0}}},  // 13
    {5, 90, 39, 0.31, {{87, 4.9}, {128, 4.8}, {161, 4.5}, {177, 2.9}, {0, 0}, {0, 0}}},  // 14
    {5, 3.1, 54, 0.45, {{97, 4.4}, {138, 3.9}, {167, 3.2}, {176, 1.1}, {0, 0}, {0, 0}}},  // 15
    {5, 5, 64, 0.32, {{79, 4.6}, {106, 4.4}, {142, 3.9}, {183, 1.5}, {0, 0}, {0, 0}}},  // 16
    {5, 90, 41, 0.14, {{81, 5.5}, {112, 5.2}, {151, 4.9}, {181, 3.9}, {0, 0}, {0, 0}}},  // 17
    {5, 90, 41, 0.12, {{79, 5.6}, {109, 5.3}, {154, 4.9}, {186, 3.9}, {0, 0}, {0, 0}}},  // 18
    {5, 2.7, 64, 0.55, {{79, 5.6}, {109, 5.3}, {152, 3.5}, {189, 1.4}, {0, 0}, {0, 0}}},  // 19
};

// A row's position is its bike id, which the ladder, the unlock table and the stored selection
// also use, so inserting or reordering rows changes which bike those numbers mean. The first
// number is one more than the gears filled in: row 0 has 6 and five non-zero gears, row 1 has 5
// and four.
const Pelnox::CatalogueBike Pelnox::OgirinalBikes[10] = {
    {6, 1.2, 52, 0.98, {{66, 3.1}, {89, 2.3}, {107, 1.6}, {148, 1.1}, {162, 0.4}, {0, 0}}},  // 0
    {5, 90, 36, 0.31, {{86, 3.8}, {121, 1.5}, {145, 1}, {164, 0.6}, {0, 0}, {0, 0}}},  // 1
    {6, 90, 33, 0.21, {{71, 3.8}, {98, 2.5}, {123, 2.2}, {149, 1.5}, {165, 0.6}, {0, 0}}},  // 2
    {6, 2.4, 59, 0.95, {{72, 3.5}, {94, 2.4}, {112, 1.7}, {151, 1.5}, {167, 0.4}, {0, 0}}},  // 3
    {5, 90, 38, 0.31, {{88, 4.7}, {119, 3.5}, {143, 1.2}, {166, 0.8}, {0, 0}, {0, 0}}},  // 4
    {6, 90, 36, 0.61, {{78, 4.5}, {102, 3.9}, {128, 3.5}, {151, 2.6}, {168, 1.1}, {0, 0}}},  // 5
    {6, 90, 41, 0.52, {{88, 4.5}, {112, 4.1}, {138, 3.4}, {158, 1.5}, {171, 0.6}, {0, 0}}},  // 6
    {5, 2.5, 73, 0.76, {{91, 3.2}, {121, 3.1}, {148, 1.9}, {172, 0.8}, {0, 0}, {0, 0}}},  // 7
    {5, 90, 84, 0.14, {{102, 5.8}, {123, 5.4}, {138, 5.2}, {159, 4.8}, {0, 0}, {0, 0}}},  // 8
    {6, 90, 41, 0.11, {{88, 5.4}, {123, 5.1}, {151, 4.9}, {172, 4.3}, {184, 2.5}, {0, 0}}},  // 9
};

// The only class with bikes that fill all six gears; those rows carry 7 as their first number, so
// that number is not a valid index into the 7-entry gear arrays.
const Pelnox::CatalogueBike Pelnox::TwoStrokeBikes[9] = {
    {6, 2.8, 54, 0.45, {{62, 4}, {86, 2.9}, {112, 2.23}, {151, 1.72}, {166, 0.38}, {0, 0}}},  // 0
    {7, 3.1, 56, 0.45, {{73, 4}, {104, 2.9}, {126, 2.23}, {147, 1.72}, {161, 1.38}, {173, 0.6}}},  // 1
    {6, 3.2, 59, 0.45, {{72, 4.1}, {109, 3.7}, {136, 2.23}, {156, 1.72}, {172, 0.38}, {0, 0}}},  // 2
    {7, 3.4, 61, 0.45, {{76, 4}, {106, 2.9}, {129, 2.23}, {151, 1.9}, {164, 1.6}, {179, 1}}},  // 3
    {6, 3.5, 59, 0.45, {{88, 4.1}, {124, 3.2}, {152, 2.1}, {164, 1.6}, {178, 0.8}, {0, 0}}},  // 4
    {6, 3.5, 62, 0.35, {{86, 4.1}, {126, 3.2}, {153, 2.1}, {162, 1.6}, {174, 0.8}, {0, 0}}},  // 5
    {7, 4.8, 38, 0.45, {{98, 5.2}, {121, 4.8}, {134, 4.3}, {146, 4.1}, {162, 4}, {184, 2.2}}},  // 6
    {6, 6, 68, 0.45, {{97, 5.2}, {119, 4.8}, {132, 4.3}, {143, 4.1}, {178, 4}, {0, 0}}},  // 7
    {7, 4.2, 71, 0.45, {{76, 5.2}, {97, 4.8}, {121, 4.3}, {145, 4.1}, {172, 4}, {196, 2.2}}},  // 8
};
// clang-format on

// HePlayer, XePlayer, HeAI, XeAI, LevelAI, Distance. At every level 0..17 the
// player rides the bike that unlocks at that level.
// clang-format off
const ChampionRace Pelnox::Ladder[19] = {
    {1, 0, 1, 1, 0, 0},   // 0
    {1, 3, 2, 0, 0, 0},   // 1
    {2, 0, 0, 0, 0, 0},   // 2
    {0, 0, 1, 4, 0, 0},   // 3
    {0, 1, 0, 2, 0, 0},   // 4
    {0, 3, 2, 1, 0, 0},   // 5
    {1, 5, 1, 6, 0, 0},   // 6
    {2, 2, 0, 6, 0, 0},   // 7
    {0, 6, 0, 8, 0, 0},   // 8
    {0, 7, 1, 7, 0, 0},   // 9
    {2, 4, 0, 12, 0, 0},  // 10
    {2, 5, 0, 13, 0, 0},  // 11
    {0, 13, 2, 6, 0, 0},  // 12
    {0, 14, 1, 8, 0, 0},  // 13
    {1, 8, 0, 18, 0, 0},  // 14
    {0, 18, 2, 7, 0, 0},  // 15
    {2, 7, 0, 19, 1, 0},  // 16
    {2, 8, 0, 19, 1, 0},  // 17
    {2, 8, 0, 19, 2, 0},  // every other level: the last race, hard, for ever
};

// Runs parallel to OpenBikes: entry 3 is 5, so bike 3 unlocks at level 5, which is also the level
// where the ladder has the player ride it. A bike without an entry here would read as level 0 and
// count as unlocked.
const int Pelnox::UnlockOpen[20] = {3, 4, 5, 5, 7, 7, 8, 9, 9, 9, 10, 10, 11, 12, 13, 13, 14, 14, 15, 16};
// The only zeros in the three unlock tables are the first two entries here, which is what makes
// StartNewPlayer settle on this class.
const int Pelnox::UnlockOgirinal[10] = {0, 0, 1, 1, 4, 6, 7, 10, 14, 15};
const int Pelnox::UnlockTwoStroke[9] = {2, 6, 7, 7, 10, 11, 13, 16, 17};
// clang-format on

void Pelnox::UploadDragBikeInformation(engine::SettingsStore& store, std::uint8_t Object,
                                       int soCapSo, float delayDeBa, float tocDoDeBa,
                                       float maxSpeedKhiXoc, float tocDoCaoNhatSo1, float giaTocSo1,
                                       float tocDoCaoNhatSo2, float giaTocSo2,
                                       float tocDoCaoNhatSo3, float giaTocSo3,
                                       float tocDoCaoNhatSo4, float giaTocSo4,
                                       float tocDoCaoNhatSo5, float giaTocSo5,
                                       float tocDoCaoNhatSo6, float giaTocSo6) {
  const Keys::BikeRecordKeys& k = Keys::Record(Object);
  store.SetInt(k.SoCapSo, soCapSo);
  store.SetFloat(k.DelayDeBa, delayDeBa);
  store.SetFloat(k.TocDoDeBa, tocDoDeBa);
  store.SetFloat(k.MaxSpeedKhiXoc, maxSpeedKhiXoc);
  // Entry 0 is padding so that the loop index is the gear number, matching the key arrays.
  const float top[7] = {0,
                        tocDoCaoNhatSo1,
                        tocDoCaoNhatSo2,
                        tocDoCaoNhatSo3,
                        tocDoCaoNhatSo4,
                        tocDoCaoNhatSo5,
                        tocDoCaoNhatSo6};
  const float gain[7] = {0, giaTocSo1, giaTocSo2, giaTocSo3, giaTocSo4, giaTocSo5, giaTocSo6};
  // Starts at 1 because key entry 0 is nullptr. Gears the bike lacks are written too, as zeros:
  // loading a four-gear bike after a six-gear one must clear gears 5 and 6, or the old bike's
  // figures would stay in the record.
  for (int g = 1; g <= 6; ++g) {
    store.SetFloat(k.TocDoCaoNhatSo[g], top[g]);
    store.SetFloat(k.GiaTocSo[g], gain[g]);
  }
}

namespace {

// Fills `into` from the record: its own arrays when nothing else shares them,
// else new ones.
void DownloadInto(engine::SettingsStore& store, const Keys::BikeRecordKeys& k, DragBike& into) {
  // Writing into a shared array would change the numbers of another DragBike, so a shared one is
  // replaced and its other holders keep their values. The size test guarantees that indices 1..6
  // exist before the loop below fills them.
  auto own = [](FloatArray& a) {
    if (a.size() != 7 || !a.Unshared()) a = FloatArray(7);
    a[0] = 0;  // entry 0 belongs to no gear
  };
  own(into.TocDoCaoNhatTaiCapSo);
  own(into.GiaTocTaiCapSo);
  for (std::size_t g = 1; g <= 6; ++g) {
    into.TocDoCaoNhatTaiCapSo[g] = store.GetFloat(k.TocDoCaoNhatSo[g]);
    into.GiaTocTaiCapSo[g] = store.GetFloat(k.GiaTocSo[g]);
  }
  into.SoCapSo = store.GetInt(k.SoCapSo);
  into.DelayDeBa = store.GetFloat(k.DelayDeBa);
  into.TocDoDeBa = store.GetFloat(k.TocDoDeBa);
  into.MaxSpeedKhiXoc = store.GetFloat(k.MaxSpeedKhiXoc);
  // This field has no key in the stored record, so it is reset here; otherwise a reused DragBike
  // would carry its old value over to the newly read bike.
  into.CongDonMaxSpeed = 0;
}

// The constructor arguments are placeholders, since DownloadInto overwrites the numbers and every
// gear entry before the bike is returned.
DragBike Download(engine::SettingsStore& store, const Keys::BikeRecordKeys& k) {
  DragBike bike(0, 0, FloatArray(7), FloatArray(7), 0, 0);
  DownloadInto(store, k, bike);
  return bike;
}

}  // namespace

DragBike Pelnox::DownloadDragInformation(engine::SettingsStore& store) {
  return Download(store, Keys::PlayerRecord());
}

void Pelnox::DownloadDragInformation(engine::SettingsStore& store, DragBike& into) {
  DownloadInto(store, Keys::PlayerRecord(), into);
}

DragBike Pelnox::DownloadAIDragInformation(engine::SettingsStore& store) {
  return Download(store, Keys::AIRecord());
}

// Gear is zero-based here, so Gear[0] is gear 1, with top speed in column 0 and gain in column 1.
// The upload takes them as alternating top speed and gain; all are floats, so a swapped pair would
// compile and store wrong figures.
void Pelnox::LoadBike(engine::SettingsStore& store, std::uint8_t Object, const CatalogueBike& b) {
  UploadDragBikeInformation(store, Object, b.SoCapSo, b.DelayDeBa, b.TocDoDeBa, b.MaxSpeedKhiXoc,
                            b.Gear[0][0], b.Gear[0][1], b.Gear[1][0], b.Gear[1][1], b.Gear[2][0],
                            b.Gear[2][1], b.Gear[3][0], b.Gear[3][1], b.Gear[4][0], b.Gear[4][1],
                            b.Gear[5][0], b.Gear[5][1]);
}

// With an id outside the table the record keeps the bike loaded before, and the caller gets no
// sign of it. Ids are per class: 15 is a bike here but not in the other two classes.
void Pelnox::SetOpenDragBike(engine::SettingsStore& store, std::uint8_t Object, int id) {
  if (const CatalogueBike* b = Row(OpenBikes, id)) LoadBike(store, Object, *b);
}

void Pelnox::SetOgirinalDragBike(engine::SettingsStore& store, std::uint8_t Object, int id) {
  if (const CatalogueBike* b = Row(OgirinalBikes, id)) LoadBike(store, Object, *b);
}

void Pelnox::SetTwoStrokeDragBike(engine::SettingsStore& store, std::uint8_t Object, int id) {
  if (const CatalogueBike* b = Row(TwoStrokeBikes, id)) LoadBike(store, Object, *b);
}

void Pelnox::SetTwoValveDragBike(engine::SettingsStore& /*store*/, std::uint8_t /*Object*/,
                                 int /*id*/) {}

// Level 17 returns row 17 with LevelAI 1, while 18 and -1 both return row 18, the same bikes with
// LevelAI 2.
ChampionRace Pelnox::GetChampionRace(int level) {
  constexpr int kLastLevel = 17;
  return level >= 0 && level <= kLastLevel ? Ladder[level] : Ladder[kLastLevel + 1];
}

// Zero is both a real unlock level and the answer for an unknown class or bike: class 1 bike 0 and
// class 3 bike 0 both give 0. A caller that must tell them apart has to check the id against
// BikeCount first.
int Pelnox::LayLevelCuaXe(int He, int Xe) {
  switch (He) {
    case 2:
      return LevelXeTwoStroke(Xe);
    case 1:
      return LevelXeOriginal(Xe);
    case 0:
      return LevelXeOpen(Xe);
    default:
      return 0;
  }
}

int Pelnox::LevelXeOpen(int Xe) {
  const int* level = Row(UnlockOpen, Xe);
  return level ? *level : 0;
}

int Pelnox::LevelXeOriginal(int Xe) {
  const int* level = Row(UnlockOgirinal, Xe);
  return level ? *level : 0;
}

int Pelnox::LevelXeTwoStroke(int Xe) {
  const int* level = Row(UnlockTwoStroke, Xe);
  return level ? *level : 0;
}

// Fills only the bike record; the stored class and bike selection are the caller's to write, as
// StartNewPlayer does. The class numbers must stay in step with LayLevelCuaXe and BikeCount.
void Pelnox::SetDragBikeOfClass(engine::SettingsStore& store, int He, std::uint8_t Object,
                                int id) {
  switch (He) {
    case 0: SetOpenDragBike(store, Object, id); break;
    case 1: SetOgirinalDragBike(store, Object, id); break;
    case 2: SetTwoStrokeDragBike(store, Object, id); break;
    case 3: SetTwoValveDragBike(store, Object, id); break;
    default: break;
  }
}

// Counts come from the array sizes, so loops over a class follow the catalogue. Class 3 falls to
// the default and gives 0, which makes such loops skip it.
int Pelnox::BikeCount(int He) {
  switch (He) {
    case 0:
      return static_cast<int>(std::size(OpenBikes));
    case 1:
      return static_cast<int>(std::size(OgirinalBikes));
    case 2:
      return static_cast<int>(std::size(TwoStrokeBikes));
    default:
      return 0;
  }
}

// Searches classes in order and bikes by id. Class 0 starts at level 3 and yields nothing, so the
// search stops at class 1 bike 0, storing HePlayer 1, XeDangChon1 0 and that bike's record.
bool Pelnox::StartNewPlayer(engine::SettingsStore& store) {
  // One row of any kind counts as an existing player, so this has to run before other code writes
  // to the store.
  if (!store.Entries().empty()) return false;
  for (int he = 0; he < 4; ++he)
    for (int xe = 0; xe < BikeCount(he); ++xe)
      if (LayLevelCuaXe(he, xe) <= 0) {  // a new player is on level 0
        // Class, selected bike and record are written together so that the selection and the
        // numbers raced with agree. The loop keeps he within 0..3, so XeDangChonOf cannot return
        // nullptr here.
        store.SetInt(Keys::HePlayer, he);
        store.SetInt(Keys::XeDangChonOf(he), xe);
        SetDragBikeOfClass(store, he, 1, xe);
        return true;
      }
  return false;
}

