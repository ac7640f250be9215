/*
 * Moves the tuning value of one gear between the settings store and the slider. GearDangTool
 * chooses the store key, so SetGear refreshes the slider as soon as the gear changes. Awake
 * resolves the slider before Start first reads the store into it.
 */
#include "menu/DragToolbar.h"

#include "data/Keys.h"
#include "data/PhanTram.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"

void DragToolbar::Awake() {
  if (ToolSlider) toolSlider = ToolSlider->GetComponent<engine::Slider>();
}

void DragToolbar::Start() { RefreshValue(); }

void DragToolbar::OnValueChange() {
  const char* key = Keys::DragToolOf(GearDangTool);
  if (key && toolSlider) store().SetFloat(key, toolSlider->value());
}

void DragToolbar::RefreshValue() {
  // No tuned gear: the slider keeps what it shows. Shown without notify:
  // showing the stored value is not a new setting.
  const char* key = Keys::DragToolOf(GearDangTool);
  if (key && toolSlider) toolSlider->SetValueWithoutNotify(store().GetFloat(key));
}

void DragToolbar::ResetValue() {
  if (const char* key = Keys::DragToolOf(GearDangTool)) store().SetFloat(key, 0.5f);
  RefreshValue();
}

void DragToolbar::ResetAll() {
  // Writes the keys of gears 1 to 6 whichever gear is selected; the refresh then brings the slider
  // into line.
  for (int gear = 1; gear <= 6; ++gear) store().SetFloat(Keys::DragToolOf(gear), 0.5f);
  RefreshValue();
}

void DragToolbar::SetGear(int gear) {
  GearDangTool = gear;
  RefreshValue();
}

float DragToolbar::LayPhanTram(float Value, float PhanTramCanLay) {
  return ::LayPhanTram(Value, PhanTramCanLay);
}
float DragToolbar::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}
