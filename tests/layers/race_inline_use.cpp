// Uses the race inline only (an inline function, a constant and a field), so
// no call is left to fail at link time: where the race's headers are not on
// the include path, the compile itself refuses it. The build compiles this
// once as the race (it must build) and once as the data layer (it must not).
#include "race/PlayerController.h"
#include "race/ShiftWindow.h"
#include "race/TimeSlip.h"

int RaceInlineUse(const PlayerController& bike) {
  const bool perfect = InPerfectWindow(bike.PhanTramTocDoHienTai);
  return perfect && slip_marks::k60ft > 0 ? bike.CapSoHienTai : 0;
}
