// A rider record. Riders are chosen by index; nothing in the game makes one yet.
#pragma once

#include <string>
#include <utility>

struct CharacterInf {
  std::string TenChar;
  float DelayDeba = 0.0f;
  float BocDau = 0.0f;

  CharacterInf(std::string tenchar, float delaydeba, float bocdau)
      : TenChar(std::move(tenchar)), DelayDeba(delaydeba), BocDau(bocdau) {}
};
