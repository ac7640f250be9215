// The speed step both bikes take every 0.1 s of game time, as a plain step
// over the fields they share: the percentages describe the speed before the
// step, the gain is added while below the gear's top speed, and a speed at or
// past the top speed is pulled back to it.
#pragma once

#include <cstddef>

#include "data/PhanTram.h"

template <class Bike>
void SpeedStep(Bike& b) {
  const auto g = static_cast<std::size_t>(b.CapSoHienTai);
  const float T = b.XeHienTai.TocDoCaoNhatTaiCapSo[g];
  const float S = b.TocDoDaSo;
  const float V = b.TocDoHienTai;
  b.KhoangCachTDCN = T - S;
  b.KhoangCachTDHT = V - S;
  b.PhanTramTocDoHienTai = KiemTraPhanTram(b.KhoangCachTDCN, b.KhoangCachTDHT);
  b.PhanTramTocDoThat = KiemTraPhanTram(T, V);
  if (V < T) {
    b.GiaTocHienTai = b.XeHienTai.GiaTocTaiCapSo[g];
    b.TocDoHienTai = V + b.XeHienTai.GiaTocTaiCapSo[g];
  } else {
    b.TocDoHienTai = T;
  }
}
