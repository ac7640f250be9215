/*
 * Turns the selected bike's stored records into a gear label and two bar positions. Refresh brings
 * the bike into XeLayOption, and Update recomputes the display from that copy on later frames.
 * Gear tunings and top speeds are read from the store at each use, so changes there show without a
 * Refresh, while gear count and accelerations wait for one.
 */
#include "menu/OptionsBoxControllers.h"

#include <cstdio>
#include <string>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "data/PhanTram.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/ClassPickers.h"

void OptionsBoxControllers::Start() {
  if (GearText) gearText = GearText->GetComponent<engine::Text>();
  if (AcceleratorSlider) acceleratorSli = AcceleratorSlider->GetComponent<engine::Slider>();
  if (MaxspeedSlider) maxspeedSli = MaxspeedSlider->GetComponent<engine::Slider>();
  Refresh();
}

void OptionsBoxControllers::Refresh() {
  // The selected bike is loaded before XeLayOption is filled, since the copy is taken from the
  // store.
  UpdateDragInf();
  Pelnox::DownloadDragInformation(store(), XeLayOption);
}

void OptionsBoxControllers::UpdateDragInf() {
  int he = store().GetInt(Keys::HePlayer);
  if (const char* key = Keys::XeDangChonOf(he))
    menu_class::LoadDragBike(store(), he, 1, store().GetInt(key));
}

// The tuning the race applies is per gear, so the panel shows their mean over
// the bike's gears ("DragTool" itself is written by nothing).
float OptionsBoxControllers::LayGiaTriTool() const {
  const std::int64_t gears = std::int64_t{XeLayOption.SoCapSo} - 1;
  // Only 4 to 6 gears are averaged; any other count gives 0. Four gears tuned 0.5, 0.5, 0.5 and 1
  // give 2.5 / 4 = 0.625.
  if (gears < 4 || gears > 6) return 0;
  float sum = 0;
  for (int g = 1; g <= gears; ++g) sum += store().GetFloat(Keys::DragToolOf(g));
  return sum / static_cast<float>(gears);
}

float OptionsBoxControllers::GiaTocTrungBinh() const {
  const FloatArray& a = XeLayOption.GiaTocTaiCapSo;
  // SoCapSo is one more than the gear count and entry 0 is left out, so 5 averages entries 1 to 4.
  switch (XeLayOption.SoCapSo) {
    case 5: return (a[1] + a[2] + a[3] + a[4]) * 0.25f;
    case 6: return (a[1] + a[2] + a[3] + a[4] + a[5]) / 5;
    case 7: return (a[1] + a[2] + a[3] + a[4] + a[5] + a[6]) / 6;
    default: return 0;
  }
}

float OptionsBoxControllers::TocDoTrungBinh() const {
  auto& s = store();
  auto top = [&s](int g) { return s.GetFloat(Keys::PlayerRecord().TocDoCaoNhatSo[g]); };
  switch (XeLayOption.SoCapSo) {
    case 5: return (top(1) + top(2) + top(3) + top(4)) * 0.25f;
    case 6: return (top(1) + top(2) + top(3) + top(4) + top(5)) / 5;
    case 7: return (top(1) + top(2) + top(3) + top(4) + top(5) + top(6)) / 6;
    default: return 0;
  }
}

float OptionsBoxControllers::GiatocTool() const {
  float t = LayGiaTriTool();
  float g = GiaTocTrungBinh();
  float p = PhantramCongtruGiatoc;
  // Tuning 0.5 is neutral and either end moves the mean by the full p percent. With g = 4, p = 10
  // and t = 0.25, the factor is 50 and the result 4 - 50 * 0.4 / 100 = 3.8; t = 0.75 gives 4.2.
  if (t < 0.5f) return g - (100 - 200 * t) * (g * p / 100) / 100;
  if (t > 0.5f) return g + (t - 0.5f) * 100 * 2 * (g * p / 100) / 100;
  return g;
}

float OptionsBoxControllers::MaxspeedTool() const {
  float t = LayGiaTriTool();
  float s = TocDoTrungBinh();
  float q = PhantramCongtruMaxspeed;
  if (t == 0.5f) return s;
  // The sign is opposite to GiatocTool, so tuning trades top speed for acceleration. With s = 160,
  // q = 10 and t = 0.75, a is -50 and the result 152.
  float a = t < 0.5f ? 100 - 200 * t : (t - 0.5f) * 100 * -2;
  return s + a * (s * q / 100) / 100;
}

void OptionsBoxControllers::Update() {
  if (gearText) {
    // Rewritten only on change, so the steady frame builds no string.
    const long long gears = std::int64_t{XeLayOption.SoCapSo} - 1;
    char buf[24];
    int n = std::snprintf(buf, sizeof buf, "%lld", gears);
    if (gearText->text.compare(0, std::string::npos, buf, static_cast<size_t>(n)) != 0)
      gearText->text.assign(buf, static_cast<size_t>(n));
  }
  // The scaling comes to a division by 5 here and by 200 below: an acceleration of 4 or a top
  // speed of 160 both put their bar at 0.8.
  if (acceleratorSli) acceleratorSli->SetValueWithoutNotify(GiatocTool() * 100 / 5 / 100);
  if (maxspeedSli) maxspeedSli->SetValueWithoutNotify(MaxspeedTool() * 100 / 200 / 100);
}

float OptionsBoxControllers::LayPhanTram(float Value, float PhanTramCanLay) {
  // The leading :: selects the free function; without it the member would call itself.
  return ::LayPhanTram(Value, PhanTramCanLay);
}
float OptionsBoxControllers::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}
