#include "race/DenTinhHieu.h"

#include "engine/game_object.h"

namespace {
void Hide(engine::GameObject* o) {
  if (o) o->SetActive(false);
}
void Light(engine::GameObject* o) {
  if (o) o->SetActive(true);
}
}  // namespace

void DenTinhHieu::Start() { DisableAllLight(); }

void DenTinhHieu::Giayhientai(int value) {
  giayhientai = value;
  DisableAllLight();
  switch (value) {
    case 0:
      Light(Den0);
      StartRoutine(waitAndDisableAll(0.5f));
      break;
    case 1:
      Light(Den1);
      break;
    case 2:
      Light(Den2);
      break;
    case 3:
      Light(Den3);
      break;
    default:
      Light(Den4);
      break;  // 4 or more, or negative
  }
}

void DenTinhHieu::DisableAllLight() {
  Hide(Den4);
  Hide(Den3);
  Hide(Den2);
  Hide(Den1);
  Hide(Den0);
}

engine::Routine DenTinhHieu::waitAndDisableAll(float second) {
  co_await engine::WaitSeconds{second};
  DisableAllLight();
}
