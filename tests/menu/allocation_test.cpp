// No heap allocation in any frame step of the menu after its first: every
// allocation of the process is counted while the player goes through every
// screen, browses, toggles, slides and uses, and while a screen stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/heap_counter.h"
#include "data/Keys.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class menuAllocation : public MenuFixture {
 protected:
  void Prepare(engine::SettingsStore& s) override { s.SetInt(Keys::PlayerLevel, 40); }

  // Controls are looked up before counting: the lookup is the test's, not the game's.
  struct Step {
    const char* control;
    float slide = -1;  // >= 0: set this slider instead of tapping
  };
  long long Counted(const std::vector<Step>& steps, int idleTicks = 30) {
    std::vector<engine::GameObject*> objects;
    for (const Step& s : steps) objects.push_back(&Obj(s.control));
    long long n = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_TRUE(objects[i]->activeInHierarchy()) << steps[i].control << " is not on screen";
      const long long before = heap_counter::Allocations();
      if (steps[i].slide >= 0) {
        g.game.SetSlider(*objects[i], steps[i].slide);
      } else {
        g.game.PressControl(*objects[i]);
        g.game.ReleaseControl(*objects[i]);
      }
      g.Ticks(1);
      const long long made = heap_counter::Allocations() - before;
      EXPECT_EQ(made, 0) << "tapping " << steps[i].control;
      n += made;
    }
    const long long before = heap_counter::Allocations();
    g.Ticks(idleTicks);
    n += heap_counter::Allocations() - before;
    return n;
  }
};

TEST_F(menuAllocation, NoneOnAnyScreenOrControlAfterTheFirstTick) {
  struct Screen {
    const char* name;
    std::vector<Step> steps;
  } screens[] = {
      {"main menu, standing", {}},
      {"garage",
       {{"btn_garage"}, {"garage_next"}, {"garage_next"}, {"garage_prev"},
        {"garage_class_ogirinal"}, {"garage_next"}, {"garage_class_twostroke"},
        {"garage_class_open"}, {"garage_use"}, {"btn_back"}}},
      // USE is offered on a rider other than the one in use.
      {"rider",
       {{"btn_rider"}, {"rider_next"}, {"rider_prev"}, {"rider_next"}, {"rider_use"}, {"btn_back"}}},
      {"tuning",
       {{"btn_tuning"}, {"tuning_gear2"}, {"tuning_slider", 0.8f}, {"tuning_gear3"},
        {"tuning_slider", 0.1f}, {"tuning_reset"}, {"tuning_back"}}},
      {"race settings",
       {{"btn_race"}, {"ai_next"}, {"ai_prev"}, {"ai_class_ogirinal"}, {"dist_far"},
        {"level_hard"}, {"dist_near"}, {"level_easy"}, {"ai_class_open"}, {"btn_back"}}},
      {"championship", {{"btn_championship"}, {"champ_back"}}},
      {"reset question", {{"btn_reset"}, {"reset_no"}}},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(Counted(s.steps, 120), 0);
  }
  // Standing a long while on the busiest screen.
  Tap("btn_garage");
  EXPECT_EQ(Counted({}, 600), 0) << "garage, standing";
}

}  // namespace
