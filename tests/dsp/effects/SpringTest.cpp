#include "effects/Spring.h"
#include "AllocationCounter.h"
#include "ChebyshevResponse.h"
#include "MeasureResponse.h"
#include "TestSignals.h"
#include "effects/SpringLowpassFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{
/** What the processor does when it prepares playback and applies a program. */
std::unique_ptr<Spring> preparedSpring (float rate, float on, float amount)
{
    auto spring = std::make_unique<Spring>();
    spring->setSampleRate (rate);
    spring->reset();
    spring->setOn (on);
    spring->setAmount (amount);
    return spring;
}

/** Processes in host blocks of the given lengths in turn. */
void runBlocks (Spring& spring, float* left, float* right, int numSamples, std::initializer_list<int> blockLengths)
{
    int start = 0;
    for (std::size_t b = 0; start < numSamples; ++b)
    {
        const int count = std::min (*(blockLengths.begin() + b % blockLengths.size()), numSamples - start);
        if (right != nullptr)
            spring.processStereo (left + start, right + start, count);
        else
            spring.processMono (left + start, count);
        start += count;
    }
}

/** The reverb computed sample by sample with its elements' per-sample calls, in the order of the
    design: pre-delay taps, both loops, average, resonator, low-pass, wet glide, sum with the dry
    signal. Mono when `right` is null. */
void referenceBlock (Spring& s, float* left, float* right, int numSamples)
{
    if (!s.running)
        return;
    if (s.amount != s.lastWetTarget)
    {
        s.lastWetTarget = s.amount;
        s.wetGlideCount = 0;
        s.wetStep = (s.amount - s.currentWet) * s.glideInv;
    }
    constexpr int mask = Spring::preDelayLength - 1;
    for (int n = 0; n < numSamples; ++n)
    {
        const int i = s.writeIndex & mask;
        s.writeIndex = i;
        const auto at = [&] (int tap)
        { return static_cast<std::size_t> ((i - tap) & mask); };
        s.preDelay[0][static_cast<std::size_t> (i)] = left[n];
        double aL = s.tap1Gain * s.preDelay[0][at (s.tap1Delay)], bL = s.tap2Gain * s.preDelay[0][at (s.tap2Delay)];
        double sL = 0.0, sR = 0.0;
        if (right != nullptr)
        {
            s.preDelay[1][static_cast<std::size_t> (i)] = right[n];
            double aR = s.tap1Gain * s.preDelay[1][at (s.tap1Delay)], bR = s.tap2Gain * s.preDelay[1][at (s.tap2Delay)];
            s.chain1.processStereo (aL, aR);
            s.chain2.processStereo (bL, bR);
            sL = 0.5 * (aL + bL);
            sR = 0.5 * (aR + bR);
            s.eq.processStereo (sL, sR);
            s.lowpass.processStereo (sL, sR);
        }
        else
        {
            s.chain1.process (aL);
            s.chain2.process (bL);
            sL = 0.5 * (aL + bL);
            s.eq.process (sL);
            s.lowpass.process (sL);
        }
        if (s.wetGlideCount < s.glideLength)
        {
            ++s.wetGlideCount;
            s.currentWet += s.wetStep;
        }
        left[n] = static_cast<float> (sL) * s.currentWet + left[n];
        if (right != nullptr)
            right[n] = static_cast<float> (sR) * s.currentWet + right[n];
        s.writeIndex += 1;
    }
}

/** RMS of each `window`-sample stretch. */
std::vector<double> windowRms (const std::vector<float>& x, int window)
{
    std::vector<double> rms;
    for (std::size_t start = 0; start + static_cast<std::size_t> (window) <= x.size(); start += static_cast<std::size_t> (window))
    {
        double sum = 0.0;
        for (std::size_t n = start; n < start + static_cast<std::size_t> (window); ++n)
            sum += static_cast<double> (x[n]) * x[n];
        rms.push_back (std::sqrt (sum / window));
    }
    return rms;
}
} // namespace

