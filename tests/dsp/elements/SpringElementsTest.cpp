#include "ChebyshevLowpassSets.h"
#include "ChebyshevResponse.h"
#include "MeasureResponse.h"
#include "TestSignals.h"
#include "elements/spring/ChirpDownSampleFilter.h"
#include "elements/spring/ChirpEq.h"
#include "elements/spring/ChirpHP.h"
#include "elements/spring/ChirpLowDS.h"
#include "elements/spring/LcgRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{
/** The generated set for a nominal rate. */
const TenthOrderDesign& designedFor (double nominalRate)
{
    for (const auto& set : generated::chebyshevLowpass5kHz)
        if (set.nominalRateHz == nominalRate)
            return set;
    ADD_FAILURE() << "no design for " << nominalRate;
    return generated::chebyshevLowpass5kHz[0];
}

/** Settled output of a filter for a constant input of 1. */
template <typename Filter>
double dcGain (Filter& filter, int samples = 200000)
{
    filter.reset();
    double y = 0.0;
    for (int n = 0; n < samples; ++n)
    {
        y = 1.0;
        filter.process (y);
    }
    return y;
}

template <typename Filter>
double gainAt (Filter& filter, double hz, double rate)
{
    filter.reset();
    return measureGain ([&] (double x)
                        { filter.process (x); return x; },
                        hz, rate, 40000, 80000);
}

} // namespace

// The design program's rule (order 10, zeros at Nyquist, passband floor 0.995 of the peak, unity
// DC gain, half-power point at 5000 Hz with the bilinear transform prewarped at the nominal rate)
// reproduces the published 44.1 kHz set; only then are its other sets trusted.
TEST (LowpassDesign, ReproducesTheFortyFourKilohertzSet)
{
    const auto& designed = designedFor (44100.0);
    const auto& published = chebyshevLowpass5kHzAt44100;
    double worstB = 0.0, worstC = 0.0;
    for (std::size_t k = 0; k < 6; ++k)
        worstB = std::max (worstB, std::abs (designed.b[k] / published.b[k] - 1.0));
    for (std::size_t k = 0; k < 10; ++k)
        worstC = std::max (worstC, std::abs (designed.c[k] / published.c[k] - 1.0));
    EXPECT_LT (worstB, 1e-9);
    EXPECT_LT (worstC, 1e-9);
    std::printf ("designed against published: b within %.2g, c within %.2g (relative)\n", worstB, worstC);
}

// Each band's set, measured from the running filter: unity at DC, the passband peak 1/0.995 at the
// Chebyshev ripple's last maximum, the half-power point at 5000/nominal of the rate, and the
// prototype's gain (the Chebyshev magnitude through the prewarped bilinear transform) in the
// transition band and at 6000 Hz scaled the same way (−48.5 dB at 22.05 kHz … −34.8 dB at 176.4 kHz).
TEST (ChirpDownSampleFilter, EveryBandFollowsItsChebyshevPrototype)
{
    struct Case
    {
        float rate;
        double nominal;
    };
    const Case cases[] = { { 16000.0f, 22050.0 }, { 22050.0f, 22050.0 }, { 24000.0f, 22050.0 }, { 32000.0f, 22050.0 }, { 34050.0f, 44100.0 }, { 44100.0f, 44100.0 }, { 48000.0f, 44100.0 }, { 64000.0f, 44100.0 }, { 68000.0f, 88200.0 }, { 88200.0f, 88200.0 }, { 96000.0f, 88200.0 }, { 136199.0f, 88200.0 }, { 136200.0f, 176400.0 }, { 176400.0f, 176400.0 }, { 192000.0f, 176400.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        ChirpDownSampleFilter filter;
        filter.setSampleRate (c.rate);
        const double rate = c.rate, scale = rate / c.nominal, cutoff = 5000.0 * scale;
        EXPECT_NEAR (dcGain (filter), 1.0, 1e-6);
        EXPECT_NEAR (gainAt (filter, chebyshevEdgePeakHz (cutoff, rate), rate), 1.0 / 0.995, 2e-4);
        EXPECT_NEAR (toDb (gainAt (filter, cutoff, rate)), toDb (1.0 / (0.995 * std::sqrt (2.0))), 0.01);
        for (double hz : { 2000.0 * scale, 5500.0 * scale, 6000.0 * scale })
            EXPECT_NEAR (toDb (gainAt (filter, hz, rate)), toDb (chebyshevLowpassGain (hz, cutoff, rate)), 0.02) << hz;
    }
}

TEST (ChirpDownSampleFilter, KeepsItsEightyEightKilohertzDesignUpTo136200)
{
    for (float rate : { 68000.0f, 136000.0f, 136199.0f })
    {
        ChirpDownSampleFilter filter;
        filter.setSampleRate (rate);
        EXPECT_EQ (filter.c, designedFor (88200.0).c) << rate;
    }
    ChirpDownSampleFilter filter;
    filter.setSampleRate (136200.0f);
    EXPECT_EQ (filter.c, designedFor (176400.0).c);
}

TEST (ChirpHP, IsHalfPowerAtItsCutoffAndBlocksDc)
{
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        ChirpHP hp;
        hp.setSampleRate (rate);
        hp.updateCoefficients();
        EXPECT_NEAR (toDb (gainAt (hp, 40.0, rate)), toDb (std::sqrt (0.5)), 0.01) << rate;
        EXPECT_NEAR (gainAt (hp, 4000.0, rate), 1.0, 1e-3) << rate;
        EXPECT_NEAR (dcGain (hp), 0.0, 1e-9) << rate;
    }
}

