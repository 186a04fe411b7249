/*
 * Tests the individual BKVG stages: the tone stack BKVGTS, the gain stage and the presence shelf.
 * Each stage's six measured gains per setting are checked against tables. Its low-frequency and
 * Nyquist gains are checked against closed forms of its network. Other tests check that updates
 * repeat without change and that the tone stack stays finite under control sweeps at rates from
 * 22.05 to 384 kHz.
 */
#include "amps/BKVGStages.h"
#include "ChannelHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

/** Gain at the Nyquist frequency, where the bilinear transform puts s = ∞: q[N]/p[N] exactly. */
template <typename Stage>
double nyquistGain (Stage& stage)
{
    // Reset then update, so the coefficients follow the current settings and no earlier state is
    // left.
    stage.reset();
    stage.update();
    double y = 0.0;
    // An alternating ±1 input is a tone at exactly half the rate. After 20000 samples the
    // transients have died, and the magnitude of the last processed value is the gain.
    for (int n = 0; n < 20000; ++n)
    {
        y = (n & 1) != 0 ? -1.0 : 1.0;
        stage.process (y);
    }
    return std::abs (y);
}

} // namespace

TEST (BKVGTS, MeasuredResponsesMatchTheNetwork)
{
    // low, mid, high
    const ResponseCase cases[] = {
        { 0.5f, 0.5f, 0.5f, 0, { 4.2093, 1.2209, 0.2157, 5.5199, 4.8713, -0.5186 } },
        { 0, 0, 0, 0, { -1.3502, -4.8855, -8.9625, -13.1549, -20.2092, -30.1276 } },
        { 1, 1, 1, 0, { 11.8768, 9.9262, 8.8085, 11.1743, 14.1904, 19.4546 } },
        { 1, 0, 1, 0, { 11.7874, 5.4998, -4.8161, 1.6845, 11.6749, 19.7969 } },
        { 0, 1, 0, 0, { -1.9423, -2.0065, 1.1646, 3.3214, -2.1977, -12.9963 } },
        { 0, 0, 1, 0, { -2.2168, -6.2620, -6.7287, 2.8539, 11.8583, 19.8114 } },
        { 1, 0, 0, 0, { 13.4597, 6.6285, -1.8871, -10.8573, -19.8175, -30.1069 } },
    };
    // Fields a, b and c of each case carry low, mid and high.
    for (const auto& c : cases)
    {
        BKVGTS stage;
        stage.low = c.a;
        stage.mid = c.b;
        stage.high = c.c;
        expectResponse (stage, c, "low/mid/high");
    }
}

TEST (BKVGTS, InvertsWithTheLowFrequencyGainOfTheNetwork)
{
    struct Case
    {
        float low, mid, high;
    };
    for (const auto& c : { Case{ 0.5f, 0.5f, 0.5f }, Case{ 0.5f, 0.0f, 0.5f }, Case{ 0, 0, 0 }, Case{ 1, 1, 1 }, Case{ 1, 0.3f, 0 } })
    {
        BKVGTS stage;
        stage.low = c.low;
        stage.mid = c.mid;
        stage.high = c.high;
        stage.setSampleRate (44100.0f);
        // q0/p0 = −10⁶ / (18000 + R1 + R3); the slowest pole is near 0.7 Hz, so settle for 8 s.
        const double expected = -1.0e6 / (18000.0 + 47000.0 * (1.0 - c.low) + 47000.0 * c.high);
        // Example, with all controls at 0.5: −10⁶ / (18000 + 23500 + 23500) = −10⁶ / 65000 ≈
        // −15.38. Mid does not enter this gain.
        EXPECT_NEAR (settledStepResponse (stage, 8 * 44100), expected, 1e-4 * std::abs (expected)) << c.low << " " << c.mid << " " << c.high;
    }
    BKVGTS middle;
    middle.setSampleRate (44100.0f);
    // A stage with untouched controls must settle near −15.4, the value of the 0.5, 0.5, 0.5 case.
    EXPECT_NEAR (settledStepResponse (middle, 8 * 44100), -15.4, 0.05);
}

TEST (BKVGGain, MeasuredResponsesMatchTheNetworkAndBlockDc)
{
    const ResponseCase cases[] = {
        { 0, 0, 0, 0, { -3.3734, -3.2773, -3.3630, -4.3219, -8.7760, -19.1853 } },
        { 0.5f, 0, 0, 0, { 3.5930, 12.9784, 20.3969, 23.6222, 24.0656, 24.1190 } },
        { 1, 0, 0, 0, { 8.6717, 18.9504, 28.2076, 36.3854, 39.3109, 39.8132 } },
    };
    for (const auto& c : cases)
    {
        BKVGGain stage;
        stage.gain = c.a;
        expectResponse (stage, c, "gain");
        // The gain stage passes no DC: after 96000 samples of a step, its output is within 10⁻⁸ of
        // 0.
        EXPECT_NEAR (settledStepResponse (stage, 96000), 0.0, 1e-8);
    }
}

