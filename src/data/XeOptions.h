// Scene component holding one bike's numbers; at scene start it writes them
// into the player's stored bike record (not DelayDeBa nor TocDoDeBa).
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

class XeOptions : public engine::Component {
 public:
  std::string TenXe;  // shown nowhere
  std::int32_t SoCapSo = 0;
  float GiaTocKhiXoc = 0.0f;  // goes to "TocDoKhiXoc"
  float MaxSpeedKhiXoc = 0.0f;
  float TocDoCaoNhatSo1 = 0.0f;
  float GiaTocSo1 = 0.0f;
  float TocDoCaoNhatSo2 = 0.0f;
  float GiaTocSo2 = 0.0f;
  float TocDoCaoNhatSo3 = 0.0f;
  float GiaTocSo3 = 0.0f;
  float TocDoCaoNhatSo4 = 0.0f;
  float GiaTocSo4 = 0.0f;
  float TocDoCaoNhatSo5 = 0.0f;
  float GiaTocSo5 = 0.0f;
  float TocDoCaoNhatSo6 = 0.0f;
  float GiaTocSo6 = 0.0f;

  void Start() override;
};
