/*
 * Checks fastExp and fastTanh. It covers accuracy against std::exp over the whole range, the exact
 * value at zero, clamping at both ends and NaN passing through. It also checks that the two-lane
 * DoublePair forms give each lane bit-identical to the scalar call.
 */
#include "elements/FastExp.h"

#include <algorithm>
#include <bit>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace sarvane;

namespace
{

/** Distance in units of the last place between two positive finite doubles. */
std::int64_t ulpDistance (double a, double b)
{
    // For positive finite doubles, the order of the values matches the order of their bit patterns
    // read as integers. The difference of the patterns therefore counts the representable values
    // between a and b.
    return std::abs (std::bit_cast<std::int64_t> (a) - std::bit_cast<std::int64_t> (b));
}

} // namespace

TEST (FastExp, WithinThreeUlpOfTheLibraryOverTheWholeRange)
{
    std::int64_t worst = 0;
    for (int i = -700000; i <= 700000; ++i)
    {
        // The sweep covers about ±701, and the i % 7 term moves points off the even 1.0013e-3
        // grid.
        const double x = i * 1.0013e-3 + 1e-7 * (i % 7); // not on a lattice that matches the table
        worst = std::max (worst, ulpDistance (fastExp (x), std::exp (x)));
    }
    EXPECT_LE (worst, 3); // the worst cases come from the range reduction, as before Estrin
}

TEST (FastExp, ExactAtZeroAndClampedAtTheEnds)
{
    EXPECT_EQ (fastExp (0.0), 1.0);
    // Inputs below −708 and above 709 give the values at those ends, which stay finite and
    // positive.
    EXPECT_EQ (fastExp (-1000.0), fastExp (-708.0));
    EXPECT_EQ (fastExp (1000.0), fastExp (709.0));
    EXPECT_TRUE (std::isfinite (fastExp (1000.0)));
    EXPECT_GT (fastExp (-1000.0), 0.0);
    EXPECT_TRUE (std::isnan (fastExp (std::numeric_limits<double>::quiet_NaN())));
}

TEST (FastExp, PairLanesAreBitIdenticalToTheDouble)
{
    for (int i = -20000; i <= 20000; ++i)
    {
        const double a = i * 0.0371 + 1e-9 * i, b = -a * 0.5 + 3.0;
        const DoublePair e = fastExp (DoublePair{ a, b });
        ASSERT_EQ (std::bit_cast<std::uint64_t> (e[0]), std::bit_cast<std::uint64_t> (fastExp (a))) << a;
        ASSERT_EQ (std::bit_cast<std::uint64_t> (e[1]), std::bit_cast<std::uint64_t> (fastExp (b))) << b;
        const DoublePair t = fastTanh (DoublePair{ a, b });
        ASSERT_EQ (std::bit_cast<std::uint64_t> (t[0]), std::bit_cast<std::uint64_t> (fastTanh (a))) << a;
        ASSERT_EQ (std::bit_cast<std::uint64_t> (t[1]), std::bit_cast<std::uint64_t> (fastTanh (b))) << b;
    }
    // Clamped inputs and both signed zeros are checked with opposite values in the two lanes.
    for (double edge : { -1000.0, 1000.0, 0.0, -0.0 })
    {
        const DoublePair e = fastExp (DoublePair{ edge, -edge });
        EXPECT_EQ (e[0], fastExp (edge));
        EXPECT_EQ (e[1], fastExp (-edge));
    }
}
