/*
 * Shows how one gear's stored tuning shifts the balance between acceleration and top speed.
 * SetGearMode chooses the gear, and Update rereads that gear's tuning and repositions both bars,
 * so a changed value shows without a call here.
 */
#include "menu/ToolOptionController.h"

#include <string>

#include "data/Keys.h"
#include "data/PhanTram.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"

void ToolOptionController::Awake() {
  if (GearText) gearText = GearText->GetComponent<engine::Text>();
  if (AcceleratorSlider) acceleratorSlider = AcceleratorSlider->GetComponent<engine::Slider>();
  if (MaxspeedSlider) maxspeedSlider = MaxspeedSlider->GetComponent<engine::Slider>();
}

void ToolOptionController::SetGearMode(int gear) {
  GearDangTool = gear;
  if (gearText) gearText->text = std::to_string(gear);
}

float ToolOptionController::LayGiaTriTool() {
  const char* key = Keys::DragToolOf(GearDangTool);
  // A gear without a key reads as 0, which Update draws as the full swing towards top speed.
  return key ? store().GetFloat(key) : 0.0f;
}

void ToolOptionController::Update() {
  float t = LayGiaTriTool();
  if (t == 0.5f) {
    GiatocHienTai = MaxspeedHienTai = 0.5f;
  } else if (t < 0.5f) {
    // k grows from 0 at the middle to 100 at either end. With both percentages at 40 and t = 0.25,
    // k is 50 and each bar moves 50 * 0.2 / 100 = 0.1, giving acceleration 0.4 and top speed 0.6.
    float k = 100 - 200 * t;
    GiatocHienTai = 0.5f - k * (CongtruGiatoc * 0.5f / 100) / 100;
    MaxspeedHienTai = 0.5f + k * (CongtruMaxspeed * 0.5f / 100) / 100;
  } else {
    float k = (t - 0.5f) * 100 * 2;
    GiatocHienTai = 0.5f + k * (CongtruGiatoc * 0.5f / 100) / 100;
    MaxspeedHienTai = 0.5f - k * (CongtruMaxspeed * 0.5f / 100) / 100;
  }
  if (acceleratorSlider) acceleratorSlider->SetValueWithoutNotify(GiatocHienTai);
  if (maxspeedSlider) maxspeedSlider->SetValueWithoutNotify(MaxspeedHienTai);
}

float ToolOptionController::LayPhanTram(float Value, float PhanTramCanLay) {
  return ::LayPhanTram(Value, PhanTramCanLay);
}
float ToolOptionController::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}
