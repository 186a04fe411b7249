#include "cabinet/FFTReal.h"

#include "cabinet/WideVectors.h"

#include <cmath>
#include <numbers>

namespace sarvane
{
namespace
{
int bitCount (int value) noexcept
{
    int bits = 0;
    while ((1 << bits) < value)
        ++bits;
    return bits;
}

/** Radix-4 butterflies of one group: four quarters of length L, the transforms of the samples
    ≡ 0, 2, 1, 3 (mod 4) of the group (the order bit-reversed input leaves them in), joined into
    one transform of length 4L. The twiddles w = e^(−j2πk/(4L)) come as w, w², w³ in six arrays of
    L values; the inverse uses their conjugates. The butterflies are inlined into complexPasses, so
    that they are compiled as it is (SARVANE_WIDE_VECTORS). */
template <bool inverseDirection>
[[gnu::always_inline]] inline void radix4Group (double* __restrict r0, double* __restrict i0, double* __restrict r1, double* __restrict i1, double* __restrict r2, double* __restrict i2,
                                                double* __restrict r3, double* __restrict i3, const double* __restrict twiddles, int quarter) noexcept
{
    const double* w1r = twiddles;
    const double* w1i = twiddles + quarter;
    const double* w2r = twiddles + 2 * quarter;
    const double* w2i = twiddles + 3 * quarter;
    const double* w3r = twiddles + 4 * quarter;
    const double* w3i = twiddles + 5 * quarter;
    constexpr double s = inverseDirection ? -1.0 : 1.0;
    for (int k = 0; k < quarter; ++k)
    {
        const double c1 = w1r[k], s1 = s * w1i[k];
        const double c2 = w2r[k], s2 = s * w2i[k];
        const double c3 = w3r[k], s3 = s * w3i[k];
        const double a0r = r0[k], a0i = i0[k];
        const double a1r = c2 * r1[k] - s2 * i1[k], a1i = c2 * i1[k] + s2 * r1[k];
        const double a2r = c1 * r2[k] - s1 * i2[k], a2i = c1 * i2[k] + s1 * r2[k];
        const double a3r = c3 * r3[k] - s3 * i3[k], a3i = c3 * i3[k] + s3 * r3[k];
        const double t0r = a0r + a1r, t0i = a0i + a1i;
        const double t1r = a0r - a1r, t1i = a0i - a1i;
        const double t2r = a2r + a3r, t2i = a2i + a3i;
        const double t3r = s * (a2r - a3r), t3i = s * (a2i - a3i);
        // X[k] = t0 + t2, X[k + 2L] = t0 − t2, X[k + L] = t1 ∓ j·t3, X[k + 3L] = t1 ± j·t3
        r0[k] = t0r + t2r;
        i0[k] = t0i + t2i;
        r2[k] = t0r - t2r;
        i2[k] = t0i - t2i;
        r1[k] = t1r + t3i;
        i1[k] = t1i - t3r;
        r3[k] = t1r - t3i;
        i3[k] = t1i + t3r;
    }
}

template <bool inverseDirection>
[[gnu::always_inline]] inline void radix4Pass (double* re, double* im, int m, int quarter, const double* twiddles) noexcept
{
    for (int base = 0; base < m; base += 4 * quarter)
    {
        double* r = re + base;
        double* i = im + base;
        radix4Group<inverseDirection> (r, i, r + quarter, i + quarter, r + 2 * quarter, i + 2 * quarter, r + 3 * quarter, i + 3 * quarter, twiddles, quarter);
    }
}

/** The last radix-2 pass: X[k] = A[k] + w·B[k], X[k + M/2] = A[k] − w·B[k], w = e^(∓j2πk/M). */
template <bool inverseDirection>
[[gnu::always_inline]] inline void radix2Halves (double* __restrict r0, double* __restrict i0, double* __restrict r1, double* __restrict i1, const double* __restrict cosines,
                                                 const double* __restrict sines, int h) noexcept
{
    constexpr double sign = inverseDirection ? -1.0 : 1.0;
    for (int k = 0; k < h; ++k)
    {
        const double c = cosines[k], s = sign * sines[k];
        const double br = c * r1[k] - s * i1[k], bi = c * i1[k] + s * r1[k];
        const double ar = r0[k], ai = i0[k];
        r0[k] = ar + br;
        i0[k] = ai + bi;
        r1[k] = ar - br;
        i1[k] = ai - bi;
    }
}
} // namespace

FFTReal::FFTReal (int length)
    : n (length)
    , half (length / 2)
{
    const int bits = bitCount (half);
    bitReversed.resize (static_cast<std::size_t> (half));
    for (int i = 0; i < half; ++i)
    {
        int reversed = 0;
        for (int b = 0; b < bits; ++b)
            reversed |= ((i >> b) & 1) << (bits - 1 - b);
        bitReversed[static_cast<std::size_t> (i)] = reversed;
    }

    // Radix-4 passes join blocks of L = 4, 16, … (the first pass, L = 1, needs no twiddles); when
    // log2(M) is odd a radix-2 pass with the twiddles e^(−j2πk/M) joins the last two halves.
    for (int quarter = 4; 4 * quarter <= half; quarter *= 4)
    {
        const std::size_t base = passTwiddles.size();
        passTwiddles.resize (base + 6 * static_cast<std::size_t> (quarter));
        double* w = passTwiddles.data() + base;
        for (int k = 0; k < quarter; ++k)
            for (int power = 1; power <= 3; ++power)
            {
                const double angle = -2.0 * std::numbers::pi * static_cast<double> (power * k) / static_cast<double> (4 * quarter);
                w[(2 * power - 2) * quarter + k] = std::cos (angle);
                w[(2 * power - 1) * quarter + k] = std::sin (angle);
            }
    }

    if (bits % 2 == 1 && half >= 2)
    {
        lastPassCos.resize (static_cast<std::size_t> (half / 2));
        lastPassSin.resize (lastPassCos.size());
        for (std::size_t k = 0; k < lastPassCos.size(); ++k)
        {
            const double angle = -2.0 * std::numbers::pi * static_cast<double> (k) / static_cast<double> (half);
            lastPassCos[k] = std::cos (angle);
            lastPassSin[k] = std::sin (angle);
        }
    }

    splitCos.resize (static_cast<std::size_t> (half / 2 + 1));
    splitSin.resize (splitCos.size());
    for (std::size_t m = 0; m < splitCos.size(); ++m)
    {
        const double angle = 2.0 * std::numbers::pi * static_cast<double> (m) / static_cast<double> (n);
        splitCos[m] = std::cos (angle);
        splitSin[m] = std::sin (angle);
    }

    re.assign (static_cast<std::size_t> (half), 0.0);
    im.assign (static_cast<std::size_t> (half), 0.0);
}

SARVANE_WIDE_VECTORS void FFTReal::complexPasses (bool inverseDirection) noexcept
{
    double* r = re.data();
    double* i = im.data();
    if (half >= 4)
    {
        // Four-point transforms of neighbouring values (orders 0, 2, 1, 3 of their samples).
        const double sign = inverseDirection ? -1.0 : 1.0;
        for (int k = 0; k < half; k += 4)
        {
            const double t0r = r[k] + r[k + 1], t0i = i[k] + i[k + 1];
            const double t1r = r[k] - r[k + 1], t1i = i[k] - i[k + 1];
            const double t2r = r[k + 2] + r[k + 3], t2i = i[k + 2] + i[k + 3];
            const double t3r = sign * (r[k + 2] - r[k + 3]), t3i = sign * (i[k + 2] - i[k + 3]);
            r[k] = t0r + t2r;
            i[k] = t0i + t2i;
            r[k + 2] = t0r - t2r;
            i[k + 2] = t0i - t2i;
            r[k + 1] = t1r + t3i;
            i[k + 1] = t1i - t3r;
            r[k + 3] = t1r - t3i;
            i[k + 3] = t1i + t3r;
        }
    }
    const double* twiddles = passTwiddles.data();
    int quarter = 4;
    for (; 4 * quarter <= half; quarter *= 4)
    {
        if (inverseDirection)
            radix4Pass<true> (r, i, half, quarter, twiddles);
        else
            radix4Pass<false> (r, i, half, quarter, twiddles);
        twiddles += 6 * quarter;
    }
    if (!lastPassCos.empty())
    {
        const int h = half / 2;
        if (inverseDirection)
            radix2Halves<true> (r, i, r + h, i + h, lastPassCos.data(), lastPassSin.data(), h);
        else
            radix2Halves<false> (r, i, r + h, i + h, lastPassCos.data(), lastPassSin.data(), h);
    }
}

SARVANE_WIDE_VECTORS void FFTReal::forward (const double* x, double* f) noexcept
{
    for (int k = 0; k < half; ++k)
    {
        const int source = 2 * bitReversed[static_cast<std::size_t> (k)];
        re[static_cast<std::size_t> (k)] = x[source];
        im[static_cast<std::size_t> (k)] = x[source + 1];
    }
    complexPasses (false);

    // The packed transform Z holds the even samples' spectrum E and the odd samples' spectrum O as
    // Z[m] = E[m] + j·O[m]; then X[m] = E[m] + e^(−j2πm/N)·O[m] and X[M − m] = conj(E[m] − e^(−j2πm/N)·O[m]).
    f[0] = re[0] + im[0];
    f[half] = re[0] - im[0];
    for (int m = 1; m < half - m; ++m)
    {
        const auto u = static_cast<std::size_t> (m);
        const auto v = static_cast<std::size_t> (half - m);
        const double er = 0.5 * (re[u] + re[v]), ei = 0.5 * (im[u] - im[v]);
        const double orr = 0.5 * (im[u] + im[v]), oi = -0.5 * (re[u] - re[v]);
        const double c = splitCos[u], s = splitSin[u];
        const double tr = c * orr + s * oi, ti = c * oi - s * orr;
        f[m] = er + tr;
        f[half + m] = -(ei + ti);
        f[half - m] = er - tr;
        f[n - m] = ei - ti;
    }
    if (half >= 2)
    {
        f[half / 2] = re[static_cast<std::size_t> (half / 2)];
        f[half + half / 2] = im[static_cast<std::size_t> (half / 2)];
    }
}

SARVANE_WIDE_VECTORS void FFTReal::inverse (const double* f, double* x) noexcept
{
    // Rebuild the packed spectrum, doubled so that the unscaled complex inverse of length M = N/2
    // yields N times the samples: Z[m] = (X[m] + conj X[M − m]) + j·(X[m] − conj X[M − m])·e^(j2πm/N).
    re[0] = f[0] + f[half];
    im[0] = f[0] - f[half];
    for (int m = 1; m < half - m; ++m)
    {
        const auto u = static_cast<std::size_t> (m);
        const auto v = static_cast<std::size_t> (half - m);
        const double ar = f[m], ai = -f[half + m];    // X[m]
        const double br = f[half - m], bi = f[n - m]; // conj X[M − m]
        const double er = ar + br, ei = ai + bi;      // 2E[m]
        const double dr = ar - br, di = ai - bi;
        const double c = splitCos[u], s = splitSin[u];
        const double orr = dr * c - di * s, oi = dr * s + di * c; // 2O[m]
        const auto p = static_cast<std::size_t> (bitReversed[u]);
        const auto q = static_cast<std::size_t> (bitReversed[v]);
        re[p] = er - oi;
        im[p] = ei + orr;
        re[q] = er + oi;
        im[q] = orr - ei;
    }
    if (half >= 2)
    {
        const auto p = static_cast<std::size_t> (bitReversed[static_cast<std::size_t> (half / 2)]);
        re[p] = 2.0 * f[half / 2];
        im[p] = 2.0 * f[half + half / 2];
    }
    complexPasses (true);
    for (int k = 0; k < half; ++k)
    {
        x[2 * k] = re[static_cast<std::size_t> (k)];
        x[2 * k + 1] = im[static_cast<std::size_t> (k)];
    }
}

void FFTReal::rescale (double* x) const noexcept
{
    const double scale = 1.0 / static_cast<double> (n);
    for (int k = 0; k < n; ++k)
        x[k] = x[k] * scale;
}

} // namespace sarvane
