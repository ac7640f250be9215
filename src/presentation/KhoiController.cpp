#include "presentation/KhoiController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "presentation/Khoi.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace {
void Show(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

void KhoiController::Start() {
  if (!controllerObject) return;
  if (IsPlayer) {
    pct = controllerObject->GetComponent<PlayerController>();
    if (pct) pct->khoiControl = this;
  } else {
    AIct = controllerObject->GetComponent<AIcontroller>();
    if (AIct) AIct->khoiControl = this;
  }
}

void KhoiController::RemapRefs(const engine::CloneMap& map) {
  controllerObject = map.Map(controllerObject);
  TiengLop = map.Map(TiengLop);
  gaAnti = map.Map(gaAnti);
  net = map.Map(net);
  chay = map.Map(chay);
  netObject = map.Map(netObject);
  netKhoi = map.Map(netKhoi);
}

void KhoiController::GaAnti() {
  Show(gaAnti, true);
  Show(net, false);
  Show(chay, false);
}

void KhoiController::TatGaAnti() { Show(gaAnti, false); }

void KhoiController::Net() {
  if (netObject && netObject->alive()) return;  // one puff at a time
  if (!net) return;
  TatGaAnti();
  engine::GameObject& puff = scene().Instantiate(*net, &gameObject());
  netObject = &puff;
  puff.SetActive(true);
  netKhoi = puff.GetComponent<Khoi>();
  if (auto* t = trace())
    t->Emit("puff", {engine::TraceField::Num("t", time().time()),
                     engine::TraceField::Str("owner", gameObject().name),
                     engine::TraceField::Str("action", "made")});
}

void KhoiController::ThongGa() {
  if (!netObject || !netObject->alive()) return;
  if (netKhoi) netKhoi->HuyKhoi();
  netObject = nullptr;
  netKhoi = nullptr;
  GaAnti();
}

void KhoiController::Chay() {
  Show(gaAnti, false);
  Show(net, false);
  Show(chay, true);
  if (TiengLop) {
    const float charge = LaunchCharge();
    TiengLop->volume = AmLopMax * charge;
    TiengLop->length = LopNganNhat + (LopDaiNhat - LopNganNhat) * charge;
    TiengLop->Play();
  }
}

// The player's charge is capped at 1 by the launch; the opponent launches at
// a share of its launch speed instead.
float KhoiController::LaunchCharge() const {
  float c = 0;
  if (IsPlayer && pct)
    c = pct->delayDeBa;
  else if (!IsPlayer && AIct && AIct->XeHienTai.TocDoDeBa > 0)
    c = AIct->TocDoHienTai / AIct->XeHienTai.TocDoDeBa;
  return std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f);
}
