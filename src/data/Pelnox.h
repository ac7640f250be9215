// The game's built-in data and its bike-record transfer: the bike catalogue,
// the championship ladder, the unlock levels, and the moves of a DragBike to
// and from the two stored bike records. Every store operation takes the
// scene's store as its first argument (the game has no global store).
#pragma once

#include <cstdint>

#include "data/ChampionRace.h"
#include "data/DragBike.h"

namespace engine {
class SettingsStore;
}

class Pelnox {
 public:
  Pelnox() = delete;

  // Writes the sixteen numbers into the record chosen by `Object`: 1 the
  // player's, anything else the opponent's ("AI" keys).
  static void UploadDragBikeInformation(engine::SettingsStore& store, std::uint8_t Object,
                                        int soCapSo, float delayDeBa, float tocDoDeBa,
                                        float maxSpeedKhiXoc, float tocDoCaoNhatSo1,
                                        float giaTocSo1, float tocDoCaoNhatSo2, float giaTocSo2,
                                        float tocDoCaoNhatSo3, float giaTocSo3,
                                        float tocDoCaoNhatSo4, float giaTocSo4,
                                        float tocDoCaoNhatSo5, float giaTocSo5,
                                        float tocDoCaoNhatSo6, float giaTocSo6);
  // A new record with new 7-entry arrays (entry 0 is 0) from the stored record.
  static DragBike DownloadDragInformation(engine::SettingsStore& store);
  // The same record into `into`, reusing its arrays when no other record
  // shares them (a panel that downloads on every tap allocates nothing).
  static void DownloadDragInformation(engine::SettingsStore& store, DragBike& into);
  static DragBike DownloadAIDragInformation(engine::SettingsStore& store);

  // Catalogue loaders: bike `id` of the class into the record chosen by
  // `Object`. An id outside the class writes nothing.
  static void SetOpenDragBike(engine::SettingsStore& store, std::uint8_t Object, int id);
  static void SetOgirinalDragBike(engine::SettingsStore& store, std::uint8_t Object, int id);
  static void SetTwoStrokeDragBike(engine::SettingsStore& store, std::uint8_t Object, int id);
  // Class 3 has no bikes: writes nothing.
  static void SetTwoValveDragBike(engine::SettingsStore& store, std::uint8_t Object, int id);
  // The loader of class `He` (0..3) with bike `id`; nothing for any other class.
  static void SetDragBikeOfClass(engine::SettingsStore& store, int He, std::uint8_t Object, int id);

  // The ladder row of `level`; any level outside 0..17 gets the last row.
  static ChampionRace GetChampionRace(int level);
  // Unlock level of bike `Xe` of class `He`; 0 (never locked) outside the tables.
  static int LayLevelCuaXe(int He, int Xe);
  static int LevelXeOpen(int Xe);
  static int LevelXeOriginal(int Xe);
  static int LevelXeTwoStroke(int Xe);

  // Bikes in the catalogue of class `He` (20, 10, 9, 0); 0 for any other class.
  static int BikeCount(int He);

  // A store with no rows at all (the first start): the player's class and bike
  // become the first the starting level unlocks, with its record, so a new
  // player does not ride a bike the garage forbids. Any other store is left
  // as it is. True when it wrote.
  static bool StartNewPlayer(engine::SettingsStore& store);

 private:
  struct CatalogueBike {
    int SoCapSo;
    float DelayDeBa;
    float TocDoDeBa;
    float MaxSpeedKhiXoc;
    float Gear[6][2];  // gears 1..6: top speed, gain per speed step
  };

  static void LoadBike(engine::SettingsStore& store, std::uint8_t Object,
                       const CatalogueBike& bike);

  static const CatalogueBike OpenBikes[20];
  static const CatalogueBike OgirinalBikes[10];
  static const CatalogueBike TwoStrokeBikes[9];
  static const ChampionRace Ladder[19];  // levels 0..17, then the row for every other level
  static const int UnlockOpen[20];
  static const int UnlockOgirinal[10];
  static const int UnlockTwoStroke[9];
};
