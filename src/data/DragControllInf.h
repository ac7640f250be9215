// A rider's live control state. The bike controllers carry the same fields
// on themselves; this record exists for code that wants them as one value.
#pragma once

#include <cstdint>

struct DragControllInf {
  std::int32_t CapSoHienTai = 1;      // current gear
  float Xoc = 0.0f;                   // rev level 0..100
  float TocDoHienTai = 0.0f;          // current speed
  float GiaTocHienTai = 0.0f;         // current gear's gain, as last applied
  float DelayDebaHienTai = 0.0f;      // launch charge
  float TocDoDaSo = 0.0f;             // speed at the last gear change
  float KhoangCachTDCN = 0.0f;        // gear top speed - TocDoDaSo
  float KhoangCachTDHT = 0.0f;        // current speed - TocDoDaSo
  float PhanTramTocDoHienTai = 0.0f;  // KhoangCachTDHT as percent of KhoangCachTDCN
  float PhanTramTocDoThat = 0.0f;     // current speed as percent of gear top speed
};
