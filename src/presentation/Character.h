// A rider: sets its animator's parameters when its bike tells it to.
#pragma once

#include "engine/component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class PlayerController;
class AIcontroller;

class Character : public engine::Component {
 public:
  engine::GameObject* ControlObject = nullptr;  // the bike this rider belongs to
  bool IsPlayer = false;
  PlayerController* pct = nullptr;
  AIcontroller* AIct = nullptr;
  engine::Animator* CharAni = nullptr;

  void Start() override;

  void SanSang();
  void Xoc(float xoc);
  void DeBa();
  void Chay();
  void DaSo();
  void TatDaSo();
  void NamXoe();
  void NgoiChay();
  bool IsNamXoe();
};
