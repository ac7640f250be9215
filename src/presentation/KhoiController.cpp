#include "presentation/KhoiController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/particles.h"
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
  FillPool();
  if (!controllerObject) return;
  if (IsPlayer) {
    pct = controllerObject->GetComponent<PlayerController>();
    if (pct) pct->khoiControl = this;
  } else {
    AIct = controllerObject->GetComponent<AIcontroller>();
    if (AIct) AIct->khoiControl = this;
  }
}

void KhoiController::FillPool() {
  const Khoi* tpl = net ? net->GetComponent<Khoi>() : nullptr;
  if (!tpl) return;  // a puff that never fades never comes back: nothing to pool
  // A puff lives a fade step per FadeSpeed of its start size (and one more);
  // the quickest hands make a new one every other tick (blip, let go, blip).
  const auto* ps = net->GetComponent<engine::ParticleSystem>();
  double steps = 1;
  if (ps && tpl->FadeSpeed > 0) steps = std::ceil(ps->startSize / tpl->FadeSpeed) + 1;
  const double ticks = steps * Khoi::kStepSeconds / time().tick();
  const int n = std::clamp(static_cast<int>(std::ceil(ticks / 2)) + 2, 2, 512);
  pooling_ = true;
  pool_.reserve(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    engine::GameObject& copy = scene().Instantiate(*net, &gameObject());
    Khoi* k = copy.GetComponent<Khoi>();
    k->pool = this;
    pool_.push_back({k, false});
  }
}

Khoi* KhoiController::TakePuff() {
  if (pool_.empty()) return nullptr;
  const Puff p = pool_.back();
  pool_.pop_back();
  if (p.woken) {
    // Back to what a fresh copy of the template would be.
    engine::Transform& to = p.khoi->gameObject().transform();
    const engine::Transform& from = net->transform();
    to.localPosition = from.localPosition;
    to.localRotation = from.localRotation;
    to.localScale = from.localScale;
    const auto* ps = net->GetComponent<engine::ParticleSystem>();
    auto* mine = p.khoi->gameObject().GetComponent<engine::ParticleSystem>();
    if (ps && mine) {
      mine->enabled = ps->enabled;
      mine->startSize = ps->startSize;
      mine->startColor = ps->startColor;
      mine->rate = ps->rate;
      mine->lifetime = ps->lifetime;
      mine->speed = ps->speed;
      mine->emitting = ps->emitting;
    }
    if (const Khoi* tpl = net->GetComponent<Khoi>()) {
      p.khoi->enabled = tpl->enabled;
      p.khoi->FadeSpeed = tpl->FadeSpeed;
    }
  }
  return p.khoi;
}

void KhoiController::GivePuff(Khoi& puff) {
  puff.gameObject().SetActive(false);
  pool_.push_back({&puff, true});
}

void KhoiController::RemapRefs(const engine::CloneMap& map) {
  controllerObject = map.Map(controllerObject);
  TiengLop = map.Map(TiengLop);
  gaAnti = map.Map(gaAnti);
  net = map.Map(net);
  chay = map.Map(chay);
  netObject = map.Map(netObject);
  netKhoi = map.Map(netKhoi);
  for (Puff& p : pool_) p.khoi = map.Map(p.khoi);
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
  // From the pool when it has one (made at Start), else a new copy.
  const bool reused = !pool_.empty() && pool_.back().woken;
  Khoi* pooled = TakePuff();
  engine::GameObject& puff =
      pooled ? pooled->gameObject() : scene().Instantiate(*net, &gameObject());
  netObject = &puff;
  puff.SetActive(true);  // wakes a copy shown for the first time
  netKhoi = puff.GetComponent<Khoi>();
  if (reused && pooled) pooled->Ready();
  if (!pooled && netKhoi && pooling_) netKhoi->pool = this;  // the pool grows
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
