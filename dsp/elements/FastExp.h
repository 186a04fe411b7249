#pragma once

#include "DoublePair.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace sarvane
{

namespace detail
{
using BitsPair = std::int64_t __attribute__ ((vector_size (16)));

/** 2^(j/32), j = 0 … 31. */
inline const std::array<double, 32> exp2Fractions = []
{
    std::array<double, 32> t{};
    for (int j = 0; j < 32; ++j)
        t[static_cast<std::size_t> (j)] = std::exp2 (j / 32.0);
    return t;
}();

// What differs between a double and a pair: the clamp, and turning the rounded index bits into
// 2^(j/32) · 2^k. Both give every lane exactly what the double version gives.
inline double clampExpArgument (double x) noexcept
{
    return x < -708.0 ? -708.0 : (x > 709.0 ? 709.0 : x); // minsd/maxsd, not the library calls
}

inline DoublePair clampExpArgument (DoublePair x) noexcept
{
    const DoublePair low = { -708.0, -708.0 }, high = { 709.0, 709.0 };
    x = x > high ? high : x;
    return x < low ? low : x;
}

/** 2^(j/32)·2^k from the bits of `shifted` (low 5 bits j, the bits above k + an offset that the
    shift to the exponent field pushes out). 2^(j/32)·2^k is exact: a table entry times a power of
    two in the normal range. */
inline double exp2Scale (double shifted) noexcept
{
    const auto bits = std::bit_cast<std::uint64_t> (shifted);
    const double scale = std::bit_cast<double> (((bits >> 5) << 52) + (std::uint64_t{ 1023 } << 52));
    return exp2Fractions[bits & 31u] * scale;
}

inline DoublePair exp2Scale (DoublePair shifted) noexcept
{
    const auto bits = std::bit_cast<BitsPair> (shifted);
    const DoublePair fraction = { exp2Fractions[static_cast<std::size_t> (bits[0] & 31)], exp2Fractions[static_cast<std::size_t> (bits[1] & 31)] };
    // Logical shifts: the bits above the exponent field fall out either way.
    const auto k = std::bit_cast<BitsPair> ((std::bit_cast<__attribute__ ((vector_size (16))) std::uint64_t> (bits) >> 5) << 52);
    return fraction * std::bit_cast<DoublePair> (k + (std::int64_t{ 1023 } << 52));
}

/** The one algorithm behind fastExp for doubles and for pairs. It and the fastExp / fastTanh
    wrappers are always inlined: they sit in the feedback loops of the amplifier chains, where the
    compiler's size heuristics otherwise turn them into calls in the largest chain (the JC lead in
    mono then ran 20 % more instructions, and the calls break the overlap of its segments). */
template <typename V>
[[gnu::always_inline]] inline V fastExpLanes (V x) noexcept
{
    constexpr double scaledLog2e = 32.0 * 1.4426950408889634;
    constexpr double ln2Over32Hi = 6.93147180369123816490e-01 / 32.0; // ln2 split so that n·hi is exact
    constexpr double ln2Over32Lo = 1.90821492927058770002e-10 / 32.0;
    constexpr double shifter = 0x1.8p52; // adding it rounds to an integer held in the low bits

    x = clampExpArgument (x);
    const V shifted = x * scaledLog2e + shifter;
    const V n = shifted - shifter;
    const V r = (x - n * ln2Over32Hi) - n * ln2Over32Lo;

    // Estrin's scheme: the groups evaluate side by side, so the polynomial adds five operations
    // of latency after r instead of the seven of nested (Horner) form; fastExp runs inside the
    // feedback loops of the amplifier stages, where this latency sets the speed. The small terms
    // are summed first, so 1 + r and the final addition are the only roundings at full size.
    const V r2 = r * r;
    const V low = r2 * (0.5 + r * (1.0 / 6.0));
    const V high = (r2 * r2) * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0));
    const V p = (1.0 + r) + (low + high);

    // The table entry times 2^k is computed beside the polynomial and is exact, so one multiply
    // follows p instead of two, with the same result.
    return p * exp2Scale (shifted);
}
} // namespace detail

/** e^x for the per-sample paths of the amplifier stages, inlined and without the error handling
    of the library call, within three units in the last place.

    x = (32·k + j)·ln2/32 + r with |r| ≤ ln2/64; e^x = 2^k · 2^(j/32) · e^r, e^r by its Taylor
    polynomial to r⁶ (remainder below 4e-18). Arguments are clamped to [−708, 709], so the result
    never overflows to inf nor underflows below the normal range; both ends are far beyond any
    value the stages feed it. fastExp (0) is exactly 1. Any thread. */
[[gnu::always_inline]] inline double fastExp (double x) noexcept
{
    return detail::fastExpLanes (x);
}

/** fastExp on both lanes of a pair; each lane is bit-identical to fastExp of that double. */
[[gnu::always_inline]] inline DoublePair fastExp (DoublePair x) noexcept
{
    return detail::fastExpLanes (x);
}

/** tanh x = 1 − 2 / (e^(2x) + 1), with fastExp: exact 0 at 0, ±1 at the far ends, and no
    branch, so a DoublePair runs it the same way.

    The form subtracts from 1, so its error is absolute rather than relative: below about 3.4e-16
    (1.5 units in the last place of 1.0) for every x. For |x| ≥ 0.5 that is within a few units in
    the last place of tanh x (3.1 measured on [0.5, 1.5)); towards 0 the relative error grows as
    about 3.3e-16 / |x| (3.3e-8 at |x| = 1e-8), and below |x| ≈ 1e-16 the result is exactly 0
    instead of x. The saturating integrator uses it only in differences of values in [−1, 1],
    where the absolute error (about −310 dB of full scale) is what counts. */
[[gnu::always_inline]] inline double fastTanh (double x) noexcept
{
    return 1.0 - 2.0 / (fastExp (2.0 * x) + 1.0);
}

/** fastTanh on both lanes of a pair; each lane is bit-identical to fastTanh of that double. */
[[gnu::always_inline]] inline DoublePair fastTanh (DoublePair x) noexcept
{
    return 1.0 - 2.0 / (fastExp (2.0 * x) + 1.0);
}

} // namespace sarvane