// At 44.1 kHz the springs are fed 1580 and 1867 samples after the input: the wet part of an
// impulse is exactly zero before the first tap and appears within one decimation period of it.
TEST (Spring, FirstTapFeedsTheLoopsAfter1580Samples)
{
    const auto spring = preparedSpring (44100.0f, 1.0f, 1.0f);
    EXPECT_EQ (spring->tap1Delay, 1580);
    EXPECT_EQ (spring->tap2Delay, 1867);

    std::vector<float> left (4096, 0.0f), right (4096, 0.0f);
    left[0] = right[0] = 1.0f;
    spring->processStereo (left.data(), right.data(), 4096);
    EXPECT_EQ (left[0], 1.0f);
    for (int n = 1; n < 1580; ++n)
        ASSERT_EQ (left[static_cast<std::size_t> (n)], 0.0f) << n;
    const auto first = std::find_if (left.begin() + 1, left.end(), [] (float v)
                                     { return v != 0.0f; });
    EXPECT_GE (first - left.begin(), 1580);
    EXPECT_LT (first - left.begin(), 1580 + spring->chain1.state().decimation);
}

// The reverb is linear in its input and its wet level scales only the wet part: two runs at wet
// levels 0.25 and 0.5 give the dry signal as 2·y(0.25) − y(0.5).
TEST (Spring, DryPathIsUnity)
{
    const int length = 48000;
    const auto x = noise (length, 0.5f, 7);
    const auto quarter = preparedSpring (48000.0f, 1.0f, 0.25f), half = preparedSpring (48000.0f, 1.0f, 0.5f);
    auto l1 = x, r1 = x, l2 = x, r2 = x;
    quarter->processStereo (l1.data(), r1.data(), length);
    half->processStereo (l2.data(), r2.data(), length);
    double wetPeak = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        ASSERT_NEAR (2.0 * l1[n] - l2[n], x[n], 2e-6) << n;
        ASSERT_NEAR (2.0 * r1[n] - r2[n], x[n], 2e-6) << n;
        wetPeak = std::max (wetPeak, std::abs (static_cast<double> (l2[n]) - x[n]));
    }
    EXPECT_GT (wetPeak, 0.01); // the wet part is there
}

TEST (Spring, DoesNotRunWithLevelZeroOrSectionOff)
{
    struct Case
    {
        float on, amount;
    };
    for (const auto& c : { Case{ 1.0f, 0.0f }, Case{ 0.0f, 0.5f }, Case{ 0.5f, 0.5f } })
    {
        const auto spring = preparedSpring (44100.0f, c.on, c.amount);
        EXPECT_FALSE (spring->running);
        auto l = noise (512, 0.7f, 1), r = noise (512, 0.7f, 2);
        const auto l0 = l, r0 = r;
        spring->processStereo (l.data(), r.data(), 512);
        spring->processMono (l.data(), 512);
        EXPECT_EQ (l, l0);
        EXPECT_EQ (r, r0);
    }
    // Setting the level to 0 while running stops at once.
    const auto spring = preparedSpring (44100.0f, 1.0f, 0.5f);
    auto l = noise (4096, 0.7f, 1), r = noise (4096, 0.7f, 2);
    spring->processStereo (l.data(), r.data(), 4096);
    spring->setAmount (0.0f);
    const auto l0 = l, r0 = r;
    spring->processStereo (l.data(), r.data(), 4096);
    EXPECT_EQ (l, l0);
    EXPECT_EQ (r, r0);
}

// The block-wise processing gives bit for bit what the per-sample reading of the design gives,
// through a glide of the wet level, for host blocks of any length, mono and stereo.
TEST (Spring, MatchesThePerSampleDesignExactly)
{
    for (float rate : { 22050.0f, 48000.0f, 96000.0f })
        for (bool stereo : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << rate << (stereo ? " stereo" : " mono"));
            const auto spring = preparedSpring (rate, 1.0f, 0.3f), reference = preparedSpring (rate, 1.0f, 0.3f);
            const int length = 24000;
            auto l = pluck (length, rate), r = noise (length, 0.3f, 5);
            auto refL = l, refR = r;
            float* right = stereo ? r.data() : nullptr;
            float* refRight = stereo ? refR.data() : nullptr;
            runBlocks (*spring, l.data(), right, length / 2, { 1, 37, 128, 500, 64 });
            referenceBlock (*reference, refL.data(), refRight, length / 2);
            spring->setAmount (0.8f);
            reference->setAmount (0.8f);
            runBlocks (*spring, l.data() + length / 2, stereo ? right + length / 2 : nullptr, length / 2, { 300, 5 });
            referenceBlock (*reference, refL.data() + length / 2, stereo ? refRight + length / 2 : nullptr, length / 2);
            EXPECT_EQ (l, refL);
            if (stereo)
            {
                EXPECT_EQ (r, refR);
            }
            EXPECT_EQ (spring->random.state, reference->random.state);
        }
}

