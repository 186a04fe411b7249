#include "AntiAliasFilter.h"

#include "SZBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sarvane
{

void AntiAliasFilter::reset() noexcept
{
    channel = {};
}

double AntiAliasFilter::nominalRate (float rate) noexcept
{
    struct Band
    {
        float below;
        double nominal;
    };
    static constexpr Band bands[] = { { 23025.0f, 44100.0 }, { 34050.0f, 48000.0 }, { 46000.0f, 44100.0 }, { 68000.0f, 48000.0 }, { 92000.0f, 88200.0 }, { 136000.0f, 96000.0 }, { 184200.0f, 176400.0 }, { 272400.0f, 192000.0 } };
    for (const auto& band : bands)
        if (rate < band.below)
            return band.nominal;
    return 384000.0;
}

double AntiAliasFilter::cutoffHz (float rate, int filterMode) noexcept
{
    if (rate < 34050.0f)
        return 20000.0;
    switch (filterMode)
    {
        case 1:
            return 10000.0;
        case 2:
            return 15000.0;
        default:
            return 20000.0;
    }
}

void AntiAliasFilter::update() noexcept
{
    constexpr int order = 6;
    const double k = std::tan (std::numbers::pi * cutoffHz (sampleRate, mode) / nominalRate (sampleRate));

    // Butterworth polynomial coefficients in closed form:
    // a₀ = 1, a_m = a_{m−1}·cos((m − 1)·γ) / sin(m·γ), γ = π / (2·order).
    // Prewarped, s/ωc = (1/K)·(1 − z⁻¹)/(1 + z⁻¹); multiplying through by K⁶ turns B₆(s/ωc) into the
    // polynomial Σ a_m·K^(6−m)·s^m mapped with the plain bilinear factor 1.
    const double gamma = std::numbers::pi / (2.0 * order);
    double butterworth[order + 1]{};
    butterworth[0] = 1.0;
    for (int m = 1; m <= order; ++m)
        butterworth[m] = butterworth[m - 1] * std::cos ((m - 1) * gamma) / std::sin (m * gamma);

    double scaled[order + 1]{};
    for (int m = 0; m <= order; ++m)
        scaled[m] = butterworth[m] * integerPower (k, order - m);

    const double a0 = bilinearCoefficient (scaled, order, 0, 1.0);
    for (int n = 1; n <= order; ++n)
        c[static_cast<std::size_t> (n)] = -bilinearCoefficient (scaled, order, n, 1.0) / a0;

    // Numerator K⁶·(1 + z⁻¹)⁶: unity gain at DC.
    const double gain = integerPower (k, order) / a0;
    constexpr double binomial[order + 1] = { 1.0, 6.0, 15.0, 20.0, 15.0, 6.0, 1.0 };
    for (std::size_t n = 0; n <= order; ++n)
        b[n] = gain * binomial[n];
}

void AntiAliasFilter::upsample2x (const float* input, float* output, int numInput, std::size_t ch) noexcept
{
    auto& st = channel[ch];

    // Every other input is a stuffed zero, so half the feed-forward products are exactly 0 and
    // adding them changes nothing: skipping them gives the same result as run() with half the
    // multiplies. That holds once the history is zero-stuffed; a history left by per-sample calls
    // goes through run() until it is (three input samples push it out).
    int i = 0;
    const int general = (st.x[0] == 0.0 && st.x[2] == 0.0 && st.x[4] == 0.0) ? 0 : std::min (3, numInput);
    for (; i < general; ++i)
    {
        output[2 * i] = static_cast<float> (run (2.0 * static_cast<double> (input[i]), st));
        output[2 * i + 1] = static_cast<float> (run (0.0, st));
    }
    auto x = st.x, y = st.y; // in locals for the block: registers instead of memory shifts
    for (; i < numInput; ++i)
    {
        // Input 2·s; the history holds the earlier inputs in x[1], x[3], x[5] and zeros between.
        const double s = 2.0 * static_cast<double> (input[i]);
        const double even = finish (b[0] * (s + x[5]) + b[2] * (x[1] + x[3]) + olderFeedback (y), y[0]);
        shift (y, even);
        // Input 0; the nonzero history is now s, x[1] and x[3] (one place further back).
        const double odd = finish (b[1] * (s + x[3]) + b[3] * x[1] + olderFeedback (y), y[0]);
        shift (y, odd);
        x = { 0.0, s, x[0], x[1], x[2], x[3] }; // the pair (s, 0) entered
        output[2 * i] = static_cast<float> (even);
        output[2 * i + 1] = static_cast<float> (odd);
    }
    st.x = x;
    st.y = y;
}

void AntiAliasFilter::downsample2x (const float* input, float* output, int numOutput, std::size_t ch) noexcept
{
    auto& st = channel[ch];
    ChannelState local = st; // in locals for the block: registers instead of memory shifts
    for (int i = 0; i < numOutput; ++i)
    {
        const double kept = run (static_cast<double> (input[2 * i]), local);
        run (static_cast<double> (input[2 * i + 1]), local);
        output[i] = static_cast<float> (kept);
    }
    st = local;
}

} // namespace sarvane
