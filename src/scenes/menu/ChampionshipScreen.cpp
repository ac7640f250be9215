// The championship screen: the level, the ladder's two bikes nose to nose,
// the race's distance badge, BACK and START.
#include "menu/ChonHe.h"
#include "menu/ChonHe_AI.h"
#include "menu/LevelBoard.h"
#include "menu/SoundOnClick.h"
#include "menu/UIControllers.h"
#include "scenes/menu/MenuScreens.h"

namespace menu_kit {

ChampionshipParts BuildChampionshipScreen(MenuContext& c, GameObject& champ) {
  Scene& s = c.s;
  UIControllers& ui = c.ui;
  SoundOnClick& snd = c.snd;
  Title(s, "champ_title", &champ, "CHAMPIONSHIP");
  TextAt(s, "champ_level_caption", &champ, kTop, {-80, 150}, {200, 70}, "LEVEL", 44, kDim);
  GameObject& champLevel =
      TextAt(s, "champ_level", &champ, kTop, {80, 150}, {120, 70}, "", 56, kGold);
  champLevel.AddComponent<LevelBoard>().LevelText = &champLevel;
  auto* champPlayerName =
      TextAt(s, "champ_player_bike", &champ, kBottom, {-360, -260}, {600, 70}, "", 48)
          .GetComponent<engine::Text>();
  TextAt(s, "champ_vs", &champ, kBottom, {0, -260}, {120, 70}, "VS", 52, kGold);
  auto* champAIName = TextAt(s, "champ_ai_bike", &champ, kBottom, {360, -260}, {600, 70}, "", 48)
                          .GetComponent<engine::Text>();
  GameObject& badge201 = TextAt(s, "Sprite201m", &champ, kTop, {0, 240}, {260, 80}, "201 m", 52);
  badge201.AddComponent<engine::Image>().sprite = "badge";
  GameObject& badge402 = TextAt(s, "Sprite402m", &champ, kTop, {0, 240}, {260, 80}, "402 m", 52);
  badge402.AddComponent<engine::Image>().sprite = "badge";
  // Side on and nose to nose: the models' front is +z, away from the camera.
  BikeShow<ChonHe>(s, "ChampPlayerShow", &champ, {-1.6f, 0, 0}, false, champPlayerName)
      .transform()
      .localRotation = engine::Quat::Euler(0, 90, 0);
  BikeShow<ChonHe_AI>(s, "ChampAIShow", &champ, {1.6f, 0, 0}, true, champAIName)
      .transform()
      .localRotation = engine::Quat::Euler(0, -90, 0);
  ButtonAt(s, "champ_back", &champ, kTopLeft, {40, 40}, {260, 90}, "BACK", [&ui, &snd] {
    snd.BackPlay();
    ui.btn_Back_ChampionRace();
  });
  ButtonAt(s, "champ_start", &champ, kBottom, {0, -60}, {420, 120}, "START", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartChampionMode();
  });
  return {badge201, badge402};
}

}  // namespace menu_kit
