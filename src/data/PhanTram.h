// The game's one percentage rule, shared by every component that needs it.
// Multiplied first, then divided, on 32-bit floats; nothing is clamped and a
// zero Value gives inf or nan like any float division.
#pragma once

inline float LayPhanTram(float Value, float PhanTramCanLay) {
  return Value * PhanTramCanLay / 100.0f;
}

inline float KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return SoCanKiemTra * 100.0f / Value;
}