TEST (ChirpEq, LowRateModeFollowsTheRateBothWays)
{
    ChirpEq eq;
    EXPECT_FALSE (eq.lowRateMode);
    for (const auto& [rate, low] : { std::pair{ 32000.0f, true }, std::pair{ 34050.0f, false }, std::pair{ 34049.0f, true }, std::pair{ 44100.0f, false }, std::pair{ 22050.0f, true }, std::pair{ 192000.0f, false } })
    {
        eq.setSampleRate (rate);
        EXPECT_EQ (eq.lowRateMode, low) << rate;
    }
}

// Below 34050 Hz the element is a one-pole low-pass at the bandwidth: unity at DC, the one-pole's
// gain at B.
TEST (ChirpEq, LowRateModeIsAOnePoleLowPassAtTheBandwidth)
{
    ChirpEq eq;
    eq.setSampleRate (32000.0f);
    eq.bandwidth = 2250.0f;
    eq.update();
    EXPECT_NEAR (dcGain (eq), 1.0, 1e-9);
    const double p = std::exp (-2.0 * std::numbers::pi * 2250.0 / 32000.0);
    const double expected = (1.0 - p) / std::abs (1.0 - p * std::polar (1.0, -2.0 * std::numbers::pi * 2250.0 / 32000.0));
    EXPECT_NEAR (gainAt (eq, 2250.0, 32000.0), expected, 1e-6);
}

// With a whole-sample stretch (44 kHz, chirp 5500 Hz: K = 4) every delay is exact, and the running
// element must show c0·(1 − z^−2K)/(1 + a1·z^−K + a2·z^−2K) with R = 1 − π·B·K/fs,
// a1 = −cos(2π·f0·K/fs)·(1 + R²), a2 = R², c0 = (1 − R²)/2: peaks at 2·f_C·m ± f0, zeros at m·f_C.
TEST (ChirpEq, ShowsTheStretchedResonatorResponse)
{
    const double rate = 44000.0, k = 4.0, b = 2250.0, f0 = 10.0;
    ChirpEq eq;
    eq.setSampleRate (static_cast<float> (rate));
    eq.setChirpFrequency (5500.0f);
    eq.peakFrequency = static_cast<float> (f0);
    eq.bandwidth = static_cast<float> (b);
    eq.update();
    EXPECT_EQ (eq.stretch, 4.0f);

    const double r = 1.0 - std::numbers::pi * b * k / rate;
    const double a1 = -std::cos (2.0 * std::numbers::pi * f0 * k / rate) * (1.0 + r * r);
    const double a2 = r * r, c0 = (1.0 - r * r) * 0.5;
    for (double hz : { 100.0, 700.0, 2750.0, 5500.0, 8000.0, 10000.0, 11010.0, 15000.0 })
    {
        const auto zK = std::polar (1.0, -2.0 * std::numbers::pi * hz * k / rate);
        const double expected = std::abs (c0 * (1.0 - zK * zK) / (1.0 + a1 * zK + a2 * zK * zK));
        const double measured = gainAt (eq, hz, rate);
        EXPECT_NEAR (measured, expected, 2e-4 * std::max (expected, 1.0)) << hz;
    }
}

