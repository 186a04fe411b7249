#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sarvane::test
{

/** Deterministic white noise in [−amplitude, amplitude). */
inline std::vector<float> noise (int numSamples, float amplitude, std::uint32_t seed = 1)
{
    std::vector<float> out (static_cast<std::size_t> (numSamples));
    for (auto& x : out)
    {
        seed = seed * 1664525u + 1013904223u;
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

/** Number of operator new calls made by this program so far (see AllocationCounter.cpp). */
std::uint64_t allocationCount() noexcept;

} // namespace sarvane::test
