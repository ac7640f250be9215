// `bikes`: prints the built-in catalogue as the race will see it, by loading
// each bike into a scratch store and downloading it like the race does.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/commands.h"
#include "data/Pelnox.h"
#include "engine/settings_store.h"
#include "engine/text_safety.h"

namespace {

// Indexed by class number, so the order matters and the loop over `he` must stay within these
// four.
const char* const kClassNames[] = {"Open", "Ogirinal", "TwoStroke", "TwoValve"};


}  // namespace

// The first argument settles the matter: help returns 0, anything else returns 2 before a table
// line is printed.
int RunBikesCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf("usage: dragbike bikes\n  the bike catalogue as the race reads it\n");
      return 0;
    }
    std::fprintf(stderr, "dragbike bikes: unknown argument '%s' (bikes takes none)\n",
                 engine::Printable(argv[i]).c_str());
    return 2;
  }
  std::printf("%-9s %4s %5s %9s %9s %14s %6s  %s\n", "class", "bike", "gears", "TocDoDeBa",
              "DelayDeBa", "MaxSpeedKhiXoc", "unlock", "gear 1.. top/gain");
  int total = 0;
  for (int he = 0; he < 4; ++he) {
    for (int xe = 0; xe < Pelnox::BikeCount(he); ++xe) {
      engine::MemorySettingsStore store;  // fresh, so nothing leaks between bikes
      Pelnox::SetDragBikeOfClass(store, he, 1, xe);
      const DragBike bike = Pelnox::DownloadDragInformation(store);
      // SoCapSo counts the unused slot 0 as well, so a value of 6 prints as 5 gears and the loop
      // below runs from 1 to 5.
      std::printf("%-9s %4d %5d %9g %9g %14g %6d ", kClassNames[he], xe, bike.SoCapSo - 1,
                  static_cast<double>(bike.TocDoDeBa), static_cast<double>(bike.DelayDeBa),
                  static_cast<double>(bike.MaxSpeedKhiXoc), Pelnox::LayLevelCuaXe(he, xe));
      // Held to the table's real size, so a gear count larger than the table can't index past its
      // end.
      const int gears = std::min(bike.SoCapSo, static_cast<int>(bike.TocDoCaoNhatTaiCapSo.size()));
      for (int g = 1; g < gears; ++g) {
        const auto n = static_cast<std::size_t>(g);
        char cell[32];
        // Top and gain are joined first so that the pair can be padded as one column.
        std::snprintf(cell, sizeof cell, "%3g/%g",
                      static_cast<double>(bike.TocDoCaoNhatTaiCapSo[n]),
                      static_cast<double>(bike.GiaTocTaiCapSo[n]));
        // The last gear goes without padding, which keeps trailing spaces off the line.
        std::printf(g + 1 < gears ? " %-8s" : " %s", cell);
      }
      std::printf("\n");
      ++total;
    }
  }
  std::printf("%d bikes (unlock: championship level needed, shown to the player as +1)\n", total);
  return 0;
}
