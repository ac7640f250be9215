// Exhaust looks of one bike: idle glow, a revving puff per blip, running smoke.
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}
class PlayerController;
class AIcontroller;
class Khoi;

class KhoiController : public engine::Component {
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

  void Start() override;
  void RemapRefs(const engine::CloneMap& map) override;

  void GaAnti();
  void Net();
  void ThongGa();
  void Chay();

 private:
  void TatGaAnti();
};
