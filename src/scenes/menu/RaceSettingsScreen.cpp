// The race settings screen: the opponent's bike, class and rider, the
// distance and difficulty, and the RACE and SOLO starts.
#include "data/Keys.h"
#include "engine/game.h"
#include "engine/settings_store.h"
#include "menu/ChonHeAI_UI.h"
#include "menu/ChonHe_AI.h"
#include "menu/DistanceSettingUI.h"
#include "menu/LevelSetting_UI.h"
#include "menu/SoundOnClick.h"
#include "menu/UIControllers.h"
#include "menu/UnitLabels.h"
#include "scenes/menu/MenuScreens.h"

namespace menu_kit {

RaceSettingsParts BuildRaceSettingsScreen(MenuContext& c, GameObject& raceSet,
                                          const ChampionshipParts& champ) {
  Scene& s = c.s;
  UIControllers& ui = c.ui;
  SoundOnClick& snd = c.snd;
  Title(s, "race_title", &raceSet, "RACE SETTINGS");
  auto* aiName = TextAt(s, "ai_bike_name", &raceSet, kTop, {0, 330}, {700, 70}, "", 50)
                     .GetComponent<engine::Text>();
  TextAt(s, "ai_caption", &raceSet, kTop, {0, 150}, {400, 60}, "OPPONENT", 40, kDim);
  auto& aiShow = BikeShow<ChonHe_AI>(s, "ShowXeAI", &raceSet, {0, 0, 0}, true, aiName);
  // The opponent's rider stands beside the turning bike.
  GameObject& aiRider = s.CreateObject("ShowAIRider", &raceSet);
  aiRider.transform().localPosition = {1.5f, 0, 0.4f};
  RiderShow(s, aiRider, true, c.d);
  ButtonAt(s, "ai_prev", &raceSet, kCentre, {-560, -40}, {120, 120}, "<", [&ui, &snd] {
    snd.ChosePlay();
    ui.ChangePreAI();
  });
  ButtonAt(s, "ai_next", &raceSet, kCentre, {560, -40}, {120, 120}, ">", [&ui, &snd] {
    snd.ChosePlay();
    ui.ChangeNextAI();
  });
  GameObject& aiPanelObj = s.CreateObject("ai_class_panel", &raceSet);
  aiPanelObj.AddComponent<engine::RectTransform>().stretch = true;
  auto& aiPanel = aiPanelObj.AddComponent<ChonHeAI_UI>();
  ClassToggles(s, aiPanelObj, aiPanel, "ai_class_", 220, [&snd] { snd.ChonHePlay(); });
  aiPanel.ChonheAIController = &aiShow.gameObject();
  aiPanel.UIcontroller = &c.controllerObj;

  // Distance and difficulty make one row centred on the screen (-575..575).
  TextAt(s, "dist_caption", &raceSet, kBottom, {-345, -275}, {460, 50}, "DISTANCE", 36, kDim);
  TextAt(s, "level_caption", &raceSet, kBottom, {255, -275}, {640, 50}, "DIFFICULTY", 36, kDim);
  auto& dist = raceSet.AddComponent<DistanceSettingUI>();
  auto& near = ToggleAt(s, "dist_near", &raceSet, kBottom, {-465, -180}, {220, 80}, "201 m");
  auto& far = ToggleAt(s, "dist_far", &raceSet, kBottom, {-225, -180}, {220, 80}, "402 m");
  dist.NearDistanceUI = &near.gameObject();
  dist.FarDistanceUI = &far.gameObject();
  near.onValueChanged.push_back([&dist](bool) { dist.enableNearDistanceToggle(); });
  far.onValueChanged.push_back([&dist](bool) { dist.enableFarDistanceToggle(); });
  auto& lvl = raceSet.AddComponent<LevelSetting_UI>();
  auto& easy = ToggleAt(s, "level_easy", &raceSet, kBottom, {35, -180}, {200, 80}, "EASY");
  auto& medium = ToggleAt(s, "level_medium", &raceSet, kBottom, {255, -180}, {200, 80}, "MEDIUM");
  auto& hard = ToggleAt(s, "level_hard", &raceSet, kBottom, {475, -180}, {200, 80}, "HARD");
  lvl.EazyUI = &easy.gameObject();
  lvl.MediumUI = &medium.gameObject();
  lvl.Hard_UI = &hard.gameObject();
  easy.onValueChanged.push_back([&lvl](bool) { lvl.enableEazyToggle(); });
  medium.onValueChanged.push_back([&lvl](bool) { lvl.enableMediumToggle(); });
  hard.onValueChanged.push_back([&lvl](bool) { lvl.enableHardToggle(); });
  for (auto* t : {&near, &far, &easy, &medium, &hard})
    t->onValueChanged.push_back(WhenOn([&snd] { snd.ChosePlay(); }));
  // The distances in the player's units wherever the menu names them.
  auto& units = s.CreateObject("UnitLabels").AddComponent<UnitLabels>();
  units.AddDistance(*near.gameObject().GetComponent<engine::Text>(), 201);
  units.AddDistance(*far.gameObject().GetComponent<engine::Text>(), 402);
  units.AddDistance(*champ.badge201.GetComponent<engine::Text>(), 201);
  units.AddDistance(*champ.badge402.GetComponent<engine::Text>(), 402);
  ButtonAt(s, "btn_start_race", &raceSet, kBottom, {-180, -40}, {320, 100}, "RACE", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartRace();
  });
  ButtonAt(s, "btn_start_solo", &raceSet, kBottom, {180, -40}, {320, 100}, "SOLO", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartSingleMode();
  });

  auto open = [&ui, &dist, &lvl, &aiPanel, &s] {
    ui.RaceSettingON();
    dist.RefreshDistanceSetting();
    // The toggles show the stored difficulty; anything they cannot show
    // falls back to medium.
    int level = s.game().store().GetInt(Keys::RaceLevel);
    if (level >= 0 && level <= 2)
      lvl.enableToggle(level);
    else
      lvl.RefreshLevelSetting();
    if (aiPanel.OpenToggle) aiPanel.enableToggle(s.game().store().GetInt(Keys::HeAI));
  };
  return {aiShow.gameObject(), open};
}

}  // namespace menu_kit
