#include "elements/AntiAliasedTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace sarvane;

namespace
{
/** The anti-aliased tanh over a sequence, from rest (previous input 0, log cosh 0). */
std::vector<double> run (const std::vector<double>& s)
{
    double previous = 0.0, previousIntegral = 0.0;
    std::vector<double> y;
    for (double x : s)
        y.push_back (AntiAliasedTanh::step (x, previous, previousIntegral));
    return y;
}
} // namespace

TEST (AntiAliasedTanh, LogCoshMatchesItsDefinitionWithoutOverflow)
{
    for (double s : { 0.0, 1e-9, 0.3, -1.7, 12.0, -40.0 })
        EXPECT_NEAR (AntiAliasedTanh::logCosh (s), std::log (std::cosh (s)), 1e-15 * std::max (1.0, std::abs (s))) << s;
    EXPECT_EQ (AntiAliasedTanh::logCosh (0.0), 0.0);
    // cosh overflows beyond 710; log cosh is then |s| − log 2.
    EXPECT_DOUBLE_EQ (AntiAliasedTanh::logCosh (-1e6), 1e6 - std::numbers::ln2);
}

TEST (AntiAliasedTanh, SlowSignalsFollowThePlainCurveHalfASampleLate)
{
    // The mean of tanh over [s[n−1], s[n]] is tanh at the midpoint (half a sample late) to within
    // max|tanh''|·ds²/24 (max|tanh''| = 0.77), plus the quotient's rounding; and it is tanh(s[n])
    // to within max|tanh'|·|ds|/2 = |ds|/2, the half sample of delay.
    struct Case
    {
        double amplitude, cyclesPerSample;
    };
    for (const auto& c : { Case{ 0.5, 1.0 / 4000.0 }, Case{ 3.0, 1.0 / 1500.0 }, Case{ 30.0, 1.0 / 20000.0 }, Case{ 0.001, 1.0 / 300.0 } })
    {
        std::vector<double> s;
        for (int n = 0; n < 6000; ++n)
            s.push_back (c.amplitude * std::sin (2.0 * std::numbers::pi * c.cyclesPerSample * n));
        const auto y = run (s);
        for (std::size_t n = 1; n < s.size(); ++n)
        {
            const double ds = s[n] - s[n - 1];
            const double rounding = 1e-15 * std::max (1.0, std::abs (s[n])) / std::max (std::abs (ds), 1e-5);
            ASSERT_NEAR (y[n], std::tanh (0.5 * (s[n] + s[n - 1])), 0.77 * ds * ds / 24.0 + rounding + 1e-15) << c.amplitude << " at " << n;
            ASSERT_NEAR (y[n], std::tanh (s[n]), 0.5 * std::abs (ds) + rounding + 1e-15) << c.amplitude << " at " << n;
        }
    }
}

TEST (AntiAliasedTanh, HostileInputsStayFiniteAndBounded)
{
    const double huge = std::numeric_limits<double>::max();
    struct Case
    {
        const char* name;
        std::vector<double> s;
    };
    const std::vector<Case> cases{
        { "huge steps", { huge, -huge, huge, 1e300, -1e300, 0.0, huge, huge } },
        { "alternating", { 1e6, -1e6, 1e6, -1e6, 3.0, -3.0, 1e-300, -1e-300 } },
        { "equal successive samples", { 5.0, 5.0, 5.0, -0.25, -0.25, 1e200, 1e200, 0.0, 0.0 } },
        { "steps at the coincidence threshold", { 2.0, 2.0 + 2e-5, 2.0 + 2e-5 + 1.9999e-5, 2.0 + 6e-5, 2.0 + 6e-5 + 1e-12 } },
        { "subnormal", { 4.9e-324, -4.9e-324, 1e-310, 0.0 } },
    };
    for (const auto& c : cases)
    {
        const auto y = run (c.s);
        for (std::size_t n = 0; n < y.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (y[n])) << c.name << " at " << n;
            ASSERT_LE (std::abs (y[n]), 1.0) << c.name << " at " << n;
            // A held input gives the curve itself there.
            if (n > 0 && c.s[n] == c.s[n - 1])
            {
                EXPECT_NEAR (y[n], std::tanh (c.s[n]), 1e-15) << c.name << " at " << n;
            }
        }
    }
    // A step between the rails averages tanh over it: odd, so a symmetric step gives 0.
    EXPECT_EQ (run ({ -1e6, 1e6 })[1], 0.0);
}

TEST (AntiAliasedTanh, EachLaneOfAPairIsItsDoubleBitForBit)
{
    std::vector<double> left, right;
    for (int n = 0; n < 500; ++n)
    {
        left.push_back (8.0 * std::sin (0.01 * n));
        right.push_back (n % 7 == 0 ? right.empty() ? 0.0 : right.back() : 0.02 * n - 3.0);
    }
    DoublePair previous{}, integral{};
    const auto expectedLeft = run (left), expectedRight = run (right);
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        const DoublePair y = AntiAliasedTanh::process (DoublePair{ left[n], right[n] }, previous, integral);
        ASSERT_EQ (y[0], expectedLeft[n]) << n;
        ASSERT_EQ (y[1], expectedRight[n]) << n;
    }
}
