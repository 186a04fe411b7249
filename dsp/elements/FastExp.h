#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace sarvane
{

namespace detail
{
/** 2^(j/32), j = 0 … 31. */
inline const std::array<double, 32> exp2Fractions = []
{
    std::array<double, 32> t{};
    for (int j = 0; j < 32; ++j)
        t[static_cast<std::size_t> (j)] = std::exp2 (j / 32.0);
    return t;
}();
} // namespace detail

/** e^x for the per-sample paths of the amplifier stages, inlined and without the error handling
    of the library call, accurate to about one unit in the last place.

    x = (32·k + j)·ln2/32 + r with |r| ≤ ln2/64; e^x = 2^k · 2^(j/32) · e^r, e^r by its Taylor
    polynomial to r⁶ (remainder below 4e-18). Arguments are clamped to [−708, 709], so the result
    never overflows to inf nor underflows below the normal range; both ends are far beyond any
    value the stages feed it. fastExp (0) is exactly 1. Any thread. */
inline double fastExp (double x) noexcept
{
    constexpr double scaledLog2e = 32.0 * 1.4426950408889634;
    constexpr double ln2Over32Hi = 6.93147180369123816490e-01 / 32.0; // ln2 split so that n·hi is exact
    constexpr double ln2Over32Lo = 1.90821492927058770002e-10 / 32.0;
    constexpr double shifter = 0x1.8p52; // adding it rounds to an integer held in the low bits

    x = x < -708.0 ? -708.0 : (x > 709.0 ? 709.0 : x); // minsd/maxsd, not the library calls
    const double shifted = x * scaledLog2e + shifter;
    const double n = shifted - shifter;
    const auto bits = std::bit_cast<std::uint64_t> (shifted);
    const double r = (x - n * ln2Over32Hi) - n * ln2Over32Lo;

    const double r2 = r * r;
    const double p = (1.0 + r) + r2 * ((0.5 + r * (1.0 / 6.0)) + r2 * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0)));

    const auto j = static_cast<std::size_t> (bits & 31u);
    const auto k = static_cast<std::int64_t> (bits) >> 5; // arithmetic shift keeps the sign of k
    const double scale = std::bit_cast<double> (static_cast<std::uint64_t> (k + 1023) << 52);
    return p * detail::exp2Fractions[j] * scale;
}

/** tanh x = 1 − 2 / (e^(2x) + 1), with fastExp: exact 0 at 0, ±1 at the far ends. */
inline double fastTanh (double x) noexcept
{
    return 1.0 - 2.0 / (fastExp (2.0 * x) + 1.0);
}

} // namespace sarvane
