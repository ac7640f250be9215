#include "app/bot.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "race/DenTinhHieu.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"

namespace {
double Lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

Bot::Bot(double skill, std::uint64_t seed)
    : skill_(std::clamp(skill, 0.0, 1.0)), rng_(seed ^ 0x9e3779b97f4a7c15ull) {
  const float loose = static_cast<float>(1 - skill_);
  reaction_ = std::max(0.1, Lerp(0.45, 0.13, skill_) + rng_.Range(0.0f, 0.1f * loose + 0.02f));
  launchRevs_ =
      std::clamp(Lerp(65, 5, skill_) + rng_.Range(-10.0f * loose, 10.0f * loose), 0.0, 100.0);
  shiftTarget_ = NextShiftTarget();
}

float Bot::NextShiftTarget() {
  const float center = static_cast<float>(Lerp(72, 87, skill_));
  const float spread = static_cast<float>(2 + 20 * (1 - skill_));
  return center + rng_.Range(-spread, spread);
}

void Bot::Resolve(engine::Scene& scene) {
  // Looked up once per race scene: they are made when the scene is built.
  pc_ = scene.FindComponent<PlayerController>();
  lights_ = scene.FindComponent<DenTinhHieu>();
  clutch_ = scene.Find("clutch");
  throttle_ = scene.Find("throttle");
  shift_ = scene.Find("shift");
  shiftButton_ = shift_ ? shift_->GetComponent<engine::Button>() : nullptr;
}

bool Bot::Before(engine::Game& game) {
  engine::Scene* scene = game.scene();
  if (!scene) return true;
  if (game.sceneLoads() != sceneLoad_) {
    sceneLoad_ = game.sceneLoads();
    phase_ = Phase::Wait;
    sceneStartTick_ = game.time().frameCount();
    lamp3At_ = goAt_ = -1;
    throttleDown_ = easing_ = false;
    shiftedFrom_ = 0;
    pendingRelease_ = nullptr;
    Resolve(*scene);
  }
  if (pendingRelease_) {
    game.ReleaseControl(*pendingRelease_);
    pendingRelease_ = nullptr;
  }
  PlayerController* pc = pc_;
  if (!pc) return true;
  const double now = game.time().time();
  auto press = [&](engine::GameObject* o) {
    if (o) game.PressControl(*o);
  };
  auto release = [&](engine::GameObject* o) {
    if (o) game.ReleaseControl(*o);
  };

  switch (phase_) {
    case Phase::Wait:
      // Once the scene has started (its first tick has run).
      if (game.time().frameCount() > sceneStartTick_) {
        press(clutch_);
        phase_ = Phase::Holding;
      }
      return true;
    case Phase::Holding: {
      if (lights_) {
        // Only what a rider can see: the lamp that is lit.
        const bool lit3 = lights_->Den3 && lights_->Den3->activeSelf();
        if (lit3 && lamp3At_ < 0) lamp3At_ = now;
      }
      if (GameConTroller::BatDauDem && goAt_ < 0) goAt_ = now;
      const double drain = static_cast<double>(pc->MucXocGa * pc->HesoTraGa);
      // Let the revs fall so they meet the launch level at the moment of the launch.
      if (lamp3At_ >= 0 && !easing_) {
        const double fall = drain > 0 ? (100 - launchRevs_) / drain : 0;
        if (now >= lamp3At_ + 1.1 + reaction_ - fall) easing_ = true;
      }
      bool want = true;
      if (easing_) {
        if (pc->Xoc > launchRevs_ + 3)
          want = false;
        else if (pc->Xoc < launchRevs_ - 3)
          want = true;
        else
          want = throttleDown_;
      }
      if (want != throttleDown_) {
        if (want)
          press(throttle_);
        else
          release(throttle_);
        throttleDown_ = want;
      }
      if (goAt_ >= 0 && now >= goAt_ + reaction_) {
        if (throttleDown_) release(throttle_);
        throttleDown_ = false;
        release(clutch_);
        phase_ = Phase::Launched;
      }
      return true;
    }
    case Phase::Launched: {
      if (!GameConTroller::BatDauChay || GameConTroller::DaCoKetQua) return true;
      const int gear = pc->CapSoHienTai;
      if (gear >= pc->TopGear()) return true;
      if (!shift_ || !shift_->activeInHierarchy() || !shiftButton_) return true;
      // Keep a finger on the shift control; letting go is the shift.
      if (!shiftButton_->pressed()) {
        if (shiftedFrom_ != gear) press(shift_);
        return true;
      }
      const auto g = static_cast<size_t>(gear);
      const float span = pc->XeHienTai.TocDoCaoNhatTaiCapSo[g] - pc->TocDoDaSo;
      // Until a speed step has run in this gear the bar still shows the last gear.
      if (pc->KhoangCachTDCN != span) return true;
      const float p = pc->PhanTramTocDoHienTai;
      const float next = span > 0 ? p + pc->XeHienTai.GiaTocTaiCapSo[g] * 100 / span : p;
      // A skilled rider sees the bar would overshoot and takes "early" over "late".
      const bool foresee = skill_ >= 0.5 && p >= 50 && next >= 100;
      if (p >= shiftTarget_ || foresee) {
        release(shift_);
        shiftedFrom_ = gear;
        shiftTarget_ = NextShiftTarget();
      }
      return true;
    }
  }
  return true;
}
