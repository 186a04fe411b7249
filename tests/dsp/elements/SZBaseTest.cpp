/*
 * Tests the SZBase filter variants by handing them a chosen analog transfer function through
 * FixedStage, whose analogCoefficients override returns the p/q arrays that update() turns into
 * digital coefficients. Typed tests run on all six variants. The plain tests check the bilinear
 * coefficients, the linear glide of the gliding forms, the instant form, the flushing of tiny
 * values and the agreement of transposed and direct forms. Each test sets the sample rate before
 * calling set(), which calls update().
 */
#include "elements/SZBase.h"
#include "MeasureResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <random>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

/** A stage with a fixed H(s) = q(s)/p(s), set from outside. */
template <typename Variant>
class FixedStage final : public Variant
{
public:
    // Arrays hold order + 1 coefficients in rising powers of s, so index 0 is the constant term: {
    // 1, 1/ω } is 1 + s/ω.
    static constexpr int order = Variant::filterOrder;
    std::array<double, order + 1> p{}, q{};

    // Hands p back as the denominator and q as the numerator; the tests read currentA/currentB
    // after update() to see what it made of them.
    void analogCoefficients (std::array<double, order + 1>& den, std::array<double, order + 1>& num) const noexcept override
    {
        den = p;
        num = q;
    }

    void set (std::array<double, order + 1> den, std::array<double, order + 1> num)
    {
        p = den;
        q = num;
        // Without this call the stage keeps its previous coefficients, which before any update
        // give exactly zero output.
        this->update();
    }
};

template <typename Variant>
class SZVariant : public ::testing::Test
{
};

using Variants = ::testing::Types<SZBase1x, SZBase2x, SZBase3x, SZBase4x, SZBase4s, SZBase6yTII>;
// Registers every TYPED_TEST once per type in Variants, so each check runs six times.
TYPED_TEST_SUITE (SZVariant, Variants);

// A fixed seed makes the sequence repeat from run to run, so assertion failures are reproducible.
std::vector<double> noise (int n, unsigned seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> v (static_cast<std::size_t> (n));
    for (auto& x : v)
        x = dist (rng);
    return v;
}

} // namespace

// With p = q = [1, 0, …], H(s) = 1, so b0 must be 1 and every other a and b exactly 0. The right
// channel carries −0.5·x to show the channels are not mixed.
TYPED_TEST (SZVariant, UnityTransferFunctionPassesInputUnchanged)
{
    FixedStage<TypeParam> f;
    f.setSampleRate (48000.0f);
    std::array<double, FixedStage<TypeParam>::order + 1> one{};
    one[0] = 1.0;
    f.set (one, one);
    EXPECT_EQ (f.currentB[0], 1.0);
    for (int n = 1; n <= FixedStage<TypeParam>::order; ++n)
    {
        EXPECT_EQ (f.currentA[static_cast<std::size_t> (n)], 0.0);
        EXPECT_EQ (f.currentB[static_cast<std::size_t> (n)], 0.0);
    }
    for (double x : noise (500))
    {
        double l = x, r = -0.5 * x;
        f.processStereo (l, r);
        ASSERT_DOUBLE_EQ (l, x);
        ASSERT_DOUBLE_EQ (r, -0.5 * x);
    }
}

// All-ones p and 0.5 q give a nonzero filter with state to clear, so reset() has something to undo
// before the last loop.
TYPED_TEST (SZVariant, OutputsExactlyZeroAfterResetUntilUpdate)
{
    FixedStage<TypeParam> f;
    f.setSampleRate (44100.0f);
    const auto in = noise (300);
    for (double x : in) // fresh from construction
    {
        double y = x;
        f.process (y);
        ASSERT_EQ (y, 0.0);
    }
    f.p.fill (1.0);
    f.q.fill (0.5);
    f.update();
    for (double x : in)
    {
        double y = x;
        f.process (y);
    }
    f.reset();
    for (double x : in)
    {
        double l = x, r = x;
        f.processStereo (l, r);
        ASSERT_EQ (l, 0.0);
        ASSERT_EQ (r, 0.0);
    }
}

