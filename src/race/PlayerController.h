// The player's bike: tuning, revving before the launch, the speed step, the
// launch, shift judgement, wheelie lift and the line contacts.
#pragma once

#include "data/DragBike.h"
#include "engine/component.h"
#include "race/BikeNeighbours.h"

namespace engine {
class Animator;
class Body;
class GameObject;
}  // namespace engine
class GameConTroller;
class TimeSlip;

class PlayerController : public engine::Component {
 public:
  // Scene wiring (set by the builder).
  engine::GameObject* GameControlObject = nullptr;
  GameConTroller* gct = nullptr;
  engine::GameObject* AI = nullptr;         // not used by this component
  engine::GameObject* ShowOject = nullptr;  // visible bike model
  engine::Animator* SobjectAni = nullptr;
  engine::GameObject* DiemHuong = nullptr;  // aim point the model faces
  engine::Body* DHrig = nullptr;
  engine::GameObject* Statusbar = nullptr;
  BikeHud* statusBar = nullptr;
  float PhantramCongtruGiatoc = 0;    // % gain swing of a fully turned gear tool
  float PhantramCongtruMaxspeed = 0;  // % top-speed swing of a fully turned gear tool
  // Race state.
  int CapSoHienTai = 1;  // current gear
  float Xoc = 0;         // rev level 0..100
  float delayDeBa = 0;   // launch charge 0..3
  float TocDoHienTai = 0;
  float GiaTocHienTai = 0;                // gain of the last speed step
  float TocDoDaSo = 0;                    // speed at the last shift
  float KhoangCachTDCN = 0;               // gear top speed - TocDoDaSo
  float KhoangCachTDHT = 0;               // current speed - TocDoDaSo
  float PhanTramTocDoHienTai = 0;         // shift progress, %
  float PhanTramTocDoThat = 0;            // speed as % of the gear's top speed
  DragBike XeHienTai;                     // this race's copy of the player's bike
  BikeSoundSet* danHoi = nullptr;               // engine-sound set, given by its chooser
  BikeExhaust* khoiControl = nullptr;  // registers itself
  BikeRider* CharHienTai = nullptr;       // registers itself
  bool win = false;
  bool CanDich = false;         // touched the finish line
  bool KichHoatGiaToc = false;  // not used
  bool IsNetPress = false;      // throttle held
  float MucXocGa = 0;           // rev rise per second (class)
  float HesoTraGa = 0;          // rev fall factor (class)
  float HesoTraDelay = 0;       // launch-charge fall factor (class)
  int PerfectCount = 0;         // consecutive PERFECT shifts
  float TocDoAo = 0;            // shift bonus
  bool IsDaSo = false;          // shifted at least once

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnContactBegin(engine::GameObject& other) override;

  void sansang();
  void XulyTool();
  float GiatriToolcuaGear(int gear);
  float LayMucxocTheoHe();
  float LayHesoTraGaTheoHe();
  float LayHesoTraDelayTheoHe();
  float LayTocdoaoTheoHe();
  void TangTocDo();
  void SetNullFX();
  void DeBa();
  void DaSo();
  void BocDau(float HeSoBocDau);
  void TatAni();
  float LayPhanTram(float Value, float PhanTramCanLay);
  float KiemTraPhanTram(float Value, float SoCanKiemTra);

  // Highest gear this bike can reach: SoCapSo - 1, kept inside the record's
  // arrays so an edited store cannot index past them.
  int TopGear() const;

 private:
  TimeSlip* Slip();
};
