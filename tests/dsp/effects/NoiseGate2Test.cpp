/*
 * Exercises the noise gate through its controls and its exposed gain and coefficient fields: the
 * decay and attack time laws, the cubic threshold with a strict comparison on sample magnitude,
 * the gain shared across stereo channels, the on/off crossfade and exact pass-through,
 * float/double agreement, and allocation-free block-start changes. Every test after the first
 * configures the gate through applyProgram: sample rate, reset, the four controls, then update.
 * Gate state carries over between process calls, so several tests first drive the gain closed with
 * silence before probing it.
 */
#include "effects/NoiseGate2.h"
#include "AllocationCounter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{
// Defaults give a gate that is on with threshold control 1, so the threshold is 1³ = 1, and the
// fastest attack and decay (1 ms each).
struct GateSettings
{
    float rate = 48000.0f;
    float on = 1.0f;
    float threshold = 1.0f;
    float attack = 0.0f;
    float decay = 0.0f;
};

/** What the processor does when it applies a program: reset, the four controls, update. */
void applyProgram (NoiseGate2& gate, const GateSettings& s)
{
    gate.setSampleRate (s.rate);
    // Reset comes before the controls so that the update below is the first one after a reset,
    // which switches on without a fade.
    gate.reset();
    gate.setParameter (0, s.on);
    gate.setParameter (1, s.threshold);
    gate.setParameter (2, s.attack);
    gate.setParameter (3, s.decay);
    gate.update();
}

double dB (double ratio) { return 20.0 * std::log10 (ratio); }
} // namespace

TEST (NoiseGate2, ConstructsPassingAudioUntouched)
{
    NoiseGate2 gate;
    EXPECT_STREQ (gate.getName(), "Noise Gate 2");
    // A new gate is off, so the quiet noise must come back bit for bit.
    EXPECT_FALSE (gate.isActive());
    EXPECT_EQ (gate.gain, 1.0);
    EXPECT_EQ (gate.onOffFade().lengthInSamples(), 220);
    auto x = noise (256, 0.001f);
    const auto original = x;
    gate.processMono (x.data(), 256);
    EXPECT_EQ (x, original);
}

// A constant input below the threshold loses 20 dB per decay time Td = 999·v + 1 ms.
TEST (NoiseGate2, BelowThresholdFallsTwentyDbPerDecayTime)
{
    struct Case
    {
        float rate;
        float decay;
        int samplesPerDecayTime;
    };
    // Each count is Td in samples: decay 0 gives 1 ms = 48 samples at 48 kHz; 0.5 gives 500.5 ms =
    // 24024; 1 gives 1000 ms = 44100 at 44.1 kHz.
    for (const Case c : { Case{ 48000.0f, 0.0f, 48 }, Case{ 48000.0f, 0.5f, 24024 }, Case{ 44100.0f, 1.0f, 44100 } })
    {
        SCOPED_TRACE (c.samplesPerDecayTime);
        NoiseGate2 gate;
        applyProgram (gate, { .rate = c.rate, .threshold = 1.0f, .decay = c.decay });
        const int n = 2 * c.samplesPerDecayTime;
        std::vector<double> x (static_cast<std::size_t> (n), 0.01);
        gate.processMonoDouble (x.data(), n);
        // Element Td − 1 is the Td-th output sample, one decay time in, so it sits 20 dB down; the
        // last sample, two decay times in, sits 40 dB down.
        EXPECT_NEAR (dB (x[static_cast<std::size_t> (c.samplesPerDecayTime - 1)] / 0.01), -20.0, 0.05);
        EXPECT_NEAR (dB (x[static_cast<std::size_t> (n - 1)] / 0.01), -40.0, 0.1);
    }
}

// Above the threshold the distance of the gain from 1 shrinks tenfold per attack time 99·v + 1 ms.
TEST (NoiseGate2, AboveThresholdOpensTenfoldPerAttackTime)
{
    NoiseGate2 gate;
    applyProgram (gate, { .rate = 48000.0f, .threshold = 0.5f, .attack = 0.0f, .decay = 0.0f });
    std::vector<double> silence (4800, 0.0);
    // 4800 samples is 100 decay times of 1 ms, so the gain falls below 1e-6 and opening starts
    // from almost fully closed.
    gate.processMonoDouble (silence.data(), 4800);
    const double closed = gate.gain;
    ASSERT_LT (closed, 1e-6);
    std::vector<double> loud (48, 0.5); // attack 1 ms = 48 samples
    gate.processMonoDouble (loud.data(), 48);
    EXPECT_NEAR ((1.0 - gate.gain) / (1.0 - closed), 0.1, 1e-5);
}

// The detector compares every raw sample with threshold = v³: strictly above opens, anything else closes.
TEST (NoiseGate2, ThresholdIsTheCubeOfTheControlAndNeedsStrictlyMore)
{
    struct Case
    {
        float control;
        double sample;
        bool opens;
    };
    // Control 0 gives threshold 0, so any nonzero sample opens and 0 does not; 0.5 gives 0.125,
    // which must be exceeded; −1.0001 opening shows that the magnitude is compared.
    const Case cases[] = { { 0.0f, 1e-30, true }, { 0.0f, 0.0, false }, { 0.5f, 0.125, false }, { 0.5f, 0.1251, true }, { 1.0f, 1.0, false }, { 1.0f, -1.0001, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.control << " " << c.sample);
        NoiseGate2 gate;
        applyProgram (gate, { .threshold = c.control });
        std::vector<double> silence (100, 0.0);
        // 100 silent samples pull the gain below 1 first, so an opening sample shows up as a rise.
        gate.processMonoDouble (silence.data(), 100);
        const double before = gate.gain;
        double x = c.sample;
        gate.processMonoDouble (&x, 1);
        EXPECT_EQ (gate.gain > before, c.opens);
    }
}

