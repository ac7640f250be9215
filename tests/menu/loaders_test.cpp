// The menu keeps both stored bike records on the selected bikes every frame,
// whatever else wrote to the store in between (its loaders skip only the
// frames in which nothing in the store changed).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class menuLoaders : public MenuFixture {
 protected:
  // The record `object` should hold: the catalogue's numbers for the bike the
  // store selects, through a scratch store.
  void ExpectRecordOfSelectedBike(std::uint8_t object) {
    const bool ai = object == 0;
    const int he = I(ai ? Keys::HeAI : Keys::HePlayer);
    const int bike = I(ai ? Keys::XeDangChonAIOf(he) : Keys::XeDangChonOf(he));
    engine::MemorySettingsStore want;
    Pelnox::SetDragBikeOfClass(want, he, object, bike);
    for (const auto& e : want.Entries()) {
      const engine::StoredValue* held = g.store.Find(e.key);
      ASSERT_NE(held, nullptr) << e.key;
      EXPECT_EQ(held->kind, e.kind) << e.key;
      EXPECT_EQ(held->i, e.i) << e.key;
      EXPECT_EQ(held->f, e.f) << e.key;
    }
  }
};

TEST_F(menuLoaders, RecordsFollowTheSelectionWhateverElseWrites) {
  struct Case {
    const char* what;
    std::function<void(engine::SettingsStore&)> write;
  } cases[] = {
      {"a player record key overwritten", [](auto& s) { s.SetFloat(Keys::TocDoCaoNhatSo3, 1); }},
      {"an opponent record key overwritten", [](auto& s) { s.SetFloat("GiaTocSo2AI", 0); }},
      {"the player's class changed", [](auto& s) { s.SetInt(Keys::HePlayer, 1); }},
      {"the opponent's bike changed", [](auto& s) { s.SetInt(Keys::XeDangChonAIOf(0), 7); }},
      {"everything erased", [](auto& s) { s.DeleteAll(); }},
      {"nothing", [](auto&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.Ticks(3);  // standing: the loaders skip
    c.write(g.store);
    g.Ticks(1);
    ExpectRecordOfSelectedBike(1);
    ExpectRecordOfSelectedBike(0);
  }
}

}  // namespace
