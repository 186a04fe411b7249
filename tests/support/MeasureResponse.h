#pragma once

#include <cmath>
#include <functional>
#include <numbers>

namespace sarvane::testing
{

/** Gain of a running filter at `frequencyHz`, measured from its output: a sine runs for `settle`
    samples, then the output is correlated with sine and cosine over `window` samples. `step` is any
    callable double(double) that processes one sample. */
template <typename Step>
double measureGain (Step&& step, double frequencyHz, double rateHz, int settle = 20000, int window = 40000)
{
    const double w = 2.0 * std::numbers::pi * frequencyHz / rateHz;
    for (int n = 0; n < settle; ++n)
        step (std::sin (w * n));
    double inPhase = 0.0, quadrature = 0.0;
    // Whole number of periods keeps the correlation unbiased.
    const double periods = std::floor (window * frequencyHz / rateHz);
    const int length = periods >= 1.0 ? static_cast<int> (std::round (periods * rateHz / frequencyHz)) : window;
    for (int n = settle; n < settle + length; ++n)
    {
        const double y = step (std::sin (w * n));
        inPhase += y * std::sin (w * n);
        quadrature += y * std::cos (w * n);
    }
    return 2.0 * std::hypot (inPhase, quadrature) / length;
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** A setting of a tone stack's three controls (and, for a stage that also has one, its gain at 1),
    as a function that applies it to the stage. */
template <typename Stage>
std::function<void (Stage&)> tone (float low, float mid, float high)
{
    return [=] (Stage& s)
    {
        s.low = low;
        s.mid = mid;
        s.high = high;
        if constexpr (requires { s.gain; })
            s.gain = 1.0f;
    };
}

} // namespace sarvane::testing
