// The computer opponent's bike: blips its engine during the countdown,
// launches at the go lamp and shifts by itself a random delay after each
// gear is used up. Difficulty ("RaceLevel") sets all of it.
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

class AIcontroller : public engine::Component {
 public:
  // Scene wiring (set by the builder).
  engine::GameObject* gameController = nullptr;
  GameConTroller* gct = nullptr;
  engine::GameObject* ShowOject = nullptr;  // visible bike model
  engine::Animator* SobjectAni = nullptr;
  engine::GameObject* DiemHuong = nullptr;  // aim point the model faces
  engine::Body* DHrig = nullptr;
  // Race state.
  int CapSoHienTai = 1;
  float Xoc = 0;        // rev level 0..100
  float delayDeBa = 0;  // copy of the record's DelayDeBa
  float TocDoHienTai = 0;
  float GiaTocHienTai = 0;
  float TocDoDaSo = 0;
  float KhoangCachTDCN = 0;
  float KhoangCachTDHT = 0;
  float PhanTramTocDoHienTai = 0;  // shift progress, %
  float PhanTramTocDoThat = 0;
  DragBike XeHienTai;  // this race's copy of the opponent's bike
  BikeSoundSet* danHoi = nullptr;
  BikeExhaust* khoiControl = nullptr;
  BikeRider* CharHienTai = nullptr;
  float MucXocLyTuong = 0;   // rev target of the current blip
  float ThoiGianChoXoc = 1;  // rev pause left, s
  bool ChoPhepXoc = false;   // revving allowed (clutch pressed)
  bool CanDich = false;
  bool KichHoatGiaToc = false;  // not used
  bool ChoDaSo = false;         // a shift is scheduled
  float ThoiGianChoDaSo = 0;    // not used
  bool IsDaSo = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnContactBegin(engine::GameObject& other) override;

  void sansang();
  void OnXoc();
  void OnThongGa();
  void RefreshXocOption();
  void DeBa();
  void TangTocDo();
  void DaSo();
  void BocDau();
  void TatAni();
  void SetNullFX();
  float LayPhanTram(float Value, float PhanTramCanLay);
  float KiemTraPhanTram(float Value, float SoCanKiemTra);

  // SoCapSo - 1, kept inside the record's arrays.
  int TopGear() const;
};
