#include "race/DenTinhHieu.h"

#include "engine/audio.h"
#include "engine/game_object.h"

namespace {
void Hide(engine::GameObject* o) {
  if (o) o->SetActive(false);
}
}  // namespace

void DenTinhHieu::Start() { DisableAllLight(); }

void DenTinhHieu::Giayhientai(int value) {
  giayhientai = value;
  engine::GameObject* lamp = value == 0   ? Den0
                             : value == 1 ? Den1
                             : value == 2 ? Den2
                             : value == 3 ? Den3
                                          : Den4;  // 4 or more, or negative
  const bool wasLit = lamp && lamp->activeSelf();
  DisableAllLight();
  if (lamp) {
    lamp->SetActive(true);
    // A lamp coming on beeps, in this tick; the waiting lamp lit again for
    // the next count does not.
    if (!wasLit)
      if (auto* beep = lamp->GetComponent<engine::AudioSource>()) beep->Play();
  }
  if (value == 0) StartRoutine(waitAndDisableAll(0.5f));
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
