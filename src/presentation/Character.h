// A rider: sets its animator's parameters when its bike tells it to.
#pragma once

#include "engine/component.h"
#include "race/BikeNeighbours.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class PlayerController;
class AIcontroller;

class Character : public engine::Component, public BikeRider {
 public:
  engine::GameObject* ControlObject = nullptr;  // the bike this rider belongs to
  bool IsPlayer = false;
  PlayerController* pct = nullptr;
  AIcontroller* AIct = nullptr;
  engine::Animator* CharAni = nullptr;

  void Start() override;
  // Declares the rider animator's parameters ("SanSang", "Xoc", "DeBa",
  // "QuaSo", "DaSo", "NamXoe") while a scene is built.
  static engine::Animator& DeclareParameters(engine::Animator& animator);

  void SanSang() override;
  void Xoc(float xoc) override;
  void DeBa() override;
  void Chay() override;
  void DaSo() override;
  void TatDaSo();
  void NamXoe() override;
  void NgoiChay() override;
  bool IsNamXoe() override;

 private:
  // The animator's parameters by id, looked up once at Start (-1: by name,
  // which declares a missing one the way the animator does).
  enum Param { kSanSang, kXoc, kDeBa, kQuaSo, kDaSo, kNamXoe, kParams };
  void SetBool(Param p, bool value);
  int ids_[kParams] = {-1, -1, -1, -1, -1, -1};
};
