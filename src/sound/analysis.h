// Measures of rendered sound, for the sound tests and `dragbike measure`:
// level, pitch (an autocorrelation estimate), the level at one frequency and
// the spectral centroid.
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

}  // namespace sound
