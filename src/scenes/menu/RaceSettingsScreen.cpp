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
  // The race on the left (distance, difficulty, the starts), a column from
  // the left edge as the main menu's; the opponent on the right (classes, its
  // name between < and >, the bike under them), as the main menu shows the
  // player's. Each object is placed by its middle at a share of the width.
  auto place = [](GameObject& o, float share, float x, float y) {
    auto* r = o.GetComponent<engine::RectTransform>();
    r->anchor = {share, 0};
    r->pivot = {0.5f, 0};
    r->offset = {x, y};
  };
  constexpr float kLeftHalf = 0.75f, kRightHalf = 0.25f;
  GameObject& aiCaption =
      TextAt(s, "ai_caption", &raceSet, kTop, {}, {600, 50}, "OPPONENT", 36, kDim);
  place(aiCaption, kLeftHalf, 0, 128);
  GameObject& aiNameObj = TextAt(s, "ai_bike_name", &raceSet, kTop, {}, {600, 60}, "", 44);
  place(aiNameObj, kLeftHalf, 0, 310);
  aiNameObj.GetComponent<engine::RectTransform>()->size = {440, 60};
  auto* aiName = aiNameObj.GetComponent<engine::Text>();
  auto& aiShow = BikeShow<ChonHe_AI>(s, "ShowXeAI", &raceSet, {0, 0, 0}, true, aiName);
  // The opponent's rider stands beside the turning bike.
  GameObject& aiRider = s.CreateObject("ShowAIRider", &raceSet);
  aiRider.transform().localPosition = c.d.aiRiderAt;
  RiderShow(s, aiRider, true, c.d);
  auto& prev = ButtonAt(s, "ai_prev", &raceSet, kTop, {}, {100, 100}, "<", [&ui, &snd] {
    snd.ChosePlay();
    ui.ChangePreAI();
  });
  place(prev.gameObject(), kLeftHalf, -300, 290);
  auto& next = ButtonAt(s, "ai_next", &raceSet, kTop, {}, {100, 100}, ">", [&ui, &snd] {
    snd.ChosePlay();
    ui.ChangeNextAI();
  });
  place(next.gameObject(), kLeftHalf, 300, 290);
  GameObject& aiPanelObj = s.CreateObject("ai_class_panel", &raceSet);
  aiPanelObj.AddComponent<engine::RectTransform>().stretch = true;
  auto& aiPanel = aiPanelObj.AddComponent<ChonHeAI_UI>();
  ClassToggles(s, aiPanelObj, aiPanel, "ai_class_", 180, [&snd] { snd.ChonHePlay(); });
  {
    int i = 0;
    for (GameObject* t : {aiPanel.OpenUI, aiPanel.OgirinalUI, aiPanel.TwostrokeUI}) {
      place(*t, kLeftHalf, -240.0f + 240.0f * static_cast<float>(i++), 180);
      t->GetComponent<engine::RectTransform>()->size = {224, 100};
    }
  }
  aiPanel.ChonheAIController = &aiShow.gameObject();
  aiPanel.UIcontroller = &c.controllerObj;

  auto row = [&](GameObject& o, float x, float y) { place(o, kRightHalf, x, y); };
  GameObject& distCaption =
      TextAt(s, "dist_caption", &raceSet, kTop, {}, {704, 50}, "DISTANCE", 36, kDim);
  row(distCaption, 0, 128);
  GameObject& levelCaption =
      TextAt(s, "level_caption", &raceSet, kTop, {}, {704, 50}, "DIFFICULTY", 36, kDim);
  row(levelCaption, 0, 298);
  auto& dist = raceSet.AddComponent<DistanceSettingUI>();
  auto& near = ToggleAt(s, "dist_near", &raceSet, kTop, {}, {344, 100}, "201 m");
  auto& far = ToggleAt(s, "dist_far", &raceSet, kTop, {}, {344, 100}, "402 m");
  row(near.gameObject(), -180, 180);
  row(far.gameObject(), 180, 180);
  dist.NearDistanceUI = &near.gameObject();
  dist.FarDistanceUI = &far.gameObject();
  near.onValueChanged.push_back([&dist](bool) { dist.enableNearDistanceToggle(); });
  far.onValueChanged.push_back([&dist](bool) { dist.enableFarDistanceToggle(); });
  auto& lvl = raceSet.AddComponent<LevelSetting_UI>();
  auto& easy = ToggleAt(s, "level_easy", &raceSet, kTop, {}, {224, 100}, "EASY");
  auto& medium = ToggleAt(s, "level_medium", &raceSet, kTop, {}, {224, 100}, "MEDIUM");
  auto& hard = ToggleAt(s, "level_hard", &raceSet, kTop, {}, {224, 100}, "HARD");
  row(easy.gameObject(), -240, 350);
  row(medium.gameObject(), 0, 350);
  row(hard.gameObject(), 240, 350);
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
  auto& race = ButtonAt(s, "btn_start_race", &raceSet, kTop, {}, {704, 110}, "RACE", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartRace();
  });
  row(race.gameObject(), 0, 486);
  auto& solo = ButtonAt(s, "btn_start_solo", &raceSet, kTop, {}, {344, 100}, "SOLO", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartSingleMode();
  });
  row(solo.gameObject(), -180, 612);
  // The start and launch of the chosen bike, again and again, with no opponent.
  auto& practice =
      ButtonAt(s, "btn_start_practice", &raceSet, kTop, {}, {344, 100}, "LAUNCH PRACTICE", [&ui, &snd] {
        snd.StartRacePlay();
        ui.btn_StartLaunchPractice();
      });
  practice.gameObject().GetComponent<engine::Text>()->fontSize = 32;
  row(practice.gameObject(), 180, 612);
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