// A fractional stretch (44.1 kHz: K = 4.009) keeps the shape: the notch at f_C and the peak near
// 11 kHz stay where the stretch puts them.
TEST (ChirpEq, FractionalStretchKeepsNotchAndPeak)
{
    ChirpEq eq;
    eq.setSampleRate (44100.0f);
    eq.setChirpFrequency (5500.0f);
    eq.peakFrequency = 10.0f;
    eq.bandwidth = 2250.0f;
    eq.update();
    EXPECT_EQ (eq.delaySamples, 3);
    const double peak = gainAt (eq, 700.0, 44100.0);
    EXPECT_GT (peak, 0.5);
    EXPECT_LT (gainAt (eq, 5500.0, 44100.0), 0.02 * peak);
    EXPECT_LT (gainAt (eq, 5000.0, 44100.0), gainAt (eq, 3000.0, 44100.0));
}

// Stretches beyond the 64-slot buffers or too short for the recursive read, and bandwidths that
// would put the poles outside the unit circle, are bounded: the integer delay stays within
// 2 … 63 and the output stays bounded.
TEST (ChirpEq, StretchOutsideTheBuffersIsBounded)
{
    for (float chirp : { 100.0f, 300.0f, 20000.0f, 50000.0f })
    {
        ChirpEq eq;
        eq.setSampleRate (96000.0f);
        eq.setChirpFrequency (chirp);
        eq.bandwidth = 2250.0f;
        eq.update();
        EXPECT_GE (eq.delaySamples, 2) << chirp;
        EXPECT_LE (eq.delaySamples, 63) << chirp;
        const auto x = noise (20000, 0.5f);
        double peak = 0.0;
        for (float v : x)
        {
            double y = v;
            eq.process (y);
            peak = std::max (peak, std::abs (y));
        }
        EXPECT_LT (peak, 10.0) << chirp;
    }
}

TEST (ChirpLowDS, DefaultsGiveTheLoopLengthAndTaps)
{
    LcgRandom random;
    const auto loop = std::make_unique<ChirpLowDS> (random);
    loop->setSampleRate (44100.0f);
    loop->setDelayTime (0.056f);
    // Compensation: (1 − 0.6)/(1 + 0.6)·2·4·50 = 100 samples; round(0.056·44100 − 100) = 2370.
    EXPECT_EQ (loop->decimation, 4);
    EXPECT_EQ (loop->delayLength, 2370);
    EXPECT_EQ (loop->tap1, 474);
    EXPECT_EQ (loop->tap2, 5);
    EXPECT_EQ (loop->tap3, 1891);
    EXPECT_EQ (loop->tap1 + loop->tap2 + loop->tap3, loop->delayLength);
}

TEST (ChirpLowDS, SectionCountIsLimitedTo55)
{
    LcgRandom random;
    const auto loop = std::make_unique<ChirpLowDS> (random);
    for (const auto& [given, stored] : { std::pair{ 80.0f, 55 }, std::pair{ 55.0f, 55 }, std::pair{ 50.9f, 50 }, std::pair{ 0.0f, 0 }, std::pair{ -3.0f, 0 } })
    {
        loop->setNumSections (given);
        EXPECT_EQ (loop->numSections, stored) << given;
    }
}

TEST (ChirpLowDS, DecimationFollowsTheRate)
{
    LcgRandom random;
    const auto loop = std::make_unique<ChirpLowDS> (random);
    for (const auto& [rate, factor] : { std::pair{ 22050.0f, 2 }, std::pair{ 34049.0f, 2 }, std::pair{ 34050.0f, 4 }, std::pair{ 67999.0f, 4 }, std::pair{ 68000.0f, 8 }, std::pair{ 135999.0f, 8 }, std::pair{ 136000.0f, 16 }, std::pair{ 192000.0f, 16 } })
    {
        loop->setSampleRate (rate);
        EXPECT_EQ (loop->decimation, factor) << rate;
        EXPECT_EQ (loop->decimationMask, factor - 1) << rate;
    }
    // At 136000 Hz the loop decimates by 16 while its filters keep the 88.2 kHz design.
    loop->setSampleRate (136000.0f);
    EXPECT_EQ (loop->downFilter.c, designedFor (88200.0).c);
    EXPECT_EQ (loop->upFilter.c, designedFor (88200.0).c);
}

// Without feedback the loop's output is the input through the high-pass, the decimated cascade
// (an all-pass) and the two filters: at every decimation a low tone passes at unity, the factor D
// making up for the D − 1 zeros of every D samples.
TEST (ChirpLowDS, DecimatedCascadePassesLowTonesAtUnity)
{
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        LcgRandom random;
        const auto loop = std::make_unique<ChirpLowDS> (random);
        loop->setSampleRate (rate);
        loop->setChirpFrequency (5500.0f);
        loop->loopFeedback = 0.0;
        const double gain = measureGain ([&] (double x)
                                         { loop->process (x); return x; },
                                         500.0, rate, 40000, 40000);
        EXPECT_NEAR (toDb (gain), 0.0, 0.05) << rate;
    }
}