TEST (BKVGPresence, MeasuredResponsesMatchTheShelf)
{
    const ResponseCase cases[] = {
        { 0, 0, 0, 0, { 26.4444, 26.4444, 26.4444, 26.4444, 26.4444, 26.4444 } },
        { 0.5f, 0, 0, 0, { 26.4446, 26.4471, 26.4690, 26.7046, 28.0902, 30.8130 } },
        { 1, 0, 0, 0, { 26.4458, 26.4596, 26.5793, 27.7485, 32.6003, 41.5578 } },
    };
    for (const auto& c : cases)
    {
        BKVGPresence stage;
        stage.presence = c.a;
        // With presence at 0 the response is flat at 26.4444 dB, which is 20 · log10 21, at every
        // measured point.
        expectResponse (stage, c, "presence");
    }
}

TEST (BKVGPresence, LowFrequencyGainIs21AtEverySettingAndTheShelfFollowsThePot)
{
    for (float presence : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        for (float r : { 44100.0f, 96000.0f })
        {
            BKVGPresence stage;
            stage.presence = presence;
            stage.setSampleRate (r);
            // The low-frequency gain must be 21 at every setting and rate, to a relative 10⁻⁹.
            EXPECT_NEAR (settledStepResponse (stage, 2000), 21.0, 21.0 * 1e-9) << presence;
            // The shelf's top: 1 + 10⁵ / R2 with R2 = 5 kΩ·(1 − 0.9·presence).
            const double r2 = 5000.0 * (1.0 - 0.9 * static_cast<double> (presence));
            // Example: presence 0.5 gives R2 = 2750 Ω and a top of 1 + 10⁵ / 2750 ≈ 37.36;
            // presence 1 gives R2 = 500 Ω and 201.
            EXPECT_NEAR (nyquistGain (stage), 1.0 + 1.0e5 / r2, 1e-6 * (1.0 + 1.0e5 / r2)) << presence;
        }
    }
}

TEST (BKVGPresence, UpdateIsIdempotentAndKeepsTheControl)
{
    BKVGPresence once, twice;
    once.presence = twice.presence = 0.8f;
    once.setSampleRate (48000.0f);
    twice.setSampleRate (48000.0f);
    once.update();
    twice.update();
    // twice gets a second update; its coefficients and glide state must still equal those of once.
    twice.update();
    EXPECT_EQ (twice.presence, 0.8f);
    // A second update starts a glide towards the same coefficients: nothing moves.
    double x = 0.0;
    // once is never run, so equal current coefficients after 100 samples of twice show that the
    // second update moved nothing.
    for (int n = 0; n < 100; ++n)
        twice.process (x);
    EXPECT_EQ (once.targetA, twice.targetA);
    EXPECT_EQ (once.targetB, twice.targetB);
    EXPECT_EQ (once.currentA, twice.currentA);
    EXPECT_EQ (once.currentB, twice.currentB);

    // Repeated rate changes (each followed by update) give the same filter.
    for (int i = 0; i < 3; ++i)
    {
        // Three rate changes, each followed by update, must give the same targets as a single
        // fresh setup at 96 kHz.
        twice.setSampleRate (96000.0f);
        twice.update();
    }
    BKVGPresence fresh;
    fresh.presence = 0.8f;
    fresh.setSampleRate (96000.0f);
    fresh.update();
    EXPECT_EQ (fresh.targetB, twice.targetB);
    EXPECT_EQ (fresh.targetA, twice.targetA);
}

TEST (BKVGTS, StaysStableAndGlidesCleanlyAtEveryRunningRate)
{
    for (float r : { 22050.0f, 44100.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        // Low rises while mid falls, and high flips between 0 and 1 on alternate blocks, so the
        // coefficients change in both directions while sound passes through.
        const double peak = peakUnderControlSweep<BKVGTS> (r, 7, [] (BKVGTS& stage, float v, int block)
                                                           {
                                                               stage.low = v;
                                                               stage.mid = 1.0f - v;
                                                               stage.high = (block % 2) != 0 ? 1.0f : 0.0f; });
        // A non-finite peak would mean the filter became unstable during the sweep.
        EXPECT_TRUE (std::isfinite (peak)) << r;
        EXPECT_LT (peak, 40.0) << r; // the stack's largest gain is about 10 (20 dB)
    }
}
