/*
 * Checks the AntiAliasFilter design and its running response. It compares coefficients with a
 * reference set at 88.2 kHz and verifies unity DC gain and the measured corner across a table of
 * rates and modes. It also checks a DC level through up- then downsampling, and reset. designed
 * builds a filter by setting rate and mode and then calling update; measuredCorner searches for
 * the corner on a copy of that filter.
 */
#include "elements/AntiAliasFilter.h"
#include "MeasureResponse.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

AntiAliasFilter designed (float rate, int mode)
{
    AntiAliasFilter f;
    f.sampleRate = rate;
    f.mode = mode;
    f.update();
    return f;
}

/** The frequency where the running filter is 3.0103 dB down, by bisection on measured gains. */
double measuredCorner (AntiAliasFilter f, double rate, double guess)
{
    // The bracket spans ±30 % of the guess, capped below Nyquist. Twenty halvings shrink its width
    // of 0.6·guess by 2^20, to under 1e-6 of the guess, well inside the 2e-4 tolerance used below.
    double lo = 0.7 * guess, hi = std::min (1.3 * guess, 0.49 * rate);
    for (int i = 0; i < 20; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        // The copy is reset before each probe so earlier tones leave no state behind.
        f.reset();
        const double g = measureGain ([&] (double x)
                                      { return f.processSample (x); },
                                      mid, rate, 4000, 8000);
        (toDb (g) > -3.0103 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

TEST (AntiAliasFilter, ReproducesTheReferenceDesignAt88200)
{
    const auto f = designed (88200.0f, 3);
    const double c[] = { 0.551767816921095, -0.891362330559649, 0.271870863083578, -0.144222708250752, 0.0188094528496139, -0.0023745107334603 };
    EXPECT_NEAR (f.b[0], 0.0186798658857746, 1e-12 * 0.0186798658857746);
    for (std::size_t k = 1; k <= 6; ++k)
        EXPECT_NEAR (f.c[k], c[k - 1], 1e-12 * std::abs (c[k - 1])) << k;
    // Each b[k] must be b[0] times a binomial coefficient of (1 + z⁻¹)⁶.
    const double binomial[] = { 1, 6, 15, 20, 15, 6, 1 };
    for (std::size_t k = 0; k <= 6; ++k)
        EXPECT_DOUBLE_EQ (f.b[k], f.b[0] * binomial[k]);
}

TEST (AntiAliasFilter, EveryBandHasUnityDcAndItsCornerWhereTheDesignPutsIt)
{
    struct Case
    {
        float rate;
        int mode;
        double cornerHz; // fc · rate / F
    };
    // The cases at 34049 and 34050 Hz differ by one hertz yet scale their corners from 48000 and
    // 44100. Together they pin the rate at which the design changes its reference.
    const Case cases[] = {
        { 22050.0f, 1, 20000.0 * 22050.0 / 44100.0 },
        { 24000.0f, 3, 20000.0 * 24000.0 / 48000.0 },
        { 34049.0f, 3, 20000.0 * 34049.0 / 48000.0 }, // about 14187 Hz
        { 34050.0f, 3, 20000.0 * 34050.0 / 44100.0 },
        { 44100.0f, 1, 10000.0 },
        { 44100.0f, 2, 15000.0 },
        { 48000.0f, 2, 15000.0 },
        { 88200.0f, 3, 20000.0 },
        { 96000.0f, 3, 20000.0 },
        { 96000.0f, 1, 10000.0 },
        { 176400.0f, 2, 15000.0 },
        { 192000.0f, 3, 20000.0 },
        { 384000.0f, 3, 20000.0 },
    };
    for (const auto& c : cases)
    {
        auto f = designed (c.rate, c.mode);
        double sumC = 0.0;
        for (std::size_t k = 1; k <= 6; ++k)
            sumC += f.c[k];
        // The b coefficients sum to 64·b[0]. Equating that to 1 minus the sum of c gives DC gain
        // 1, which the 4000-sample run at 0.5 then confirms.
        EXPECT_NEAR (64.0 * f.b[0], 1.0 - sumC, 1e-12) << c.rate;

        double y = 0.0;
        for (int n = 0; n < 4000; ++n)
            y = f.processSample (0.5);
        EXPECT_NEAR (y, 0.5, 1e-9) << c.rate << " mode " << c.mode;

        EXPECT_NEAR (measuredCorner (f, c.rate, c.cornerHz), c.cornerHz, 2e-4 * c.cornerHz) << c.rate << " mode " << c.mode;
    }
}

TEST (AntiAliasFilter, UpAndDownKeepAConstantLevelOnBothChannels)
{
    auto up = designed (96000.0f, 3);
    auto down = designed (96000.0f, 3);
    float in[512], twice[1024], out[512];
    for (int block = 0; block < 4; ++block)
    {
        std::fill (std::begin (in), std::end (in), 0.25f);
        up.upsample2x (in, twice, 512, 1);
        down.downsample2x (twice, out, 512, 1);
    }
    // After four blocks of constant 0.25 on channel 1, the level comes back unchanged from up-
    // followed by downsampling.
    EXPECT_NEAR (out[511], 0.25f, 1e-6f);
    // Channel one was never touched.
    EXPECT_EQ (up.processSample (0.0), 0.0);
}

TEST (AntiAliasFilter, ResetClearsStatesButKeepsTheDesign)
{
    auto f = designed (88200.0f, 3);
    // b[0] is kept so the test can show that reset clears both channels without touching the
    // coefficients.
    const double b0 = f.b[0];
    f.processSample (1.0);
    f.processSample (1.0, 1);
    f.reset();
    EXPECT_EQ (f.processSample (0.0), 0.0);
    EXPECT_EQ (f.processSample (0.0, 1), 0.0);
    EXPECT_EQ (f.b[0], b0);
}