// The block path runs the same arithmetic as the per-sample calls in another order: outputs and
// the generator's state must match bit for bit, in mono and stereo, for runs of every length,
// and also where the taps are too short for blocks (the per-sample order is kept then).
TEST (ChirpLowDS, BlocksMatchSampleBySampleExactly)
{
    for (float delaySeconds : { 0.0677f, 0.0005f })
        for (bool stereo : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << delaySeconds << (stereo ? " stereo" : " mono"));
            LcgRandom randomA, randomB;
            const auto bySample = std::make_unique<ChirpLowDS> (randomA);
            const auto byBlock = std::make_unique<ChirpLowDS> (randomB);
            for (auto* loop : { bySample.get(), byBlock.get() })
            {
                loop->setSampleRate (48000.0f);
                loop->setChirpFrequency (5500.0f);
                loop->setNumSections (55.0f);
                loop->setAllpassCoefficient (0.7);
                loop->loopFeedback = -0.71354;
                loop->modulationDepth = 5;
                loop->setDelayTime (delaySeconds);
            }
            const int length = 30000;
            const auto left = noise (length, 0.5f, 3), right = noise (length, 0.5f, 4);
            std::vector<double> expectedL (left.begin(), left.end()), expectedR (right.begin(), right.end());
            for (int n = 0; n < length; ++n)
                if (stereo)
                    bySample->processStereo (expectedL[static_cast<std::size_t> (n)], expectedR[static_cast<std::size_t> (n)]);
                else
                    bySample->process (expectedL[static_cast<std::size_t> (n)]);

            const int runs[] = { 1, 7, 128, 300, 64 };
            int start = 0;
            for (int r = 0; start < length; ++r)
            {
                const int count = std::min (runs[r % 5], length - start);
                std::vector<int> draws;
                for (int k = 0; k < count * (stereo ? 2 : 1); ++k)
                    draws.push_back (randomB.next());
                if (stereo)
                {
                    std::vector<DoublePair> block;
                    for (int n = 0; n < count; ++n)
                        block.push_back (DoublePair{ left[static_cast<std::size_t> (start + n)], right[static_cast<std::size_t> (start + n)] });
                    byBlock->processBlock (block.data(), draws.data(), 2, count);
                    for (int n = 0; n < count; ++n)
                    {
                        ASSERT_EQ (block[static_cast<std::size_t> (n)][0], expectedL[static_cast<std::size_t> (start + n)]) << start + n;
                        ASSERT_EQ (block[static_cast<std::size_t> (n)][1], expectedR[static_cast<std::size_t> (start + n)]) << start + n;
                    }
                }
                else
                {
                    std::vector<double> block (left.begin() + start, left.begin() + start + count);
                    byBlock->processBlock (block.data(), draws.data(), 1, count);
                    for (int n = 0; n < count; ++n)
                        ASSERT_EQ (block[static_cast<std::size_t> (n)], expectedL[static_cast<std::size_t> (start + n)]) << start + n;
                }
                start += count;
            }
            EXPECT_EQ (randomA.state, randomB.state);
        }
}

// The loop's modulation forms (6k − 32766)/32767 as a double product rounded once to float; for
// every k the draws can give, that is exactly the float division.
TEST (ChirpLowDS, ModulationValueIsTheFloatQuotient)
{
    for (int k = 0; k <= 10922; ++k)
    {
        const float divided = static_cast<float> (6 * k - 32766) / 32767.0f;
        const auto multiplied = static_cast<float> (static_cast<double> (6 * k - 32766) * (1.0 / 32767.0));
        ASSERT_EQ (divided, multiplied) << k;
    }
}

// fill hands out the values of next() in order, for lengths around its four streams, and leaves
// the generator where next() would.
TEST (LcgRandom, FillGivesTheSequenceOfNext)
{
    for (int count : { 0, 1, 3, 4, 5, 7, 8, 9, 255, 512 })
    {
        SCOPED_TRACE (count);
        LcgRandom one, other;
        one.seed (0x9E3779B9u);
        other.seed (0x9E3779B9u);
        std::vector<int> filled (static_cast<std::size_t> (count));
        one.fill (filled.data(), count);
        for (int n = 0; n < count; ++n)
            ASSERT_EQ (filled[static_cast<std::size_t> (n)], other.next()) << n;
        EXPECT_EQ (one.state, other.state);
    }
}
