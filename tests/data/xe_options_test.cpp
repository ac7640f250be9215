// XeOptions writes its bike into the player record when its scene starts.
#include <gtest/gtest.h>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "data/XeOptions.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings_store.h"

namespace {

// The component writes over a record that is already filled, so keys it leaves alone can be
// recognised by the old bike's 2.7 and 64. Gear g gets speed 11 * g and gain g, all different
// within each series, so two gears swapped on the way to the store would fail.
TEST(XeOptions, StartWritesThePlayerRecordAndLogs) {
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts adverts;
  // What a picker loaded before: DelayDeBa and TocDoDeBa must survive.
  Pelnox::SetOpenDragBike(store, 1, 19);
  // Gives the opponent's record known contents, so that a write to the wrong record shows up
  // against aiBefore.
  Pelnox::SetOpenDragBike(store, 0, 3);
  const auto aiBefore = Pelnox::DownloadAIDragInformation(store);

  engine::Game game(store, log, adverts);
  game.RegisterScene("opts", [](engine::Scene& scene) {
    // The fields are filled while the scene is being built, before Start copies them to the store.
    auto& x = scene.CreateObject("bike").AddComponent<XeOptions>();
    x.TenXe = "test bike";
    x.SoCapSo = 7;
    x.GiaTocKhiXoc = 0.9f;
    x.MaxSpeedKhiXoc = 0.4f;
    x.TocDoCaoNhatSo1 = 11;
    x.GiaTocSo1 = 1;
    x.TocDoCaoNhatSo2 = 22;
    x.GiaTocSo2 = 2;
    x.TocDoCaoNhatSo3 = 33;
    x.GiaTocSo3 = 3;
    x.TocDoCaoNhatSo4 = 44;
    x.GiaTocSo4 = 4;
    x.TocDoCaoNhatSo5 = 55;
    x.GiaTocSo5 = 5;
    x.TocDoCaoNhatSo6 = 66;
    x.GiaTocSo6 = 6;
  });
  game.LoadScene("opts");
  game.Tick();

  EXPECT_EQ(log.lines, (std::vector<std::string>{"Option Sended"}));
  const DragBike bike = Pelnox::DownloadDragInformation(store);
  EXPECT_EQ(bike.SoCapSo, 7);
  EXPECT_EQ(bike.MaxSpeedKhiXoc, 0.4f);
  // The field GiaTocKhiXoc is stored under the key TocDoKhiXoc, which lies outside the sixteen
  // keys of a record, so it is read straight from the store.
  EXPECT_EQ(store.GetFloat(Keys::TocDoKhiXoc), 0.9f);
  for (std::size_t g = 1; g <= 6; ++g) {
    EXPECT_EQ(bike.TocDoCaoNhatTaiCapSo[g], 11.0f * static_cast<float>(g));
    EXPECT_EQ(bike.GiaTocTaiCapSo[g], static_cast<float>(g));
  }
  EXPECT_EQ(bike.DelayDeBa, 2.7f) << "not written by XeOptions";
  EXPECT_EQ(bike.TocDoDeBa, 64.0f) << "not written by XeOptions";

  const auto ai = Pelnox::DownloadAIDragInformation(store);
  EXPECT_EQ(ai.SoCapSo, aiBefore.SoCapSo);
  EXPECT_EQ(ai.TocDoCaoNhatTaiCapSo[4], aiBefore.TocDoCaoNhatTaiCapSo[4]);
  // 2 * 16 + 1 = 33. Writing a key that is already present adds no entry.
  EXPECT_EQ(store.Entries().size(), 33u) << "two records and TocDoKhiXoc, nothing else";
}

}  // namespace
