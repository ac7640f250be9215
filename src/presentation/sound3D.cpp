/*
 * Lowers the volume of the opponent's engine as the two riders draw apart. Start takes the sound
 * set's own volume as the level heard side by side, and each Update measures the distance and sets
 * a volume on the straight line between that level and VolThapNhat.
 */
#include "presentation/sound3D.h"

#include <algorithm>
#include <string>

#include "data/PhanTram.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "presentation/DanHoi.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace {
// The opponent's set as its chooser gave it (a DanHoi), while it lives.
DanHoi* LiveSet(const AIcontroller* ai) {
  // Looked up anew on each use, because the controller can drop its set during a race. A set of
  // another type, or one whose object is no longer alive, counts as none.
  auto* set = ai ? dynamic_cast<DanHoi*>(ai->danHoi) : nullptr;
  return set && set->gameObject().alive() ? set : nullptr;
}
}  // namespace

void sound3D::Start() {
  pct = player ? player->GetComponent<PlayerController>() : nullptr;
  AIct = AI ? AI->GetComponent<AIcontroller>() : nullptr;
  // Without a live set BaseVol keeps the value it already has.
  if (DanHoi* set = LiveSet(AIct)) BaseVol = set->GetVol();
  DeltaAm = BaseVol - VolThapNhat;
  if (KhoangcachXanhat <= 0)
    log().Line("sound3D: KhoangcachXanhat " + std::to_string(KhoangcachXanhat) +
               " is not above 0; the opponent is heard at the far level once apart");
}

void sound3D::Update() {
  if (!player || !AI) return;
  KhoangCach = engine::Vec3::Distance(player->transform().position(), AI->transform().position());
  // At 50 of 200 units this is 25%. With BaseVol -10 and VolThapNhat -40 the volume is then -10 -
  // 30 * 0.25 = -17.5 dB. The test also keeps a far distance of zero out of the division.
  if (KhoangcachXanhat > 0)
    PhanTramKhoangCach = std::min(KhoangCach * 100 / KhoangcachXanhat, 100.0f);
  else
    PhanTramKhoangCach = KhoangCach > 0 ? 100.0f : 0.0f;
  if (DanHoi* set = LiveSet(AIct)) set->SetVol(BaseVol - DeltaAm * PhanTramKhoangCach / 100);
}

// The leading :: picks the shared function; without it the method would call itself.
float sound3D::LayPhanTram(float Value, float PhanTramCanLay) {
  return ::LayPhanTram(Value, PhanTramCanLay);
}

float sound3D::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}
