/*
 * Makes bike records, empty or from given arrays, and can raise a record's top-gear limit in
 * place.
 */
#include "data/DragBike.h"

#include <utility>

#include "data/PhanTram.h"

DragBike::DragBike() : TocDoCaoNhatTaiCapSo(8), GiaTocTaiCapSo(8) {}

DragBike::DragBike(int socapso, float DelayDeba, FloatArray tocdocaonhattaicapso,
                   FloatArray giatoctaicapso, float tocdodeba, float maxspeedkhixoc)
    : SoCapSo(socapso),
      TocDoCaoNhatTaiCapSo(std::move(tocdocaonhattaicapso)),
      GiaTocTaiCapSo(std::move(giatoctaicapso)),
      TocDoDeBa(tocdodeba),
      MaxSpeedKhiXoc(maxspeedkhixoc),
      DelayDeBa(DelayDeba) {}

void DragBike::CongMaxSpeed() {
  if (SoCapSo < 5 || SoCapSo > 7) return;
  const auto top = static_cast<std::size_t>(SoCapSo - 1);
  // A caller-made array may be shorter than the stored records' 7 entries.
  if (top >= TocDoCaoNhatTaiCapSo.size()) return;
  float& speed = TocDoCaoNhatTaiCapSo[top];
  // The write lands in the shared array and compounds: with 5 slots, gear 4 at 160 and a 10
  // percent bonus becomes 176, and a second call starts from 176.
  speed += LayPhanTram(speed, CongDonMaxSpeed);
}
