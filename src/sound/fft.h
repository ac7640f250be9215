// In-place radix-2 complex FFT: builds the synthesiser's band-limited tables
// and serves the measures of rendered sound (pitch, spectrum).
#pragma once

#include <complex>
#include <vector>

namespace sound {

// Size must be a power of two. inverse: the unscaled inverse transform.
void Fft(std::vector<std::complex<double>>& a, bool inverse);

}  // namespace sound
