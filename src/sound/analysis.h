// Measures of rendered sound, for the sound tests and `dragbike measure`:
// level, pitch (an autocorrelation estimate), the level at one frequency, the
// spectral centroid and flatness, the offset, how much one engine cycle
// differs from the next, how soon a note falls and how deep a level dips.
#pragma once

#include <cstddef>

namespace sound {

double Rms(const float* x, size_t n);

struct Pitch {
  double hz = 0;       // 0: no pitch found
  double clarity = 0;  // 1 - the normalised difference at the period: 1 is a clean tone
};

// The period of x (about 40 ms of sound is plenty) between minHz and maxHz,
// found as the first clear dip of the cumulative-mean-normalised difference
// function, refined between samples.
Pitch EstimatePitch(const float* x, size_t n, int rate, double minHz, double maxHz);

// Root mean square of the part of x at one frequency (a Goertzel filter over
// a Hann window).
double LevelAt(const float* x, size_t n, int rate, double hz);

// Centre of mass of the magnitude spectrum, in Hz (Hann window).
double SpectralCentroid(const float* x, size_t n, int rate);

// The mean of x: its DC offset.
double Mean(const float* x, size_t n);

// Geometric over arithmetic mean of the power spectrum between loHz and hiHz,
// averaged over Hann frames of 2048 samples: 0 for a pure tone, about 0.56
// for white noise (a Hann frame's bins scatter as chi-squared).
double SpectralFlatness(const float* x, size_t n, int rate, double loHz, double hiHz);

// Cycle-to-cycle variation of a steady note: each period found by matching
// the cycle with the next one (normalised cross-correlation within 15 % of
// the note, refined between samples). Jitter is the mean change of the period
// from one cycle to the next, shimmer that of the cycle's level, both as
// fractions of their means. cycles 0: no note found.
struct CycleVariation {
  double hz = 0;
  double jitter = 0;
  double shimmer = 0;
  int cycles = 0;
};
CycleVariation CycleToCycle(const float* x, size_t n, int rate, double minHz, double maxHz);

// Seconds from sample `at` to the middle of the first 20 ms window (2.5 ms
// apart) whose pitch is at least `fall` (a fraction) under the note of the
// 50 ms before `at`; a negative number when it does not fall within `within`
// seconds or there is no note before.
double PitchFallDelay(const float* x, size_t n, int rate, size_t at, double fall, double within);

// How far the level dips after sample `at`, in dB: the level of the 50 ms
// ending 10 ms before `at` over the quietest 10 ms window (1 ms apart) of the
// `within` seconds after it.
double LevelDipDb(const float* x, size_t n, int rate, size_t at, double within);

// The spread of the level over a stretch, in dB: the loudest 10 ms window
// (5 ms apart) over the quietest.
double LevelSpreadDb(const float* x, size_t n, int rate);

}  // namespace sound
