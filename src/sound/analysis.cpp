/*
 * Measures blocks of mono float samples and keeps no state between calls. The pitch estimate is
 * the base for the cycle and pitch-fall measures, which run it on short stretches, and the level
 * measures share one RMS. Spectra are taken through a Hann window and an FFT. Input too short or
 * too quiet to measure mostly gives zeros, and the pitch-fall delay gives -1.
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

// Compares the first w samples with themselves shifted by each lag. The squared difference at a
// lag equals both windows' energies minus twice their correlation, so one FFT correlation and a
// running energy sum replace a loop over every pair.
Pitch EstimatePitch(const float* x, size_t n, int rate, double minHz, double maxHz) {
  Pitch out;
  const size_t maxLag = static_cast<size_t>(rate / minHz) + 1;
  const size_t minLag = std::max<size_t>(2, static_cast<size_t>(rate / maxHz));
  // Leaves a window at least as long as the longest lag. At 48000 Hz and minHz 60, maxLag is 801
  // and 1604 samples are needed.
  if (n < 2 * maxLag + 2) return out;
  const size_t w = n - maxLag;  // window compared against itself shifted
  // r(tau) = sum_{j<w} x_j x_{j+tau}, by FFT.
  const size_t size = PowerOfTwo(n + w);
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
  // Near silence: hz stays 0, which callers take as no pitch.
  if (e0 <= 1e-12) return out;
  std::vector<double> d(maxLag + 1, 1);
  double running = 0;
  for (size_t tau = 1; tau <= maxLag; ++tau) {
    const double r = a[tau].real() / static_cast<double>(size);
    // Rounding can push the difference slightly under zero, hence the clamp.
    const double diff = std::max(0.0, e0 + (e[tau + w] - e[tau]) - 2 * r);
    running += diff;
    // Divides by the mean of the differences so far, which keeps small lags from looking like a
    // match. Differences 4, 4, 1 give 1 * 3 / 9 = 0.33 at lag 3.
    d[tau] = running > 0 ? diff * static_cast<double>(tau) / running : 1;
  }
  // The first dip under the threshold, followed to its bottom; without one
  // (a rough note), the first dip nearly as deep as the deepest: in a rough
  // note a multiple of the period can come out a little deeper by chance.
  size_t deepest = minLag;
  for (size_t tau = minLag; tau < maxLag; ++tau)
    if (d[tau] < d[deepest]) deepest = tau;
  // Always above the deepest dip, so that dip can pass too: a deepest value of 0.05 gives 0.2, one
  // of 0.3 gives 0.4.
  const double threshold = std::max(0.2, d[deepest] + 0.1);
  size_t best = deepest;
  for (size_t tau = minLag; tau < maxLag; ++tau)
    if (d[tau] < threshold) {
      while (tau + 1 < maxLag && d[tau + 1] < d[tau]) ++tau;
      best = tau;
      break;
    }
  double shift = 0;
  if (best > 1 && best + 1 <= maxLag) {
    // The bottom of a parabola through three points, at most half a sample away. Values 0.3, 0.1,
    // 0.2 give 0.5 * 0.1 / 0.3 = 0.17, towards the lower neighbour.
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
  // The bin's power from the filter's last two states. For amplitude 1 the result is 1/2 * sqrt(2)
  // = 0.707, the sine's RMS.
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
  // Starts at bin 1 so that a DC offset doesn't pull the centre down. Bin k stands for k * rate /
  // size: bin 10 of 1024 at 48000 Hz is 468.75 Hz.
  for (size_t k = 1; k < size / 2; ++k) {
    const double m = std::abs(a[k]);
    num += m * static_cast<double>(k) * rate / static_cast<double>(size);
    den += m;
  }
  return den > 0 ? num / den : 0;
}

}  // namespace sound

namespace sound {

namespace {
// The floor keeps the logarithm finite: silence reads as -180 dB.
double RmsDb(const float* x, size_t n) { return 20 * std::log10(std::max(Rms(x, n), 1e-9)); }
}  // namespace

double Mean(const float* x, size_t n) {
  if (!n) return 0;
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += x[i];
  return s / static_cast<double>(n);
}

double SpectralFlatness(const float* x, size_t n, int rate, double loHz, double hiHz) {
  constexpr size_t kFrame = 2048;
  if (n < kFrame || rate <= 0) return 0;
  // Bin 0 is left out and hi is exclusive. At 48000 Hz, 1000 Hz falls in bin 42 (42.67 cut down).
  const size_t lo = std::max<size_t>(1, static_cast<size_t>(loHz * kFrame / rate));
  const size_t hi = std::min(kFrame / 2, static_cast<size_t>(hiHz * kFrame / rate));
  if (hi <= lo) return 0;
  std::vector<std::complex<double>> a(kFrame);
  double sum = 0;
  int frames = 0;
  for (size_t at = 0; at + kFrame <= n; at += kFrame / 2) {
    for (size_t i = 0; i < kFrame; ++i)
      a[i] = x[at + i] * (0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / (kFrame - 1)));
    Fft(a, false);
    double logSum = 0, linSum = 0;
    for (size_t k = lo; k < hi; ++k) {
      // The tiny addend keeps the logarithm finite for an empty bin; the check below then skips
      // frames that hold little else, and they don't count in the average.
      const double p = std::norm(a[k]) + 1e-20;
      logSum += std::log(p);
      linSum += p;
    }
    const double count = static_cast<double>(hi - lo);
    if (linSum <= 1e-18 * count) continue;  // silence says nothing
    // The geometric mean is taken as the exponential of the mean logarithm, since a product of
    // this many powers could overflow or underflow.
    sum += std::exp(logSum / count) / (linSum / count);
    ++frames;
  }
  return frames ? sum / frames : 0;
}

CycleVariation CycleToCycle(const float* x, size_t n, int rate, double minHz, double maxHz) {
  CycleVariation out;
  // The note at the start; from there each cycle is looked for within 15 %
  // of the one before, so a note that climbs is followed.
  const size_t first = std::min(n, static_cast<size_t>(2.2 * rate / minHz) + 8);
  const Pitch note = EstimatePitch(x, first, rate, minHz, maxHz);
  if (note.hz <= 0) return out;
  double period = rate / note.hz;
  // The normalised correlation of the `len` samples at m with those `lag` on.
  auto match = [&](size_t m, size_t lag, size_t len) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < len; ++i) {
      const double p = x[m + i], q = x[m + lag + i];
      ab += p * q;
      aa += p * p;
      bb += q * q;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
  };
  std::vector<double> periods, levels, r;
  for (size_t m = 0;;) {
    const size_t len = static_cast<size_t>(std::lround(period));
    const size_t lagLo = static_cast<size_t>(std::floor(period * 0.85));
    const size_t lagHi = static_cast<size_t>(std::ceil(period * 1.15));
    // Stops while the longest comparison, at lag lagHi + 1, still fits in the input.
    if (len < 4 || lagLo < 2 || m + lagHi + 1 + len > n) break;
    r.assign(lagHi + 2, 0.0);
    size_t best = lagLo;
    // One extra lag on each side gives the peak, even at the edge of the range, two neighbours for
    // the parabola.
    for (size_t lag = lagLo - 1; lag <= lagHi + 1; ++lag) r[lag] = match(m, lag, len);
    for (size_t lag = lagLo; lag <= lagHi; ++lag)
      if (r[lag] > r[best]) best = lag;
    double shift = 0;
    const double den = r[best - 1] - 2 * r[best] + r[best + 1];
    if (den < 0) shift = std::clamp(0.5 * (r[best - 1] - r[best + 1]) / den, -0.5, 0.5);
    period = static_cast<double>(best) + shift;
    periods.push_back(period);
    levels.push_back(Rms(x + m, len));
    // Moves by whole samples; the fraction stays in the period, which sets the next search range.
    m += best;
  }
  if (periods.size() < 3) return out;
  double meanT = 0, meanA = 0, dT = 0, dA = 0;
  for (size_t i = 0; i < periods.size(); ++i) {
    meanT += periods[i];
    meanA += levels[i];
    if (i) {
      dT += std::fabs(periods[i] - periods[i - 1]);
      dA += std::fabs(levels[i] - levels[i - 1]);
    }
  }
  const double count = static_cast<double>(periods.size());
  meanT /= count;
  meanA /= count;
  out.hz = rate / meanT;
  // There is one change fewer than there are cycles. Periods 100, 102, 100 change by 2 on average
  // around a mean of 100.67, a jitter of about 0.02.
  out.jitter = dT / (count - 1) / meanT;
  out.shimmer = meanA > 0 ? dA / (count - 1) / meanA : 0;
  out.cycles = static_cast<int>(periods.size());
  return out;
}

double PitchFallDelay(const float* x, size_t n, int rate, size_t at, double fall, double within) {
  constexpr double kMinHz = 100, kMaxHz = 1500;
  const size_t before = static_cast<size_t>(0.05 * rate);
  if (at < before || at > n) return -1;
  const Pitch pre = EstimatePitch(x + at - before, before, rate, 60, kMaxHz);
  if (pre.hz <= 0) return -1;
  // The fewest samples EstimatePitch accepts at kMinHz, plus a millisecond: 1012 at 48000 Hz.
  const size_t window =
      2 * (static_cast<size_t>(rate / kMinHz) + 1) + 2 + static_cast<size_t>(rate / 1000);
  const size_t hop = static_cast<size_t>(0.0025 * rate);
  const size_t last = at + static_cast<size_t>(within * rate);
  // Starts half a window early so that the first window is centred on `at`, a delay of 0. The 50
  // ms required before `at` cover that reach back.
  for (size_t a = at - window / 2; a + window <= n && a + window / 2 <= last; a += hop) {
    const Pitch p = EstimatePitch(x + a, window, rate, kMinHz, kMaxHz);
    const size_t middle = a + window / 2;
    if (p.hz > 0 && p.hz <= pre.hz * (1 - fall))
      return (static_cast<double>(middle) - static_cast<double>(at)) / rate;
  }
  return -1;
}

double LevelDipDb(const float* x, size_t n, int rate, size_t at, double within) {
  const size_t ms = static_cast<size_t>(rate / 1000);
  if (at < 60 * ms || at + 10 * ms > n) return 0;
  const double before = RmsDb(x + at - 60 * ms, 50 * ms);
  // Starting from the level before means the dip is never negative: a level that only rises gives
  // 0.
  double quietest = before;
  const size_t last = std::min(n, at + static_cast<size_t>(within * rate));
  for (size_t a = at; a + 10 * ms <= last; a += ms)
    quietest = std::min(quietest, RmsDb(x + a, 10 * ms));
  return before - quietest;
}

double LevelSpreadDb(const float* x, size_t n, int rate) {
  const size_t ms = static_cast<size_t>(rate / 1000);
  if (n < 10 * ms) return 0;
  // The length check above lets at least one window run, so both starting values are replaced.
  double lo = 1e9, hi = -1e9;
  for (size_t a = 0; a + 10 * ms <= n; a += 5 * ms) {
    const double db = RmsDb(x + a, 10 * ms);
    lo = std::min(lo, db);
    hi = std::max(hi, db);
  }
  return hi - lo;
}

}  // namespace sound
