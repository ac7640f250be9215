/*
 * Turns calls about a rider's state into writes on its animator parameters. Start must run first:
 * it caches the animator and the parameter ids and registers this rider with the controller on
 * ControlObject. Without an animator the setters do nothing and IsNamXoe answers false.
 */
#include "presentation/Character.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace {
constexpr const char* kParamNames[] = {"SanSang", "Xoc", "DeBa", "QuaSo", "DaSo", "NamXoe"};
}  // namespace

engine::Animator& Character::DeclareParameters(engine::Animator& a) {
  return a.AddBool("SanSang")
      .AddFloat("Xoc")
      .AddBool("DeBa")
      .AddBool("QuaSo")
      .AddBool("DaSo")
      .AddBool("NamXoe");
}

void Character::Start() {
  CharAni = gameObject().GetComponent<engine::Animator>();
  // The same index serves the Param enum and kParamNames, so the two must keep one order. Without
  // an animator each id stays -1.
  for (int i = 0; i < kParams; ++i) ids_[i] = CharAni ? CharAni->Id(kParamNames[i]) : -1;
  if (!ControlObject) return;
  if (IsPlayer) {
    pct = ControlObject->GetComponent<PlayerController>();
    if (pct) pct->CharHienTai = this;
  } else {
    AIct = ControlObject->GetComponent<AIcontroller>();
    if (AIct) AIct->CharHienTai = this;
  }
}

void Character::SetBool(Param p, bool value) {
  if (!CharAni) return;
  if (ids_[p] >= 0)
    CharAni->SetBool(ids_[p], value);
  else
    CharAni->SetBool(kParamNames[p], value);
}

void Character::SanSang() { SetBool(kSanSang, true); }

void Character::Xoc(float xoc) {
  if (!CharAni) return;
  if (ids_[kXoc] >= 0)
    CharAni->SetFloat(ids_[kXoc], xoc);
  else
    CharAni->SetFloat("Xoc", xoc);
}

void Character::DeBa() { SetBool(kDeBa, true); }

void Character::Chay() { SetBool(kQuaSo, true); }

void Character::DaSo() {
  SetBool(kDaSo, true);
  // The flag is a pulse: TatDaSo is scheduled 0.1 s later to clear it again.
  Invoke<&Character::TatDaSo>("TatDaSo", 0.1f);
}

void Character::TatDaSo() { SetBool(kDaSo, false); }

void Character::NamXoe() { SetBool(kNamXoe, true); }

// Clears the flag that NamXoe sets, so IsNamXoe reads false afterwards.
void Character::NgoiChay() { SetBool(kNamXoe, false); }

bool Character::IsNamXoe() {
  if (!CharAni) return false;
  return ids_[kNamXoe] >= 0 ? CharAni->GetBool(ids_[kNamXoe]) : CharAni->GetBool("NamXoe");
}
