// The menu's screens, one builder each. The menu scene calls them in a fixed
// order (which is the order its objects are made and updated in) and wires
// what one screen hands to another.
#pragma once

#include <functional>

#include "scenes/menu/MenuKit.h"

class LeaderboardUI;

namespace menu_kit {

// The main menu without its buttons: the buttons open the other screens, so
// they are made last (BuildMainMenuButtons).
struct MainMenuParts {
  GameObject& root;
  GameObject& buttons;       // hidden while a question, the guide or the settings are up
  GameObject& showBase;      // the turning bike and rider
  GameObject& resetConfirm;  // the questions' and the guide's panels, filled in later
  GameObject& quitConfirm;
  GameObject& guidePanel;
};
MainMenuParts BuildMainMenu(MenuContext& c, GameObject& canvas);

struct ChampionshipParts {
  GameObject& badge201;
  GameObject& badge402;
};
ChampionshipParts BuildChampionshipScreen(MenuContext& c, GameObject& screen);

struct RaceSettingsParts {
  GameObject& aiShow;
  std::function<void()> open;  // the screen, with its toggles on the stored choices
};
RaceSettingsParts BuildRaceSettingsScreen(MenuContext& c, GameObject& screen,
                                          const ChampionshipParts& champ);

struct GarageParts {
  GameObject& show;
  GameObject& useButton;
  GameObject& current;
  GameObject& lock;
  GameObject& lockLevel;
  std::function<void()> open;  // the screen, its class toggle and performance panel
};
GarageParts BuildGarageScreen(MenuContext& c, GameObject& screen);

struct RiderParts {
  GameObject& show;
  GameObject& useButton;
  GameObject& current;
};
RiderParts BuildRiderScreen(MenuContext& c, GameObject& screen);

struct TuningParts {
  GameObject& show;
  std::function<void()> open;  // the screen on gear I, its gear toggles centred
};
TuningParts BuildTuningScreen(MenuContext& c, GameObject& screen);

// The LEADERBOARD panel over `parent`, hidden until opened.
LeaderboardUI& BuildLeaderboardScreen(MenuContext& c, GameObject& parent);

// The main menu's buttons, its two questions, the guide and the settings.
struct MainMenuOpeners {
  std::function<void()> race, garage, tuning;
};
void BuildMainMenuButtons(MenuContext& c, const MainMenuParts& menu, const MainMenuOpeners& open);

}  // namespace menu_kit
