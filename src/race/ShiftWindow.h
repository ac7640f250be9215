// The PERFECT window of shift progress, in one place: the shift judgement
// rewards it, and the HUD's shift bar marks it and its shift light lights in
// it, so what the player sees is what is judged.
#pragma once

inline constexpr float kPerfectFrom = 85;  // percent of shift progress, included
inline constexpr float kPerfectTo = 100;   // excluded: from here on the shift is late

inline bool InPerfectWindow(float progress) {
  return progress >= kPerfectFrom && progress < kPerfectTo;
}
