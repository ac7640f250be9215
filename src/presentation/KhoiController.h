// Exhaust looks of one bike: idle glow, a revving puff per blip, running
// smoke; at the launch, with the running smoke, the tyre chirps as loud and
// as long as the launch charge.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "race/BikeNeighbours.h"

namespace engine {
class AudioSource;
class GameObject;
}
class PlayerController;
class AIcontroller;
class Khoi;

class KhoiController : public engine::Component, public BikeExhaust {
 public:
  engine::GameObject* controllerObject = nullptr;  // the bike this set serves
  bool IsPlayer = false;
  PlayerController* pct = nullptr;
  AIcontroller* AIct = nullptr;
  engine::GameObject* gaAnti = nullptr;  // idle exhaust
  engine::GameObject* net = nullptr;     // revving smoke template, kept hidden
  engine::GameObject* chay = nullptr;    // running exhaust
  engine::GameObject* netObject = nullptr;  // live puff, if any
  Khoi* netKhoi = nullptr;
  engine::AudioSource* TiengLop = nullptr;  // tyre chirp at the launch
  float AmLopMax = 1;       // its volume at a full launch charge
  float LopNganNhat = 0.15f, LopDaiNhat = 0.6f;  // its length at no charge and at full, s

  void Start() override;
  void RemapRefs(const engine::CloneMap& map) override;

  void GaAnti() override;
  void Net() override;
  void ThongGa() override;
  void Chay() override;

  // A removed puff back into the pool, hidden.
  void GivePuff(Khoi& puff);
  size_t pooledPuffs() const { return pool_.size(); }

 private:
  void TatGaAnti();
  float LaunchCharge() const;  // 0..1
  void FillPool();
  Khoi* TakePuff();

  // Hidden copies of `net` made at Start, enough for the quickest blipping
  // while every earlier puff still fades, so no puff is made in a frame step.
  struct Puff {
    Khoi* khoi;
    bool woken;  // shown before: waking again is up to us
  };
  std::vector<Puff> pool_;
  bool pooling_ = false;
};
