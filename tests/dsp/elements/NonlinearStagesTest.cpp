/*
 * Checks two nonlinear stages. BiasedClipper is checked for its offset and static shape against
 * closed-form values, and for continuity where the direct formula would divide by a vanishing
 * term. It is also checked for a bias state that follows the output per channel and clears on
 * reset. SaturatingIntegrator is checked for its small-signal gain, exact silence on zero input
 * and the slope limit on a full-scale square.
 */
#include "elements/BiasedClipper.h"
#include "elements/SaturatingIntegrator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvane;

TEST (BiasedClipper, OffsetAndStaticCurveMatchTheirClosedForms)
{
    struct Case
    {
        double bias, offset, atMinusTen;
    };
    // Expected offset and shape(−10) values for two biases. The shape must also pass through 0,
    // keep the sign of its input near 0 and tend to 1 for large positive input.
    for (const auto& c : { Case{ 0.2, -0.9033311132253989, -1.4668744929256814 }, Case{ 2.0, -0.3130352854993313, -0.36746895698657234 } })
    {
        BiasedClipper clip (c.bias, 500.0);
        clip.setSampleRate (48000.0f);
        EXPECT_NEAR (clip.offset, c.offset, 1e-15) << c.bias;
        EXPECT_NEAR (clip.shape (0.0), 0.0, 1e-15) << c.bias;
        EXPECT_NEAR (clip.shape (-10.0), c.atMinusTen, 1e-12) << c.bias;
        EXPECT_NEAR (clip.shape (40.0), 1.0, 1e-15) << c.bias;
        EXPECT_GT (clip.shape (0.1), 0.0);
        EXPECT_LT (clip.shape (-0.1), 0.0);
        // Limits for very large inputs stay finite.
        EXPECT_NEAR (clip.shape (-1e6), 1.0 - std::exp (-c.offset), 1e-14);
        EXPECT_EQ (clip.shape (1e6), 1.0);
    }
}

TEST (BiasedClipper, IsContinuousThroughZEqualsZero)
{
    BiasedClipper clip (0.2, 500.0);
    clip.setSampleRate (44100.0f);
    // At the bias itself the shape reduces to 1 − e^(−(offset+1)), the point the linear expansion
    // below is taken around.
    const double atBias = 1.0 - std::exp (-(clip.offset + 1.0));
    EXPECT_NEAR (clip.shape (0.2), atBias, 1e-15);
    // Just beside the bias the direct quotient would divide by a rounded-to-zero 1 − e^(−z).
    for (double dz : { 1e-17, -1e-17, 3e-16, -3e-16, 1e-9, -1e-9, 9.9e-6, 1.01e-5, -9.9e-6, -1.01e-5 })
    {
        // The offsets run from 1e-17, which vanishes in rounding beside 0.2, up to about 1e-5 on
        // both sides.
        const double y = clip.shape (0.2 + dz);
        ASSERT_TRUE (std::isfinite (y)) << dz;
        // dy/dv at z = 0 is e^(−X)·1/2; the curvature term is below dz².
        EXPECT_NEAR (y, atBias + std::exp (-(clip.offset + 1.0)) * 0.5 * dz, 1e-15 + dz * dz) << dz;
    }
}

TEST (BiasedClipper, BiasFollowsTheLowPassedOutputPerChannel)
{
    BiasedClipper clip (0.2, 50.0);
    clip.setSampleRate (48000.0f);
    double y = 0.0;
    // A constant 0.5 for one second at 48 kHz lets the bias settle onto the steady output.
    for (int n = 0; n < 48000; ++n)
    {
        double v = 0.5;
        clip.process (v);
        y = v;
    }
    EXPECT_NEAR (clip.biasState(), y, 1e-9);
    // Channel 1 was never processed, so its bias is still 0 and a zero input there comes out as
    // exactly zero.
    EXPECT_EQ (clip.biasState (1), 0.0);
    double zero = 0.0;
    clip.process (zero, 1);
    EXPECT_EQ (zero, 0.0);
    clip.reset();
    EXPECT_EQ (clip.biasState(), 0.0);
}

TEST (SaturatingIntegrator, SmallSlowSignalsSeeTheLinearGain)
{
    for (double scale : { 0.25, 0.038, 0.014, 1.0, 0.05, 3e-4 })
    {
        SaturatingIntegrator stage (scale, 10000.0);
        stage.setSampleRate (48000.0f);
        const double x = 1e-5;
        double y = 0.0;
        // After 200 samples of a constant 1e-5 the output has settled, and the tiny input keeps
        // each of the six scales in its linear range.
        for (int n = 0; n < 200; ++n)
        {
            y = x;
            stage.process (y);
        }
        EXPECT_NEAR (y, 0.95495 * scale * SaturatingIntegrator::drive * x, 1e-4 * std::abs (y)) << scale;
    }
}

TEST (SaturatingIntegrator, ZeroInStaysExactlyZero)
{
    SaturatingIntegrator stage (0.25, 10000.0);
    stage.setSampleRate (96000.0f);
    double l = 0.0, r = 0.0;
    for (int n = 0; n < 100; ++n)
        stage.processStereo (l, r);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);
}

TEST (SaturatingIntegrator, FullScaleSquareIsSlopeLimited)
{
    SaturatingIntegrator stage (0.25, 10000.0);
    stage.setSampleRate (96000.0f);
    // Per sample the integrator moves by at most |u − f|·rate ≤ 2·rate.
    const double maxStep = 2.0 * stage.rate * SaturatingIntegrator::outputScale;
    double previous = 0.0, largestStep = 0.0, lowest = 0.0, highest = 0.0;
    for (int n = 0; n < 9600; ++n)
    {
        // 960 samples per half period at 96 kHz make a 1920-sample period, i.e. 50 Hz. Samples up
        // to the first edge are skipped as the start-up ramp.
        double y = (n / 960) % 2 == 0 ? 1.0 : -1.0; // 50 Hz square
        stage.process (y);
        ASSERT_TRUE (std::isfinite (y));
        if (n > 960)
        {
            largestStep = std::max (largestStep, std::abs (y - previous));
            lowest = std::min (lowest, y);
            highest = std::max (highest, y);
        }
        previous = y;
    }
    EXPECT_LE (largestStep, maxStep * (1.0 + 1e-12));
    // Each edge of the square is a ramp over several samples, not a jump.
    EXPECT_LT (largestStep, 0.2 * (highest - lowest));
    // The settled swing must be symmetric to within 0.1 %.
    EXPECT_NEAR (highest, -lowest, 1e-3 * highest);
}
