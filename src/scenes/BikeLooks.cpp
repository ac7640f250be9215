/*
 * Reads the catalogue bikes into a table on first use and rates each against its own class. Ranges
 * derives the lowest and highest values from Table, and Shape turns a bike's numbers into shares
 * of them. Both caches are function-local statics, built once and constant afterwards, so returned
 * references stay valid.
 */
#include "scenes/BikeLooks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/Pelnox.h"
#include "engine/settings_store.h"

namespace bike_looks {

namespace {
constexpr int kClasses = 4;

// First gear's gain and the top gear's top speed: what a bike pulls with and
// what it reaches.
float PowerOf(const DragBike& b) { return b.GiaTocTaiCapSo.size() > 1 ? b.GiaTocTaiCapSo[1] : 0; }
// The last index is SoCapSo - 1, at least 1: a count of 6 reads entry 5. A list too short for it
// gives 0.
float TopOf(const DragBike& b) {
  const int top = std::max(1, b.SoCapSo - 1);
  return b.TocDoCaoNhatTaiCapSo.size() > static_cast<size_t>(top)
             ? b.TocDoCaoNhatTaiCapSo[static_cast<size_t>(top)]
             : 0;
}

struct Range {
  float lo = 0, hi = 0;
  // With lo 150 and hi 190, 180 gives 30 / 40 = 0.75. Equal ends give the middle instead of
  // dividing by zero.
  float Share(float v) const {
    return hi > lo ? std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f) : 0.5f;
  }
};
struct ClassRanges {
  Range power, top;
};

const std::vector<std::vector<DragBike>>& Table() {
  static const std::vector<std::vector<DragBike>> table = [] {
    std::vector<std::vector<DragBike>> t(kClasses);
    for (int k = 0; k < kClasses; ++k)
      for (int i = 0; i < Pelnox::BikeCount(k); ++i) {
        // A fresh store per bike, so no earlier selection carries over into this read.
        engine::MemorySettingsStore scratch;
        Pelnox::SetDragBikeOfClass(scratch, k, 1, i);
        t[static_cast<size_t>(k)].push_back(Pelnox::DownloadDragInformation(scratch));
      }
    return t;
  }();
  return table;
}

const std::array<ClassRanges, kClasses>& Ranges() {
  static const std::array<ClassRanges, kClasses> ranges = [] {
    std::array<ClassRanges, kClasses> r{};
    for (int k = 0; k < kClasses; ++k) {
      const auto& bikes = Table()[static_cast<size_t>(k)];
      if (bikes.empty()) continue;
      ClassRanges& c = r[static_cast<size_t>(k)];
      // Seeded from the first bike, since starting at 0 would pin lo there for positive values.
      c.power = {PowerOf(bikes[0]), PowerOf(bikes[0])};
      c.top = {TopOf(bikes[0]), TopOf(bikes[0])};
      for (const DragBike& b : bikes) {
        c.power = {std::min(c.power.lo, PowerOf(b)), std::max(c.power.hi, PowerOf(b))};
        c.top = {std::min(c.top.lo, TopOf(b)), std::max(c.top.hi, TopOf(b))};
      }
    }
    return r;
  }();
  return ranges;
}
}  // namespace

const DragBike& CatalogueBike(int he, int id) {
  static const DragBike none = [] {
    engine::MemorySettingsStore empty;
    return Pelnox::DownloadDragInformation(empty);
  }();
  const auto& table = Table();
  if (he < 0 || he >= kClasses || id < 0 ||
      id >= static_cast<int>(table[static_cast<size_t>(he)].size()))
    return none;
  return table[static_cast<size_t>(he)][static_cast<size_t>(id)];
}

void Shape(engine::Visual& look) {
  const int he = look.shade, id = look.variant;
  const auto& table = Table();
  // Checked here as well because CatalogueBike answers a bad index with an empty record, while
  // Ranges() below is indexed by he unchecked.
  if (he < 0 || he >= kClasses || id < 0 ||
      id >= static_cast<int>(table[static_cast<size_t>(he)].size())) {
    look.power = look.topSpeed = 0.5f;
    return;
  }
  const DragBike& b = CatalogueBike(he, id);
  const ClassRanges& r = Ranges()[static_cast<size_t>(he)];
  look.power = r.power.Share(PowerOf(b));
  look.topSpeed = r.top.Share(TopOf(b));
}

}  // namespace bike_looks