// After a reset the reverb plays an input exactly as one that has played nothing since its reset,
// whatever it played before: the modulation's random sequence starts over with the delay lines and
// filters.
TEST (Spring, AfterAResetPlaysAsIfItHadPlayedNothing)
{
    for (bool stereo : { false, true })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        const auto used = preparedSpring (48000.0f, 1.0f, 0.6f), fresh = preparedSpring (48000.0f, 1.0f, 0.6f);
        auto before = noise (30000, 0.4f, 3), scratch = noise (30000, 0.2f, 4);
        runBlocks (*used, before.data(), stereo ? scratch.data() : nullptr, 30000, { 512 });
        used->reset();
        fresh->reset();
        auto l = pluck (20000, 48000.0), r = noise (20000, 0.1f, 6);
        auto freshL = l, freshR = r;
        runBlocks (*used, l.data(), stereo ? r.data() : nullptr, 20000, { 512 });
        runBlocks (*fresh, freshL.data(), stereo ? freshR.data() : nullptr, 20000, { 512 });
        EXPECT_EQ (l, freshL);
        EXPECT_EQ (r, freshR);
        EXPECT_EQ (used->random.state, fresh->random.state);
    }
}

// Mono uses the left pre-delay line and the channel-one states only.
TEST (Spring, MonoLeavesTheSecondChannelAlone)
{
    const auto spring = preparedSpring (48000.0f, 1.0f, 0.7f);
    auto x = noise (20000, 0.5f, 9);
    spring->processMono (x.data(), 20000);
    const auto allZero = [] (const auto& line)
    { return std::all_of (line.begin(), line.end(), [] (double v)
                          { return v == 0.0; }); };
    EXPECT_TRUE (allZero (spring->preDelay[1]));
    EXPECT_FALSE (allZero (spring->preDelay[0]));
    for (const auto* chain : { &spring->chain1.state(), &spring->chain2.state() })
    {
        EXPECT_TRUE (allZero (chain->delayBuffers[1]));
        EXPECT_FALSE (allZero (chain->delayBuffers[0]));
        EXPECT_EQ (chain->loopOutput[1], 0.0);
        EXPECT_EQ (chain->modulationState[1], 0.0);
        EXPECT_TRUE (allZero (chain->allpassStates[1].first));
        EXPECT_TRUE (allZero (chain->allpassStates[1].second));
    }
    for (const auto& v : spring->lowpass.y)
        EXPECT_EQ (v[1], 0.0);
    for (const auto& v : spring->eq.outputs)
        ASSERT_EQ (v[1], 0.0);
}

// An impulse rings through both springs and dies away. Each round trip through a loop scales a
// tone by at most 0.71354·(1 + echoGain1)·(1 + echoGain2) (the echoes adding in phase) times the
// two filters' passband peak 1/0.995²; for the longer loop (67.7 ms) that is 0.861, so the tail
// must fall by at least 19.1 dB per second at every rate. It is also a reverb, not a click: it
// still rings after a second.
TEST (Spring, ImpulseResponseDecays)
{
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        const auto spring = preparedSpring (rate, 1.0f, 1.0f);
        const auto length = static_cast<int> (3.0f * rate);
        std::vector<float> l (static_cast<std::size_t> (length), 0.0f), r = l;
        l[0] = r[0] = 1.0f;
        runBlocks (*spring, l.data(), r.data(), length, { 128 });
        l[0] = 0.0f;                                                    // the dry impulse
        const auto rms = windowRms (l, static_cast<int> (rate / 4.0f)); // 12 quarter seconds
        for (std::size_t w = 2; w < rms.size(); ++w)
            EXPECT_LT (rms[w], rms[w - 1]) << w;
        const double dbPerSecond = toDb (rms[11] / rms[3]) / 2.0;
        EXPECT_LT (dbPerSecond, -19.1);
        EXPECT_GT (dbPerSecond, -60.0);
        std::printf ("%.0f Hz: tail falls %.1f dB/s\n", static_cast<double> (rate), -dbPerSecond);
    }
}

