// The start-light tree: one lamp lit per countdown value, the go lamp going
// dark by itself half a second later. A lamp that comes on plays the audio
// source on its object, if it has one (the start beeps).
#pragma once

#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
}

class DenTinhHieu : public engine::Component {
 public:
  engine::GameObject* Den4 = nullptr;  // waiting lamp: 4 or more
  engine::GameObject* Den3 = nullptr;
  engine::GameObject* Den2 = nullptr;
  engine::GameObject* Den1 = nullptr;
  engine::GameObject* Den0 = nullptr;  // go lamp

  // The property: read the last value, write to light its lamp.
  int Giayhientai() const { return giayhientai; }
  void Giayhientai(int value);

  void Start() override;
  void DisableAllLight();
  engine::Routine waitAndDisableAll(float second);

 private:
  int giayhientai = 0;  // countdown value last given
};