TEST (NoiseGate2, LouderChannelHoldsTheSharedGainOpen)
{
    NoiseGate2 gate;
    // The right channel at 0.5 stays above 0.125 and keeps the one gain open, so the quiet left
    // channel passes unchanged.
    applyProgram (gate, { .threshold = 0.5f }); // 0.125
    std::vector<float> left (9600, 0.01f), right (9600, 0.5f);
    gate.processStereo (left.data(), right.data(), 9600);
    EXPECT_FLOAT_EQ (left.back(), 0.01f);
    EXPECT_FLOAT_EQ (right.back(), 0.5f);

    std::vector<float> alone (9600, 0.01f);
    // The same gate, now fed only 0.01, closes over 200 decay times.
    gate.processMono (alone.data(), 9600);
    EXPECT_LT (alone.back(), 0.001f);
}

// Switching on from a program applies at once; a later switch fades, and the first update after a
// reset again switches without a fade.
TEST (NoiseGate2, FirstUpdateSwitchesAtOnceLaterOnesFade)
{
    NoiseGate2 gate;
    applyProgram (gate, { .threshold = 1.0f });
    float x = 0.5f;
    gate.processMono (&x, 1);
    // The gain starts at 1 and is multiplied by decayCoef before the first sample uses it.
    EXPECT_EQ (x, static_cast<float> (gate.decayCoef) * 0.5f); // fully gated from the first sample

    // Off: the dry share grows by 1/1200 per sample at 48 kHz while the gate keeps closing.
    gate.applyControlChange (0, 0.0f);
    std::vector<float> block (64, 0.5f);
    gate.processMono (block.data(), 64);
    // Gain after the first sample; each later sample multiplies it by decayCoef once more before
    // applying it.
    double g = static_cast<float> (gate.decayCoef);
    for (int k = 0; k < 64; ++k)
    {
        g *= gate.decayCoef;
        // Wet share after sample k: k = 0 gives 1199/1200.
        const double mix = 1.0 - (k + 1) / 1200.0;
        ASSERT_NEAR (block[static_cast<std::size_t> (k)], (1.0 - mix) * 0.5 + mix * g * 0.5, 1e-6) << k;
    }
    // 64 samples are far short of the 1200-sample fade, so the gate is still active.
    EXPECT_TRUE (gate.isActive());

    // Reset makes the next update again a first update, and the gain starts over at 1.
    gate.reset();
    gate.setParameter (0, 1.0f);
    gate.update();
    float y = 0.5f;
    gate.processMono (&y, 1);
    EXPECT_EQ (y, static_cast<float> (gate.decayCoef) * 0.5f);
}

TEST (NoiseGate2, OffAndFadedOutPassesExactly)
{
    NoiseGate2 gate;
    applyProgram (gate, { .rate = 44100.0f, .threshold = 0.3f, .attack = 0.2f, .decay = 0.1f });
    auto warm = noise (4096, 0.2f, 7);
    gate.processMono (warm.data(), 4096);

    gate.applyControlChange (0, 0.0f);
    const int fadeLength = gate.onOffFade().lengthInSamples();
    EXPECT_EQ (fadeLength, 1102);
    // Nine blocks of 128 give 1152 samples, which covers the 1102-sample fade.
    for (int done = 0; done <= fadeLength; done += 128)
    {
        auto l = noise (128, 0.2f, 9), r = noise (128, 0.2f, 10);
        gate.processStereo (l.data(), r.data(), 128);
    }
    EXPECT_FALSE (gate.isActive());

    auto l = noise (512, 0.2f, 11), r = noise (512, 0.5f, 12);
    const auto l0 = l, r0 = r;
    gate.processStereo (l.data(), r.data(), 512);
    EXPECT_EQ (l, l0);
    EXPECT_EQ (r, r0);
}

TEST (NoiseGate2, FloatPathFollowsTheDoublePath)
{
    NoiseGate2 single, twin;
    // Both gates get the same settings, so any difference in output comes only from float against
    // double arithmetic.
    const GateSettings s{ .rate = 96000.0f, .threshold = 0.4f, .attack = 0.1f, .decay = 0.05f };
    applyProgram (single, s);
    applyProgram (twin, s);
    auto l = noise (20000, 0.3f, 3), r = sine (20000, 3.0, 96000.0, 0.1);
    std::vector<double> ld (l.begin(), l.end()), rd (r.begin(), r.end());
    single.processStereo (l.data(), r.data(), 20000);
    twin.processStereoDouble (ld.data(), rd.data(), 20000);
    for (std::size_t n = 0; n < l.size(); ++n)
    {
        ASSERT_NEAR (l[n], ld[n], 1e-6) << n;
        ASSERT_NEAR (r[n], rd[n], 1e-6) << n;
    }
}

TEST (NoiseGate2, BlockStartChangesAndProcessingDoNotAllocate)
{
    NoiseGate2 gate;
    // Uses the default settings; applyProgram runs before the count is taken, so its allocations
    // are not counted.
    applyProgram (gate, {});
    std::vector<float> l (128, 0.1f), r (128, 0.1f);
    const auto before = allocationsOnThisThread();
    for (int i = 0; i < 4; ++i)
    {
        // Changes each of the four controls at a block start, then turns the gate off, all of
        // which must leave the count unchanged.
        gate.applyControlChange (i, 0.3f);
        gate.processStereo (l.data(), r.data(), 128);
        gate.processMono (l.data(), 128);
    }
    gate.applyControlChange (0, 0.0f);
    gate.processStereo (l.data(), r.data(), 128);
    EXPECT_EQ (allocationsOnThisThread(), before);
}
