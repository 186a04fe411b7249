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
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <type_traits>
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
    const auto& delay = loop->state().delay;
    EXPECT_EQ (loop->state().decimation, 4);
    EXPECT_EQ (delay.delayLength, 2370);
    EXPECT_EQ (delay.tap1, 474);
    EXPECT_EQ (delay.tap2, 5);
    EXPECT_EQ (delay.tap3, 1891);
    EXPECT_EQ (delay.tap1 + delay.tap2 + delay.tap3, delay.delayLength);
}

TEST (ChirpLowDS, SectionCountIsLimitedTo55)
{
    LcgRandom random;
    const auto loop = std::make_unique<ChirpLowDS> (random);
    for (const auto& [given, stored] : { std::pair{ 80.0f, 55 }, std::pair{ 55.0f, 55 }, std::pair{ 50.9f, 50 }, std::pair{ 0.0f, 0 }, std::pair{ -3.0f, 0 } })
    {
        loop->setNumSections (given);
        EXPECT_EQ (loop->state().numSections, stored) << given;
    }
}

TEST (ChirpLowDS, DecimationFollowsTheRate)
{
    LcgRandom random;
    const auto loop = std::make_unique<ChirpLowDS> (random);
    for (const auto& [rate, factor] : { std::pair{ 22050.0f, 2 }, std::pair{ 34049.0f, 2 }, std::pair{ 34050.0f, 4 }, std::pair{ 67999.0f, 4 }, std::pair{ 68000.0f, 8 }, std::pair{ 135999.0f, 8 }, std::pair{ 136000.0f, 16 }, std::pair{ 192000.0f, 16 } })
    {
        loop->setSampleRate (rate);
        EXPECT_EQ (loop->state().decimation, factor) << rate;
        EXPECT_EQ (loop->state().decimationMask, factor - 1) << rate;
    }
    // At 136000 Hz the loop decimates by 16 while its filters keep the 88.2 kHz design.
    loop->setSampleRate (136000.0f);
    EXPECT_EQ (loop->state().downFilter.c, designedFor (88200.0).c);
    EXPECT_EQ (loop->state().upFilter.c, designedFor (88200.0).c);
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
        loop->setLoopFeedback (0.0);
        const double gain = measureGain ([&] (double x)
                                         { loop->process (x); return x; },
                                         500.0, rate, 40000, 40000);
        EXPECT_NEAR (toDb (gain), 0.0, 0.05) << rate;
    }
}

