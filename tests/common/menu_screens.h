// Every screen of the menu scene and the taps from the main menu that reach
// it: the layout tests walk the lot (a new screen goes here and every one of
// them checks it).
#pragma once

#include <vector>

namespace testing_support {

struct MenuScreen {
  const char* name;
  std::vector<const char*> taps;  // object names, tapped in turn from the main menu
  bool desktop = false;           // the window's menu, with QUIT
};

inline const std::vector<MenuScreen>& MenuScreens() {
  static const std::vector<MenuScreen> screens = {
      {"main menu", {}},
      {"main menu on a desktop", {}, true},
      {"race settings", {"btn_race"}},
      {"race settings, the other choices", {"btn_race", "dist_far", "level_hard", "ai_class_open"}},
      {"championship", {"btn_championship"}},
      {"garage, the bike in use", {"btn_garage"}},
      {"garage, another bike", {"btn_garage", "garage_class_ogirinal", "garage_next"}},
      {"garage, a locked bike", {"btn_garage", "garage_class_open", "garage_prev"}},
      {"garage, after USE", {"btn_garage", "garage_class_ogirinal", "garage_next", "garage_use"}},
      {"rider, the rider in use", {"btn_rider"}},
      {"rider, after USE", {"btn_rider", "rider_next", "rider_use"}},
      {"tuning", {"btn_tuning"}},
      {"guide, card 1", {"btn_guide"}},
      {"guide, card 2", {"btn_guide", "guide_next"}},
      {"guide, card 3", {"btn_guide", "guide_next", "guide_next"}},
      {"erase question", {"btn_reset"}},
      {"quit question", {"btn_quit"}, true},
      {"settings", {"btn_settings"}},
      {"settings, every second choice",
       {"btn_settings", "settings_mph", "settings_feet", "settings_left", "settings_ghost_off",
        "settings_quality_fast", "settings_export"}},
      {"settings, ONLINE on and what it sends", {"btn_settings", "settings_online_on"}},
      {"leaderboard, no boards here", {"btn_leaderboard"}},
      {"leaderboard, choosing a name",
       {"btn_settings", "settings_online_on", "settings_back", "btn_leaderboard", "board_rename",
        "name_key_W", "name_key_M"}},
  };
  return screens;
}

}  // namespace testing_support
