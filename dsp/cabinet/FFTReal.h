#pragma once

#include <vector>

namespace sarvane
{

/** Real-input FFT of one fixed power-of-two length N ≥ 2, in double precision.

    Spectrum layout, for X[m] = Σ x[n]·e^(−j2πmn/N): f[0] = X[0], f[m] = Re X[m] for
    m = 1 … N/2 − 1, f[N/2] = X[N/2], f[N/2 + m] = −Im X[m] for m = 1 … N/2 − 1. The inverse is
    unscaled (forward then inverse gives N·x); rescale multiplies by 1/N.

    The real signal is packed into a complex one of length N/2 (even samples real, odd samples
    imaginary), transformed by a radix-4 decimation-in-time FFT (with one radix-2 pass last when
    log2(N/2) is odd) and split into the real spectrum. Every table and the scratch memory are made
    by the constructor; the transforms allocate nothing. The scratch memory makes one instance
    usable by one thread at a time. */
class FFTReal
{
public:
    explicit FFTReal (int length);

    int length() const noexcept { return n; }

    /** x: N samples; f: N spectrum values in the layout above. x and f must not overlap. */
    void forward (const double* x, double* f) noexcept;

    /** f: N spectrum values; x: N samples, N times the signal whose spectrum f is. */
    void inverse (const double* f, double* x) noexcept;

    /** x[n] ← x[n]·(1/N). */
    void rescale (double* x) const noexcept;

private:
    void complexPasses (bool inverseDirection) noexcept;

    int n;                                        ///< real length N
    int half;                                     ///< complex length M = N/2
    std::vector<int> bitReversed;                 ///< M entries: the bit-reversed index of each complex position
    std::vector<double> passTwiddles;             ///< per radix-4 pass of quarter length L: L × (w, w², w³) as re/im pairs
    std::vector<double> lastPassCos, lastPassSin; ///< radix-2 pass twiddles when log2(M) is odd
    std::vector<double> splitCos, splitSin;       ///< cos and sin of 2πm/N, m = 0 … M/2
    std::vector<double> re, im;                   ///< complex scratch of length M
};

} // namespace sarvane
