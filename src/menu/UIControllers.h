// The menu controller: switches the menu screens, turns the show models, runs
// the garage, opponent, championship and rider steps, and starts races.
#pragma once

#include <cstdint>

#include "data/ChampionRace.h"
#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class UIControllers : public engine::Component {
 public:
  engine::GameObject* MainMenuUI = nullptr;
  engine::GameObject* ChampionRaceUI = nullptr;
  engine::GameObject* Sprite201m = nullptr;  // championship badge: near distance
  engine::GameObject* Sprite402m = nullptr;  // championship badge: far distance

 private:
  ChampionRace Cham;  // the championship race fetched when its screen opened

 public:
  engine::GameObject* RaceSettingUI = nullptr;
  engine::GameObject* ShowXeAI = nullptr;  // opponent's bike show model
  engine::GameObject* GarageUI = nullptr;
  engine::GameObject* ShowXeGarageObject = nullptr;
  engine::GameObject* GarageUseButton = nullptr;
  engine::GameObject* ActiveLevelUI = nullptr;     // lock notice
  engine::GameObject* AcctiveLevelText = nullptr;  // carries the lock notice's label

 private:
  engine::Text* levelText = nullptr;  // resolved from AcctiveLevelText

 public:
  engine::GameObject* ChangeCharacterUI = nullptr;
  engine::GameObject* ShowNhanVatObject = nullptr;
  engine::GameObject* BackButton = nullptr;  // shared back: garage, rider, race settings
  engine::GameObject* ToolUI = nullptr;
  engine::GameObject* ShowXeToolUI = nullptr;
  std::int32_t TongSoXeOpen = 0;
  std::int32_t TongSoXeOgirinal = 0;
  std::int32_t TongSoXeTwoStroke = 0;
  std::int32_t TongSoXeTwoValve = 0;
  std::int32_t TongSoChar = 0;
  engine::Text* Distance_text = nullptr;  // distance stepper label (no control offers the stepper)
  // The bike and rider the player has are marked on their screens, with no
  // USE on them.
  engine::GameObject* GarageCurrentUI = nullptr;  // "YOUR BIKE"
  engine::GameObject* RiderUseButton = nullptr;
  engine::GameObject* RiderCurrentUI = nullptr;   // "YOUR RIDER"

 private:
  std::int32_t HePlayertamluu = 0, XePlayertamluu = 0, HeAItamluu = 0, XeAItamluu = 0;
  std::int32_t HeTamThoi = 0, XeTamThoi = 0;      // garage snapshot
  std::int32_t BienDungTamChangeCharacterUI = 0;  // rider snapshot

 public:
  void Start() override;
  void Update() override;

  // Screens.
  void MainMenuON();
  void ChampionRaceON();
  void RaceSettingON();
  void GarageON();
  void ChangeCharacterON();
  void ToolUION();

  // Race start, difficulty and distance steppers, reset.
  void btn_StartRace();
  void btn_StartSingleMode();
  // The launch practice: "SingleMode" 3, then the race scene.
  void btn_StartLaunchPractice();
  void btn_RaceLevel(int levels);
  void btn_DuongChay(int z);
  void CleanAllKey();

  // Garage.
  void CheckLevelCanUse();
  void NextGarageUI_Button();
  void PreGarageUI_Button();
  void UseGarage_Button();
  void btn_Garage_Back();

  // Opponent and championship.
  void SetRandomAIChacter();
  void ChangeNextAI();
  void ChangePreAI();
  void ChongTrungXe();
  void btn_Back_ChampionRace();
  void btn_StartChampionMode();

  // Rider screen.
  void NextChangeCharacterUI_Button();
  void PreChangeCharacterUI_Button();
  void UseChangeCharacter_Button();
  void btn_ChangeCharacter_Back();

 private:
  void OffTatCaUI();
  void XoayXe();
  void XoayNhanVat();
  void XoayAI();
  void XoayXeToolUI();
  void SetBienTamThoi();
  void SetHeVaXePlayer();
  void TamLuuXePlayerVaAI();
  void SetChampion();
  void TraVeXePlayerVaAI();
  void StartChangeCharacterUI();
  int CountOf(int he) const;
  void WrapStoredBike();
  void WrapStoredRider();
  void MarkCurrentBike();
  void MarkCurrentRider();
};