// The block kernels run the per-sample path's arithmetic in another order: outputs and the
// generator's state must match the per-sample calls bit for bit, in mono and stereo, at every
// decimation, for runs of every length, for one loop and for two run as a pair (the reverb's
// setup: lanes shared by equal filters, cascades side by side through the sections both have),
// and also where the taps are too short for runs (the per-sample order is kept then).
namespace
{
struct LoopSetting
{
    float rate, sections, delaySeconds;
    int modulationDepth;
};

struct BlockCase
{
    const char* name;
    std::vector<LoopSetting> loops; ///< one, or two run by processBlockPair
    std::vector<int> runs;          ///< block lengths, taken in turn
};

std::unique_ptr<ChirpLowDS> loopFor (LcgRandom& random, const LoopSetting& setting)
{
    auto loop = std::make_unique<ChirpLowDS> (random);
    loop->setSampleRate (setting.rate);
    loop->setChirpFrequency (5500.0f);
    loop->setNumSections (setting.sections);
    loop->setAllpassCoefficient (0.7);
    loop->setLoopFeedback (-0.71354);
    loop->setModulationDepth (setting.modulationDepth);
    loop->setDelayTime (setting.delaySeconds);
    return loop;
}

/** Runs the case per sample (the loops in turn on one generator) and in blocks (their draws in
    the same order, drawn beforehand); V = double runs channel one, DoublePair both. */
template <typename V>
void expectBlocksMatchSamples (const BlockCase& c)
{
    constexpr auto channels = static_cast<int> (laneCount<V>);
    const std::size_t loops = c.loops.size();
    const int length = 30000;
    LcgRandom randomA, randomB;
    std::vector<std::unique_ptr<ChirpLowDS>> bySample, byBlock;
    std::vector<std::vector<V>> expected (loops), actual (loops);
    for (std::size_t k = 0; k < loops; ++k)
    {
        bySample.push_back (loopFor (randomA, c.loops[k]));
        byBlock.push_back (loopFor (randomB, c.loops[k]));
        const auto left = noise (length, 0.5f, static_cast<std::uint32_t> (3 + 2 * k)), right = noise (length, 0.5f, static_cast<std::uint32_t> (4 + 2 * k));
        for (std::size_t n = 0; n < left.size(); ++n)
            expected[k].push_back (lanes<V> (left[n], right[n]));
        actual[k] = expected[k];
    }

    for (std::size_t n = 0; n < static_cast<std::size_t> (length); ++n)
        for (std::size_t k = 0; k < loops; ++k)
        {
            V& v = expected[k][n];
            if constexpr (std::is_same_v<V, double>)
                bySample[k]->process (v);
            else
            {
                double left = v[0], right = v[1];
                bySample[k]->processStereo (left, right);
                v = V{ left, right };
            }
        }

    for (int start = 0, r = 0; start < length; ++r)
    {
        const int count = std::min (c.runs[static_cast<std::size_t> (r) % c.runs.size()], length - start);
        std::vector<int> draws;
        for (int k = 0; k < count * channels * static_cast<int> (loops); ++k)
            draws.push_back (randomB.next());
        if (loops == 1)
            byBlock[0]->processBlock (actual[0].data() + start, draws.data(), channels, count);
        else
            ChirpLowDS::processBlockPair (*byBlock[0], actual[0].data() + start, draws.data(), *byBlock[1], actual[1].data() + start, draws.data() + channels, 2 * channels, count);
        start += count;
    }

    for (std::size_t k = 0; k < loops; ++k)
        for (std::size_t n = 0; n < static_cast<std::size_t> (length); ++n)
            for (std::size_t ch = 0; ch < laneCount<V>; ++ch)
                ASSERT_EQ (laneOf (actual[k][n], ch), laneOf (expected[k][n], ch)) << "loop " << k << ", sample " << n << ", channel " << ch;
    EXPECT_EQ (randomA.state, randomB.state);
}
} // namespace

TEST (ChirpLowDS, BlocksMatchSampleBySampleExactly)
{
    const std::vector<int> mixed{ 1, 7, 128, 300, 64 };
    const BlockCase cases[] = {
        { "48 kHz, 55 sections", { { 48000.0f, 55.0f, 0.0677f, 5 } }, mixed },
        { "48 kHz, taps too short for runs", { { 48000.0f, 55.0f, 0.0005f, 5 } }, mixed },
        { "22.05 kHz, 50 sections", { { 22050.0f, 50.0f, 0.06f, 2 } }, { 128 } },
        { "96 kHz, no sections", { { 96000.0f, 0.0f, 0.06f, 8 } }, { 128, 1 } },
        { "192 kHz, 55 sections", { { 192000.0f, 55.0f, 0.0677f, 20 } }, { 37, 5 } },
        { "pair as the reverb's at 44.1 kHz", { { 44100.0f, 50.0f, 0.06f, 4 }, { 44100.0f, 55.0f, 0.0677f, 5 } }, { 128 } },
        { "pair at 96 kHz", { { 96000.0f, 50.0f, 0.06f, 8 }, { 96000.0f, 55.0f, 0.0677f, 10 } }, mixed },
        { "pair with the filters of two rates", { { 48000.0f, 12.0f, 0.06f, 5 }, { 44100.0f, 0.0f, 0.0677f, 4 } }, { 64, 3 } },
        { "pair at two decimations", { { 32000.0f, 50.0f, 0.06f, 3 }, { 48000.0f, 55.0f, 0.0677f, 5 } }, { 100, 28 } },
        { "pair, one with taps too short for runs", { { 48000.0f, 55.0f, 0.0005f, 5 }, { 48000.0f, 50.0f, 0.0677f, 5 } }, { 128 } },
    };
    for (const auto& c : cases)
    {
        {
            SCOPED_TRACE (::testing::Message() << c.name << ", mono");
            expectBlocksMatchSamples<double> (c);
        }
        {
            SCOPED_TRACE (::testing::Message() << c.name << ", stereo");
            expectBlocksMatchSamples<DoublePair> (c);
        }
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
