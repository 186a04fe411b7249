/*
 * Checks three small elements: rampLengthForSampleRate's doubling bands, SmoothVolume's
 * jump-then-glide gain ramp, and OnePole's low-pass coefficients, DC settling and −3 dB corner.
 */
#include "elements/OnePole.h"
#include "elements/RampLength.h"
#include "elements/SmoothVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace sarvane;

TEST (RampLength, BandEdges)
{
    struct Case
    {
        float rate;
        int length;
    };
    // Lengths double per band. Both sides of 34050 and 136000 are checked: 34049 gives 1024 and
    // 34050 gives 2048.
    const Case cases[] = { { 22050.0f, 1024 }, { 34049.0f, 1024 }, { 34050.0f, 2048 }, { 44100.0f, 2048 }, { 48000.0f, 2048 }, { 68000.0f, 4096 }, { 88200.0f, 4096 }, { 96000.0f, 4096 }, { 135999.0f, 4096 }, { 136000.0f, 8192 }, { 192000.0f, 8192 }, { 384000.0f, 8192 } };
    for (const auto& c : cases)
        EXPECT_EQ (rampLengthForSampleRate (c.rate), c.length) << c.rate;
}

// Right after reset() the first ramp takes the target at once: 0.8·0.5 = 0.4, with a zero step.
TEST (SmoothVolume, FirstRampAfterResetJumps)
{
    SmoothVolume v;
    v.setSampleRate (44100.0f);
    v.reset();
    v.setTargetGain (0.5f);
    v.startRamp();
    double x = 0.8;
    v.process (x);
    EXPECT_DOUBLE_EQ (x, 0.4);
    EXPECT_EQ (v.step, 0.0);
}

// The first ramp to 0 jumps; the ramp to 1 then glides, so sample i gives i/2048.
TEST (SmoothVolume, GlidesLinearlyOverRampLengthAndRestartsFromWhereItIs)
{
    SmoothVolume v;
    v.setSampleRate (48000.0f); // 2048 samples
    v.reset();
    v.setTargetGain (0.0f);
    v.startRamp();
    v.setTargetGain (1.0f);
    v.startRamp();

    for (int i = 1; i <= 2048; ++i)
    {
        double x = 1.0;
        v.process (x);
        ASSERT_NEAR (x, i / 2048.0, 1e-12) << i;
    }
    double after = 1.0;
    v.process (after);
    EXPECT_NEAR (after, 1.0, 1e-12);

    // A new target mid-glide starts from the gain reached, with a fresh count.
    v.setTargetGain (0.0f);
    v.startRamp();
    for (int i = 0; i < 1024; ++i)
    {
        double x = 1.0;
        v.process (x);
    }
    const double halfway = v.gain;
    EXPECT_NEAR (halfway, 0.5, 1e-12);
    v.setTargetGain (1.0f);
    v.startRamp();
    EXPECT_EQ (v.stepCount, 0);
    // From 0.5 reached halfway towards 0, the new target 1 gives step (1 − 0.5)/2048 and a fresh
    // count.
    EXPECT_NEAR (v.step, 0.5 / 2048.0, 1e-15);
    double l = 2.0, r = -2.0;
    v.processStereo (l, r);
    EXPECT_DOUBLE_EQ (l, -r);
    // The stereo call applies one step's advance to both channels: 2·(0.5 + 0.5/2048).
    EXPECT_NEAR (l, 2.0 * (0.5 + 0.5 / 2048.0), 1e-12);
}

TEST (OnePole, LowPassConvergesToDcAndHighPassToZero)
{
    OnePole lp;
    lp.setLowPass (130.0, 44100.0);
    // p ≈ 0.98165, so y[n] = (1 − p)·x[n] + p·y[n − 1], with gain ≈ 0.0183 and the feedback stored
    // as −p.
    const double p = std::exp (-2.0 * std::numbers::pi * 130.0 / 44100.0);
    EXPECT_DOUBLE_EQ (lp.gain, 1.0 - p);
    EXPECT_DOUBLE_EQ (lp.feedback, -p);

    double y = 0.0;
    for (int i = 0; i < 44100; ++i)
    {
        y = 0.7;
        lp.process (y);
    }
    EXPECT_NEAR (y, 0.7, 1e-12);
    EXPECT_NEAR (0.7 - y, 0.0, 1e-12);

    // -3 dB near the corner, measured from the running filter.
    lp.reset();
    const double w = 2.0 * std::numbers::pi * 130.0 / 44100.0;
    double peak = 0.0;
    for (int i = 0; i < 44100 * 2; ++i)
    {
        double s = std::sin (w * i);
        lp.process (s);
        // The first second is skipped so the start-up transient has died away before the peak is
        // taken.
        if (i > 44100)
            peak = std::max (peak, std::abs (s));
    }
    EXPECT_NEAR (20.0 * std::log10 (peak), -3.01, 0.05);
}
