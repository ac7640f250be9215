/*
 * Measures a buffer of samples in four independent ways, with no state kept between calls. Level
 * comes straight from the samples, pitch from comparing the sound with a shifted copy of itself,
 * and the other two from a Hann-windowed signal. Input too short to measure gives zero or an empty
 * Pitch.
 */
#include "sound/analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "sound/fft.h"

namespace sound {

namespace {
constexpr double kPi = 3.14159265358979323846;
// The smallest power of two not below n: 1000 gives 1024, and 0 gives 1.
size_t PowerOfTwo(size_t n) {
  size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}
}  // namespace

double Rms(const float* x, size_t n) {
  if (!n) return 0;
  double e = 0;
  for (size_t i = 0; i < n; ++i) e += static_cast<double>(x[i]) * x[i];
  return std::sqrt(e / static_cast<double>(n));
}

Pitch EstimatePitch(const float* x, size_t n, int rate, double minHz, double maxHz) {
  Pitch out;
  const size_t maxLag = static_cast<size_t>(rate / minHz) + 1;
  const size_t minLag = std::max<size_t>(2, static_cast<size_t>(rate / maxHz));
  // At 48000 Hz and minHz 50 the longest lag is 961, so at least 1924 samples are needed, about 40
  // ms.
  if (n < 2 * maxLag + 2) return out;
  const size_t w = n - maxLag;  // window compared against itself shifted
  // r(tau) = sum_{j<w} x_j x_{j+tau}, by FFT.
  const size_t size = PowerOfTwo(n + w);
  // Zero padding to n + w keeps the circular correlation from wrapping its end onto the lags read
  // below.
  std::vector<std::complex<double>> a(size), b(size);
  for (size_t i = 0; i < w; ++i) a[i] = x[i];
  for (size_t i = 0; i < n; ++i) b[i] = x[i];
  Fft(a, false);
  Fft(b, false);
  for (size_t i = 0; i < size; ++i) a[i] = std::conj(a[i]) * b[i];
  Fft(a, true);
  std::vector<double> e(n + 1, 0);  // running energy
  for (size_t i = 0; i < n; ++i) e[i + 1] = e[i] + static_cast<double>(x[i]) * x[i];
  const double e0 = e[w];
  if (e0 <= 1e-12) return out;
  std::vector<double> d(maxLag + 1, 1);
  double running = 0;
  for (size_t tau = 1; tau <= maxLag; ++tau) {
    const double r = a[tau].real() / static_cast<double>(size);
    // This is the sum of (x_j - x_{j+tau})^2 written out as two energies minus twice the
    // correlation. Rounding can push it just under zero, hence the floor.
    const double diff = std::max(0.0, e0 + (e[tau + w] - e[tau]) - 2 * r);
    running += diff;
    d[tau] = running > 0 ? diff * static_cast<double>(tau) / running : 1;
  }
  // The first dip under the threshold, followed to its bottom; without one,
  // the deepest dip.
  size_t best = 0;
  // Multiples of the period dip as well, so taking the deepest dip first could report a pitch an
  // octave too low.
  for (size_t tau = minLag; tau < maxLag; ++tau)
    if (d[tau] < 0.2) {
      while (tau + 1 < maxLag && d[tau + 1] < d[tau]) ++tau;
      best = tau;
      break;
    }
  // Zero can mean "none found" because minLag is at least 2.
  if (!best) {
    best = minLag;
    for (size_t tau = minLag; tau < maxLag; ++tau)
      if (d[tau] < d[best]) best = tau;
  }
  double shift = 0;
  if (best > 1 && best + 1 <= maxLag) {
    // A parabola through three points: 0.3, 0.1, 0.2 gives a shift of 0.5 * 0.1 / 0.3 = 0.17
    // samples.
    const double l = d[best - 1], c = d[best], r = d[best + 1], den = l - 2 * c + r;
    if (den > 0) shift = std::clamp(0.5 * (l - r) / den, -0.5, 0.5);
  }
  out.hz = static_cast<double>(rate) / (static_cast<double>(best) + shift);
  out.clarity = std::clamp(1 - d[best], 0.0, 1.0);
  return out;
}

double LevelAt(const float* x, size_t n, int rate, double hz) {
  if (n < 2) return 0;
  const double w = 2 * kPi * hz / rate, coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0, windowSum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double h = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n - 1));
    windowSum += h;
    const double s = x[i] * h + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // A sine of amplitude A gives sqrt(power) = A * windowSum / 2.
  return std::sqrt(std::max(0.0, power)) / windowSum * std::sqrt(2.0);
}

double SpectralCentroid(const float* x, size_t n, int rate) {
  if (n < 2) return 0;
  const size_t size = PowerOfTwo(n);
  std::vector<std::complex<double>> a(size);
  for (size_t i = 0; i < n; ++i)
    a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n - 1)));
  Fft(a, false);
  double num = 0, den = 0;
  // Bin 0 is left out, so a constant offset doesn't pull the centre down.
  for (size_t k = 1; k < size / 2; ++k) {
    const double m = std::abs(a[k]);
    num += m * static_cast<double>(k) * rate / static_cast<double>(size);
    den += m;
  }
  return den > 0 ? num / den : 0;
}

}  // namespace sound
