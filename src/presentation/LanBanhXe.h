// Spins a bike's two wheels with its speed (100 degrees per second per unit).
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}
class PlayerController;
class AIcontroller;

class LanBanhXe : public engine::Component {
 public:
  engine::GameObject* Player = nullptr;  // the bike whose speed turns the wheels
  bool IsAi = false;
  PlayerController* pct = nullptr;
  AIcontroller* aict = nullptr;
  engine::GameObject* BanhTruoc = nullptr;  // front wheel
  engine::GameObject* BanhSau = nullptr;    // rear wheel

  void Start() override;
  void Update() override;
};