// H(s) = 1/(1 + s/ω) with ω = 2π·1000. The bilinear transform gives a0 = 1 + k, with k = 2fs/ω ≈
// 14.04, so b0 = b1 ≈ 0.0665 and a1 ≈ −0.867.
TEST (SZBase, FirstOrderLowPassIsTheTextbookBilinearResult)
{
    const double omega = 2.0 * std::numbers::pi * 1000.0;
    FixedStage<SZBase1x> f;
    f.setSampleRate (44100.0f);
    f.set ({ 1.0, 1.0 / omega }, { 1.0, 0.0 });
    const double k = 2.0 * 44100.0 / omega;
    // The tolerance is relative because rawA0 is about 15, larger than the normalised values
    // checked below.
    EXPECT_NEAR (f.rawA0, 1.0 + k, 1e-12 * k);
    EXPECT_NEAR (f.currentB[0], 1.0 / (1.0 + k), 1e-15);
    EXPECT_NEAR (f.currentB[1], 1.0 / (1.0 + k), 1e-15);
    EXPECT_NEAR (f.currentA[1], (1.0 - k) / (1.0 + k), 1e-15);

    // The running filter's response is the analog one at the warped frequency 2·fs·tan(ω/2).
    for (double hz : { 100.0, 1000.0, 5000.0, 15000.0 })
    {
        // At 1000 Hz this gives ≈ 6294 rad/s against ω ≈ 6283, so the expected gain is ≈ 0.7065,
        // just under 1/√2.
        const double warped = 2.0 * 44100.0 * std::tan (std::numbers::pi * hz / 44100.0);
        const double expected = 1.0 / std::abs (std::complex<double> (1.0, warped / omega));
        const double measured = measureGain ([&] (double x)
                                             { f.process (x); return x; },
                                             hz, 44100.0);
        EXPECT_NEAR (measured, expected, 1e-5 * expected) << hz;
    }
}

// The first set() at 48 kHz jumps. The second glides b0 from 1 to 3 over 2048 samples, so sample i
// gives 1 + 2i/2048, e.g. 2 at i = 1024.
TEST (SZBase, GlideReachesTargetAfterRampAndRestartsFromWhereItIs)
{
    FixedStage<SZBase2x> f;
    f.setSampleRate (48000.0f); // 2048-sample glide
    f.set ({ 1.0, 0.0, 0.0 }, { 1.0, 0.0, 0.0 });
    EXPECT_EQ (f.currentB[0], 1.0); // the first update jumps

    f.set ({ 1.0, 0.0, 0.0 }, { 3.0, 0.0, 0.0 }); // gain 1 → 3 over 2048 samples
    for (int i = 1; i <= 2048; ++i)
    {
        double x = 1.0;
        f.process (x);
        ASSERT_NEAR (x, 1.0 + 2.0 * i / 2048.0, 1e-12) << i;
    }
    double x = 1.0;
    f.process (x);
    EXPECT_NEAR (x, 3.0, 1e-12);

    // Halfway back to 1, a new target restarts the glide from the gain reached.
    f.set ({ 1.0, 0.0, 0.0 }, { 1.0, 0.0, 0.0 });
    for (int i = 0; i < 1024; ++i)
    {
        double y = 1.0;
        f.process (y);
    }
    // Gliding from 3 back to 1 for 1024 of 2048 samples gives 3 − 2·1024/2048 = 2.
    EXPECT_NEAR (f.currentB[0], 2.0, 1e-12);
    f.set ({ 1.0, 0.0, 0.0 }, { 4.0, 0.0, 0.0 });
    EXPECT_EQ (f.stepCount, 0);
    // A new target of 4 from 2 restarts the count with step (4 − 2)/2048.
    EXPECT_NEAR (f.deltaB[0], 2.0 / 2048.0, 1e-15);
}

