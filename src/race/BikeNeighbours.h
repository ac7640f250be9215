// What a bike calls on the neighbours that join it when they are present: its
// rider, its exhaust, its engine-sound set and, for the player's bike, the
// HUD. They live in the race's presentation and join from that side (they
// register themselves, or their chooser hands them over), so the race runs,
// links and is tested without any of them.
#pragma once

#include <string>

#include "engine/math.h"

// The rider's animation (Character).
class BikeRider {
 public:
  virtual ~BikeRider() = default;
  virtual void SanSang() = 0;
  virtual void Xoc(float xoc) = 0;
  virtual void DeBa() = 0;
  virtual void Chay() = 0;
  virtual void DaSo() = 0;
  virtual void NamXoe() = 0;
  virtual void NgoiChay() = 0;
  virtual bool IsNamXoe() = 0;
};

// The exhaust's smoke and the tyre's chirp (KhoiController).
class BikeExhaust {
 public:
  virtual ~BikeExhaust() = default;
  virtual void GaAnti() = 0;
  virtual void Net() = 0;
  virtual void ThongGa() = 0;
  virtual void Chay() = 0;
};

// The engine-sound set (DanHoi).
class BikeSoundSet {
 public:
  virtual ~BikeSoundSet() = default;
  virtual void Net() = 0;
  virtual void BatThongGa(float MucAmPhu) = 0;
  virtual void BatDeBa(float MucAmPhu) = 0;
  virtual void TatGaAnti() = 0;
  virtual void Chay(float vol) = 0;
  virtual void TatChay() = 0;
  virtual void daSo() = 0;
  virtual void BatVeDich(float MucAmPhu) = 0;
  virtual void DestroyDanHoi() = 0;
};

// The player's HUD: the shift's judgement and the bonus notices (StartusBar).
class BikeHud {
 public:
  virtual ~BikeHud() = default;
  virtual void SetDasoResult(const std::string& result, engine::Color ogirinalColor,
                             engine::Color lightColor) = 0;
  virtual void ThongBaoTangSpeedUp() = 0;
  virtual void ThongBaoGiamSpeedUp() = 0;
};