// A new wet level glides linearly over the ramp length (2048 samples at 48 kHz, 4096 at 96 kHz),
// the first one after a reset from the level the reset found (here 0). The float steps land
// within 5e-5 of the target.
TEST (Spring, WetLevelGlidesOverTheRampLength)
{
    for (const auto& [rate, ramp] : { std::pair{ 48000.0f, 2048 }, std::pair{ 96000.0f, 4096 } })
    {
        const auto spring = preparedSpring (rate, 1.0f, 0.2f);
        EXPECT_EQ (spring->currentWet, 0.0f);
        std::vector<float> l (static_cast<std::size_t> (ramp), 0.0f), r = l;
        spring->processStereo (l.data(), r.data(), ramp / 2);
        EXPECT_NEAR (spring->currentWet, 0.1f, 5e-5f) << rate;
        spring->processStereo (l.data(), r.data(), ramp / 2);
        EXPECT_NEAR (spring->currentWet, 0.2f, 5e-5f) << rate;
        spring->setAmount (0.6f);
        spring->processStereo (l.data(), r.data(), ramp / 2);
        EXPECT_NEAR (spring->currentWet, 0.4f, 5e-5f) << rate;
        spring->processStereo (l.data(), r.data(), ramp / 2);
        EXPECT_NEAR (spring->currentWet, 0.6f, 5e-5f) << rate;
        const float reached = spring->currentWet;
        spring->processStereo (l.data(), r.data(), 16);
        EXPECT_EQ (spring->currentWet, reached) << rate;
    }
}

// Each band's output low-pass, measured at its nominal rate: unity at DC, the passband peak
// 1/0.995 at the ripple's last maximum, half power at 5000 Hz, and the prototype's gain above.
// The direct form's rounding at 192 kHz, where the poles lie within 0.03 of z = 1, leaves DC
// 7e-6 low and the peak 3e-4 high (0.003 dB); the lower rates are far more exact.
TEST (SpringLowpassFilter, EveryBandIsHalfPowerAt5kHz)
{
    for (float rate : { 22050.0f, 24000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        SpringLowpassFilter filter;
        filter.setSampleRate (rate);
        const auto gainAt = [&] (double hz)
        {
            filter.reset();
            return measureGain ([&] (double x)
                                { filter.process (x); return x; },
                                hz, rate, 40000, 80000);
        };
        filter.reset();
        double y = 0.0;
        for (int n = 0; n < 200000; ++n)
        {
            y = 1.0;
            filter.process (y);
        }
        EXPECT_NEAR (y, 1.0, 1e-5);
        EXPECT_NEAR (gainAt (chebyshevEdgePeakHz (5000.0, rate)), 1.0 / 0.995, 4e-4);
        EXPECT_NEAR (toDb (gainAt (5000.0)), toDb (1.0 / (0.995 * std::sqrt (2.0))), 0.01);
        for (double hz : { 2000.0, 5500.0, 6000.0 })
            EXPECT_NEAR (toDb (gainAt (hz)), toDb (chebyshevLowpassGain (hz, 5000.0, rate)), 0.02) << hz;
    }
}

TEST (SpringLowpassFilter, BandsLoadTheirNominalDesigns)
{
    struct Case
    {
        float rate, nominal;
    };
    for (const auto& c : { Case{ 8000.0f, 22050.0f }, Case{ 23025.0f, 24000.0f }, Case{ 34049.0f, 24000.0f }, Case{ 34050.0f, 44100.0f }, Case{ 45999.0f, 44100.0f }, Case{ 46000.0f, 48000.0f }, Case{ 68000.0f, 88200.0f }, Case{ 92000.0f, 96000.0f }, Case{ 136199.0f, 96000.0f }, Case{ 136200.0f, 176400.0f }, Case{ 184200.0f, 192000.0f }, Case{ 384000.0f, 192000.0f } })
        EXPECT_EQ (SpringLowpassFilter::designForRate (c.rate).nominalRateHz, c.nominal) << c.rate;
    SpringLowpassFilter constructed;
    EXPECT_EQ (constructed.c, chebyshevLowpass5kHzAt44100.c);
}

TEST (Spring, SettersAndProcessingDoNotAllocate)
{
    const auto spring = preparedSpring (48000.0f, 1.0f, 0.5f);
    std::vector<float> l (512, 0.5f), r (512, 0.5f);
    spring->processStereo (l.data(), r.data(), 512);
    const auto before = allocationsOnThisThread();
    spring->setAmount (0.7f);
    spring->setOn (1.0f);
    spring->processStereo (l.data(), r.data(), 512);
    spring->processMono (l.data(), 512);
    spring->reset();
    EXPECT_EQ (allocationsOnThisThread(), before);
}
