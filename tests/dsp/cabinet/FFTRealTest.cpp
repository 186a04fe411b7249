// The real FFT against a direct DFT: the spectrum layout and scale of forward, the unscaled
// inverse, and the round trip through rescale.
#include "cabinet/FFTReal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
/** A deterministic signal with energy in every bin and a DC offset. */
std::vector<double> testSignal (int n)
{
    std::vector<double> x (static_cast<std::size_t> (n));
    for (int k = 0; k < n; ++k)
        x[static_cast<std::size_t> (k)] = 0.3 + std::sin (0.7 * k) + 0.5 * std::cos (2.3 * k * k / n) - ((k * 37) % 11) / 11.0;
    return x;
}

/** cos and sin of 2πi/N for i = 0 … N − 1, in long double. */
struct UnitCircle
{
    std::vector<long double> c, s;
    explicit UnitCircle (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const long double angle = 2.0L * std::numbers::pi_v<long double> * i / n;
            c.push_back (std::cos (angle));
            s.push_back (std::sin (angle));
        }
    }
};

/** X[m] in the packed layout: f[m] = Re X[m] for m ≤ N/2, f[N/2 + m] = −Im X[m]. */
std::vector<double> directSpectrum (const std::vector<double>& x)
{
    const auto n = x.size();
    const UnitCircle circle (static_cast<int> (n));
    std::vector<double> f (n);
    for (std::size_t m = 0; m <= n / 2; ++m)
    {
        long double re = 0, im = 0;
        for (std::size_t k = 0; k < n; ++k)
        {
            re += x[k] * circle.c[(m * k) % n];
            im -= x[k] * circle.s[(m * k) % n];
        }
        f[m] = static_cast<double> (re);
        if (m > 0 && m < n / 2)
            f[n / 2 + m] = static_cast<double> (-im);
    }
    return f;
}

/** The unscaled inverse DFT, Σ X[m]·e^(+j2πmn/N), with X rebuilt from the packed layout
    (X[N − m] = conj X[m]). */
std::vector<double> directInverse (const std::vector<double>& f)
{
    const auto n = f.size();
    const UnitCircle circle (static_cast<int> (n));
    std::vector<long double> re (n), im (n);
    for (std::size_t m = 0; m < n; ++m)
    {
        const std::size_t bin = m <= n / 2 ? m : n - m;
        re[m] = f[bin];
        im[m] = (bin == 0 || bin == n / 2) ? 0.0L : -f[n / 2 + bin] * (m <= n / 2 ? 1 : -1);
    }
    std::vector<double> x (n);
    for (std::size_t k = 0; k < n; ++k)
    {
        long double sum = 0;
        for (std::size_t m = 0; m < n; ++m)
            sum += re[m] * circle.c[(m * k) % n] - im[m] * circle.s[(m * k) % n];
        x[k] = static_cast<double> (sum);
    }
    return x;
}

double maxAbs (const std::vector<double>& v)
{
    double m = 0;
    for (double x : v)
        m = std::max (m, std::abs (x));
    return m;
}

class FFTRealLength : public ::testing::TestWithParam<int>
{
};

TEST_P (FFTRealLength, MatchesDirectTransformAndRoundTrips)
{
    const int n = GetParam();
    sarvane::FFTReal fft (n);
    ASSERT_EQ (fft.length(), n);
    const auto x = testSignal (n);
    const auto expected = directSpectrum (x);
    const double tolerance = 1e-13 * maxAbs (expected) * std::log2 (2.0 * n);

    std::vector<double> f (x.size());
    fft.forward (x.data(), f.data());
    for (int m = 0; m < n; ++m)
        ASSERT_NEAR (f[static_cast<std::size_t> (m)], expected[static_cast<std::size_t> (m)], tolerance) << "bin slot " << m;

    // The inverse of an arbitrary packed spectrum, not only of one that forward made.
    const auto spectrum = testSignal (n);
    const auto expectedTime = directInverse (spectrum);
    std::vector<double> time (x.size());
    fft.inverse (spectrum.data(), time.data());
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR (time[static_cast<std::size_t> (k)], expectedTime[static_cast<std::size_t> (k)], 1e-13 * maxAbs (expectedTime) * std::log2 (2.0 * n)) << "sample " << k;

    // forward, inverse: N·x; rescale: x.
    fft.inverse (f.data(), time.data());
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR (time[static_cast<std::size_t> (k)], n * x[static_cast<std::size_t> (k)], 1e-13 * n * std::log2 (2.0 * n)) << "sample " << k;
    fft.rescale (time.data());
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR (time[static_cast<std::size_t> (k)], x[static_cast<std::size_t> (k)], 1e-13 * std::log2 (2.0 * n)) << "sample " << k;
}

INSTANTIATE_TEST_SUITE_P (Lengths, FFTRealLength, ::testing::Values (2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048));
} // namespace