// At 96 kHz the glide takes 4096 samples. After the second set(), targetB[0] holds the start value
// 1, and sample i must give 1 − 2i/4096.
TEST (SZBase, TransposedFormGlidesAsStartPlusStepsTimesDelta)
{
    FixedStage<SZBase6yTII> f;
    f.setSampleRate (96000.0f); // 4096-sample glide
    std::array<double, 7> p{};
    p[0] = 1.0;
    f.set (p, { 1.0, 0, 0, 0, 0, 0, 0 });
    f.set (p, { -1.0, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ (f.targetB[0], 1.0); // the start value
    for (int i = 1; i <= 4096; ++i)
    {
        double x = 1.0;
        f.process (x);
        ASSERT_NEAR (x, 1.0 - 2.0 * i / 4096.0, 1e-14) << i;
    }
    // Exact equality holds because the final value is 1 + 4096·(−2/4096) = −1, computed in one
    // step rather than summed 4096 times.
    EXPECT_EQ (f.currentB[0], -1.0); // start + N·delta, no accumulated rounding
}

// The 4s variant glides not at all: the first sample after set() already uses 0.25.
TEST (SZBase, InstantVariantTakesNewCoefficientsAtOnce)
{
    FixedStage<SZBase4s> f;
    f.setSampleRate (44100.0f);
    std::array<double, 5> p{ 1.0, 0, 0, 0, 0 };
    f.set (p, { 1.0, 0, 0, 0, 0 });
    f.set (p, { 0.25, 0, 0, 0, 0 });
    double x = 1.0;
    f.process (x);
    EXPECT_EQ (x, 0.25);
}

TEST (SZBase, DirectFormFlushesValuesBelowItsResolution)
{
    struct Case
    {
        double input;
        bool passes;
    };
    // Inputs of ±1e-40 must come out as exactly 0, while 1e-30 passes scaled by b0, so the flush
    // threshold lies between them.
    for (const auto& c : { Case{ 1e-40, false }, Case{ 1e-30, true }, Case{ -1e-40, false } })
    {
        FixedStage<SZBase2x> f;
        f.setSampleRate (44100.0f);
        // The tiny s coefficient keeps b0 just below 1, so a passing input comes out almost
        // unchanged.
        f.set ({ 1.0, 1e-6, 0.0 }, { 1.0, 0.0, 0.0 }); // b0 close to 1
        double y = c.input;
        f.process (y);
        if (c.passes)
            EXPECT_NEAR (y, c.input * f.currentB[0], 1e-6 * c.input) << c.input; // within the 1e-20 grid
        else
            EXPECT_EQ (y, 0.0) << c.input;
    }
}

TEST (SZBase, TransposedFormMatchesDirectFormOnTheSameSixthOrderFilter)
{
    // A sixth-order band-pass: three resonant sections at 200 Hz, 1 kHz and 5 kHz.
    auto section = [] (double hz, double qFactor)
    {
        const double w = 2.0 * std::numbers::pi * hz;
        // Each section is 1 + s/(Qω) + s²/ω², so the product of three is a sixth-order
        // denominator.
        return std::array<double, 3>{ 1.0, 1.0 / (qFactor * w), 1.0 / (w * w) };
    };
    auto multiply = [] (const auto& a, const auto& b)
    {
        std::vector<double> r (a.size() + b.size() - 1, 0.0);
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < b.size(); ++j)
                r[i + j] += a[i] * b[j];
        return r;
    };
    const auto den = multiply (multiply (section (200.0, 2.0), section (1000.0, 0.7)), section (5000.0, 3.0));
    const double w = 2.0 * std::numbers::pi * 1000.0;
    // (s/w)·1·(1 + 1e-9·s²) multiplies out to exactly seven coefficients, which fill q.
    const auto num = multiply (multiply (std::array<double, 2>{ 0.0, 1.0 / w }, std::array<double, 2>{ 1.0, 0.0 }), std::array<double, 5>{ 1.0, 0.0, 1e-9, 0.0, 0.0 });

    std::array<double, 7> p{}, q{};
    std::copy (den.begin(), den.end(), p.begin());
    std::copy (num.begin(), num.begin() + 7, q.begin());

    FixedStage<SZFilter<6, SZForm::gliding>> direct;
    FixedStage<SZBase6yTII> transposed;
    // Both stages derive from SZBase, so one loop sets their rates through the base pointer.
    for (auto* f : { static_cast<SZBase*> (&direct), static_cast<SZBase*> (&transposed) })
        f->setSampleRate (44100.0f);
    direct.set (p, q);
    transposed.set (p, q);
    for (std::size_t n = 0; n < 7; ++n)
    {
        // Both forms must derive identical coefficients bit for bit; any difference below comes
        // from the structure alone.
        EXPECT_EQ (direct.currentA[n], transposed.currentA[n]);
        EXPECT_EQ (direct.currentB[n], transposed.currentB[n]);
    }

    double peak = 0.0, maxDiff = 0.0;
    for (double x : noise (20000, 7))
    {
        double a = x, b = x;
        direct.process (a);
        transposed.process (b);
        peak = std::max (peak, std::abs (a));
        maxDiff = std::max (maxDiff, std::abs (a - b));
    }
    // The peak check keeps the comparison from passing on a filter that outputs near zero.
    EXPECT_GT (peak, 0.01);
    EXPECT_LT (maxDiff, 1e-9 * peak);
}
