/*
 * Builds deterministic float test signals: seeded white noise, a sine and a decaying three-partial
 * chord, each returned as a new vector of the requested length with no state kept between calls.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sarvane::testing
{

/** Deterministic white noise in [−amplitude, amplitude). */
inline std::vector<float> noise (int numSamples, float amplitude, std::uint32_t seed = 1)
{
    std::vector<float> out (static_cast<std::size_t> (numSamples));
    for (auto& x : out)
    {
        // Unsigned arithmetic wraps modulo 2^32, so the same seed always gives the same sequence.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits run 0 to 16777215; divided by 2^23 that is [0, 2), so 0 gives
        // −amplitude.
        x = amplitude * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

inline std::vector<float> sine (int numSamples, double frequencyHz, double rateHz, double amplitude)
{
    std::vector<float> out (static_cast<std::size_t> (numSamples));
    for (std::size_t n = 0; n < out.size(); ++n)
        out[n] = static_cast<float> (amplitude * std::sin (2.0 * std::numbers::pi * frequencyHz * static_cast<double> (n) / rateHz));
    return out;
}

/** A plucked chord: three decaying partials at 110, 220.5 and 331 Hz. */
inline std::vector<float> pluck (int length, double rate, double level = 0.6)
{
    std::vector<float> v (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
    {
        const double t = n / rate;
        const double w = 2.0 * std::numbers::pi * t;
        // The envelope falls to 1/e after 0.2 s; the partials' weights sum to 1.75, so peaks can
        // exceed `level`.
        v[static_cast<std::size_t> (n)] = static_cast<float> (level * std::exp (-t / 0.2) * (std::sin (w * 110.0) + 0.5 * std::sin (w * 220.5) + 0.25 * std::sin (w * 331.0)));
    }
    return v;
}

} // namespace sarvane::testing
