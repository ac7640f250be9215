#include "presentation/Character.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

void Character::Start() {
  CharAni = gameObject().GetComponent<engine::Animator>();
  if (!ControlObject) return;
  if (IsPlayer) {
    pct = ControlObject->GetComponent<PlayerController>();
    if (pct) pct->CharHienTai = this;
  } else {
    AIct = ControlObject->GetComponent<AIcontroller>();
    if (AIct) AIct->CharHienTai = this;
  }
}

void Character::SanSang() {
  if (CharAni) CharAni->SetBool("SanSang", true);
}

void Character::Xoc(float xoc) {
  if (CharAni) CharAni->SetFloat("Xoc", xoc);
}

void Character::DeBa() {
  if (CharAni) CharAni->SetBool("DeBa", true);
}

void Character::Chay() {
  if (CharAni) CharAni->SetBool("QuaSo", true);
}

void Character::DaSo() {
  if (CharAni) CharAni->SetBool("DaSo", true);
  Invoke<&Character::TatDaSo>("TatDaSo", 0.1f);
}

void Character::TatDaSo() {
  if (CharAni) CharAni->SetBool("DaSo", false);
}

void Character::NamXoe() {
  if (CharAni) CharAni->SetBool("NamXoe", true);
}

void Character::NgoiChay() {
  if (CharAni) CharAni->SetBool("NamXoe", false);
}

bool Character::IsNamXoe() { return CharAni && CharAni->GetBool("NamXoe"); }
