/*
 * Checks the Tremolo effect through its setters, its process calls and the fields they leave
 * behind. applyProgram prepares a tremolo by setting sample rate and tempo, then reset, then the
 * on, sync, speed and depth controls. gainCurve runs a buffer of ones through processMono in
 * 128-sample blocks, so the output is the applied gain itself. dips turns that curve into the
 * centres of its low stretches. The tests cover how speed picks a locked note value or a free
 * rate, the gain's shape and timing, bypass, stereo, tempo glides, unusable tempo values, snapping
 * on switch-off and allocation.
 */
#include "effects/Tremolo.h"
#include "AllocationCounter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{
// The defaults give a free-rate tremolo at full depth: 44.1 kHz, section on, sync off, speed 0,
// 120 bpm. Tests override single fields with designated initialisers.
struct TremoloSettings
{
    float rate = 44100.0f;
    float on = 1.0f;
    float sync = 0.0f;
    float speed = 0.0f;
    float depth = 1.0f;
    float tempo = 120.0f;
};

/** What the processor does when it prepares and applies a program. */
void applyProgram (Tremolo& tremolo, const TremoloSettings& s)
{
    tremolo.setSampleRate (s.rate);
    tremolo.setTempo (s.tempo);
    tremolo.reset();
    tremolo.setOn (s.on);
    tremolo.setSync (s.sync);
    tremolo.setSpeed (s.speed);
    tremolo.setDepth (s.depth);
}

/** The gain the tremolo applies, sample by sample, in blocks of 128. */
std::vector<float> gainCurve (Tremolo& tremolo, int numSamples)
{
    // Filling with 1 makes each output sample equal to the gain. The last block is shorter when
    // numSamples is not a multiple of 128; for example 187425 ends with a block of 33.
    std::vector<float> g (static_cast<std::size_t> (numSamples), 1.0f);
    for (int start = 0; start < numSamples; start += 128)
        tremolo.processMono (g.data() + start, std::min (128, numSamples - start));
    return g;
}

/** Centres of the stretches where the gain is below `floor`. */
std::vector<double> dips (const std::vector<float>& gain, float floor)
{
    std::vector<double> centres;
    std::size_t start = 0;
    for (std::size_t n = 0; n < gain.size(); ++n)
    {
        const bool below = gain[n] < floor;
        const bool wasBelow = n > 0 && gain[n - 1] < floor;
        if (below && !wasBelow)
            start = n;
        // A stretch is recorded only once a later sample rises back above floor. Its centre is the
        // midpoint of its first and last low samples, so a stretch low at 10 … 14 gives 12. A
        // stretch still low at the end of the curve is dropped.
        if (!below && wasBelow)
            centres.push_back (0.5 * static_cast<double> (start + n - 1));
    }
    return centres;
}
} // namespace

// Each locked period is the note value's beats times 60·fs/tempo; the steps split 0 … 1 at the
// single-precision values of k/17.
TEST (Tremolo, NoteValuesSetTheLockedPeriod)
{
    // These are the beat counts for each note step k, chosen by speed k/17. The expected period
    // below is built from these same float values.
    const float beats[17] = { 16, 8, 6, 4, 2.666f, 3, 2, 1.333f, 1.5f, 1, 0.666f, 0.75f, 0.5f, 0.333f, 0.375f, 0.25f, 0.166f };
    for (int k = 0; k < 17; ++k)
    {
        SCOPED_TRACE (k);
        const float lowEdge = static_cast<float> (k) / 17.0f;
        EXPECT_EQ (noteStepForSpeed (lowEdge), k);
        if (k > 0)
        {
            // The float just below k/17 must still fall in step k−1, so each step boundary is
            // exact.
            EXPECT_EQ (noteStepForSpeed (std::nextafter (lowEdge, 0.0f)), k - 1);
        }

        Tremolo tremolo;
        applyProgram (tremolo, { .rate = 48000.0f, .sync = 1.0f, .speed = lowEdge, .tempo = 100.0f });
        // For example, k = 9 (1 beat) at 100 bpm and 48 kHz gives 1·60·48000/100 = 28800 samples.
        EXPECT_EQ (tremolo.periodSamples, static_cast<float> (static_cast<double> (beats[k]) * 60.0 * 48000.0 / 100.0));
        EXPECT_FLOAT_EQ (tremolo.rateHz, 48000.0f / tremolo.periodSamples);
    }
    // Speed 1 stays on the last step rather than opening another.
    EXPECT_EQ (noteStepForSpeed (1.0f), 16);
}

TEST (Tremolo, FreeRateIsTenHertzPerUnitWithASixteenSecondFloor)
{
    struct Case
    {
        float speed;
        float rateHz;
    };
    // The rate depends only on speed, not on the sample rate: 0.5 gives 5 Hz at all three rates. A
    // speed of 0.00624 would give 0.0624 Hz, so it is raised to the 0.0625 Hz floor.
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (const Case c : { Case{ 0.0f, 0.0625f }, Case{ 0.00624f, 0.0625f }, Case{ 0.5f, 5.0f }, Case{ 1.0f, 10.0f } })
        {
            Tremolo tremolo;
            applyProgram (tremolo, { .rate = rate, .speed = c.speed });
            EXPECT_FLOAT_EQ (tremolo.rateHz, c.rateHz);
            EXPECT_FLOAT_EQ (tremolo.periodSamples, rate / c.rateHz);
        }
    Tremolo slowest;
    applyProgram (slowest, { .rate = 96000.0f, .speed = 0.0f });
    // At the floor the period is exactly sixteen seconds of samples, 1 536 000 at 96 kHz.
    EXPECT_EQ (slowest.periodSamples, 16.0f * 96000.0f);
}

// "1/4" at 120 bpm and 44.1 kHz: a period of 44100 samples whose depth-1 gain sin² falls to 0
// twice, i.e. a dip every 22050 samples, and rises to 1 between them.
TEST (Tremolo, QuarterNoteAtOneTwentyDipsToZeroTwicePerPeriod)
{
    Tremolo tremolo;
    // Speed 6.5/17 lies inside step 6, which is two beats. That gives 2·60·44100/120 = 44100
    // samples, i.e. 1 Hz.
    applyProgram (tremolo, { .rate = 44100.0f, .sync = 1.0f, .speed = 6.5f / 17.0f, .depth = 1.0f });
    EXPECT_EQ (tremolo.periodSamples, 44100.0f);
    EXPECT_FLOAT_EQ (tremolo.rateHz, 1.0f);

    // This is four periods and a quarter. Dips fall at 22050, 44100 … 176400, eight in all, and
    // the extra 11025 samples let the gain rise past the last dip so that dips records it.
    const auto gain = gainCurve (tremolo, 4 * 44100 + 11025);
    const auto centres = dips (gain, 1e-4f); // the depth glides in from 0, so none at the start
    ASSERT_EQ (centres.size(), 8u);
    EXPECT_NEAR (centres[0], 22050.0, 1.0);
    for (std::size_t d = 1; d < centres.size(); ++d)
        EXPECT_NEAR (centres[d] - centres[d - 1], 22050.0, 1.0) << d;
    EXPECT_LT (*std::min_element (gain.begin(), gain.end()), 1e-12f);
    EXPECT_GT (*std::max_element (gain.begin(), gain.end()), 0.99999f);
}

TEST (Tremolo, GainSpansOneMinusDepthToOne)
{
    for (float depth : { 0.25f, 0.5f, 0.9f })
    {
        Tremolo tremolo;
        applyProgram (tremolo, { .rate = 48000.0f, .speed = 0.5f, .depth = depth });
        const auto gain = gainCurve (tremolo, 48000);
        EXPECT_NEAR (*std::min_element (gain.begin(), gain.end()), 1.0f - depth, 1e-6f) << depth;
        EXPECT_NEAR (*std::max_element (gain.begin(), gain.end()), 1.0f, 1e-5f) << depth;
    }
}

TEST (Tremolo, DoesNotRunWithDepthZeroOrSectionOff)
{
    // The three cases are depth 0, on 0 and on 0.5, so a half-way on value also leaves the tremolo
    // stopped. A stopped tremolo must pass both process calls through unchanged, bit for bit.
    for (const auto& s : { TremoloSettings{ .on = 1.0f, .speed = 0.7f, .depth = 0.0f }, TremoloSettings{ .on = 0.0f, .speed = 0.7f, .depth = 1.0f }, TremoloSettings{ .on = 0.5f, .speed = 0.7f, .depth = 1.0f } })
    {
        Tremolo tremolo;
        applyProgram (tremolo, s);
        EXPECT_FALSE (tremolo.running);
        auto l = noise (512, 0.7f, 1), r = noise (512, 0.7f, 2);
        const auto l0 = l, r0 = r;
        tremolo.processStereo (l.data(), r.data(), 512);
        tremolo.processMono (l.data(), 512);
        EXPECT_EQ (l, l0);
        EXPECT_EQ (r, r0);
    }
}

TEST (Tremolo, BothChannelsGetTheSameGain)
{
    Tremolo tremolo;
    applyProgram (tremolo, { .rate = 48000.0f, .speed = 0.8f, .depth = 0.7f });
    // Right starts at −0.5 times left, so equal gains on both channels keep r exactly −0.5·l.
    std::vector<float> l (4096, 1.0f), r (4096, -0.5f);
    tremolo.processStereo (l.data(), r.data(), 4096);
    for (std::size_t n = 0; n < l.size(); ++n)
        ASSERT_EQ (r[n], -0.5f * l[n]) << n;
}

// A new host tempo re-times a locked tremolo through a linear glide of the period over the glide
// length, while the phase counter carries on: the gain curve never jumps.
TEST (Tremolo, TempoChangeGlidesWithoutAPhaseJump)
{
    Tremolo tremolo;
    // Two beats at 120 bpm and 48 kHz is 48000 samples. At 160 bpm it becomes 2·60·48000/160 =
    // 36000.
    applyProgram (tremolo, { .rate = 48000.0f, .sync = 1.0f, .speed = 6.5f / 17.0f, .depth = 1.0f, .tempo = 120.0f });
    ASSERT_EQ (tremolo.periodSamples, 48000.0f);
    auto before = gainCurve (tremolo, 10000);
    const int phaseBefore = tremolo.phase;

    tremolo.setTempo (160.0f);
    EXPECT_EQ (tremolo.periodSamples, 36000.0f);
    // setTempo changes only the target period. The phase counter keeps its value and then advances
    // by one per processed sample.
    EXPECT_EQ (tremolo.phase, phaseBefore);
    const auto during = gainCurve (tremolo, 1024); // half of the 2048-sample glide
    EXPECT_EQ (tremolo.phase, phaseBefore + 1024);
    // Halfway along the linear glide from 48000 to 36000 the period is 42000. The rate is likewise
    // halfway from 1 Hz to 1.333 Hz.
    EXPECT_NEAR (tremolo.currentPeriod, 42000.0f, 0.5f);
    EXPECT_NEAR (tremolo.currentRate, (1.0f + 48000.0f / 36000.0f) / 2.0f, 1e-4f);
    const auto after = gainCurve (tremolo, 1024 + 48000);
    EXPECT_EQ (tremolo.currentPeriod, 36000.0f); // glides end exactly on their targets
    EXPECT_EQ (tremolo.currentRate, tremolo.rateHz);

    // The three pieces are joined so the step check also spans the block boundaries around the
    // tempo change.
    before.insert (before.end(), during.begin(), during.end());
    before.insert (before.end(), after.begin(), after.end());
    float largestStep = 0.0f;
    for (std::size_t n = 1; n < before.size(); ++n)
        largestStep = std::max (largestStep, std::abs (before[n] - before[n - 1]));
    EXPECT_LT (largestStep, 0.001f); // the steepest slope of sin² at 1.33 Hz is 2π·1.33/48000 ≈ 0.00017
}

TEST (Tremolo, HostWithoutUsableTempoKeepsTheLastOne)
{
    Tremolo tremolo;
    applyProgram (tremolo, { .sync = 1.0f, .speed = 0.5f, .tempo = 90.0f });
    const float period = tremolo.periodSamples;
    // Zero, negative and NaN tempos are all ignored: the stored tempo and the period keep their 90
    // bpm values.
    for (float bad : { 0.0f, -120.0f, std::nanf ("") })
    {
        tremolo.setTempo (bad);
        EXPECT_EQ (tremolo.tempo, 90.0f);
        EXPECT_EQ (tremolo.periodSamples, period);
    }
}

// Stopping finishes every glide, so switching on again starts at the targets without a glide.
TEST (Tremolo, SwitchingOffSnapsGlidesToTheirTargets)
{
    Tremolo tremolo;
    // Free speeds 0.2 and 0.6 mean 2 Hz and 6 Hz. At 48 kHz the 6 Hz target period is 8000
    // samples.
    applyProgram (tremolo, { .rate = 48000.0f, .speed = 0.2f, .depth = 0.3f });
    gainCurve (tremolo, 256);
    tremolo.setDepth (0.9f);
    tremolo.setSpeed (0.6f);
    gainCurve (tremolo, 256); // mid-glide
    ASSERT_LT (tremolo.currentDepth, 0.5f);
    // Switching off in the middle of a glide sets depth, rate and period straight to their
    // targets.
    tremolo.setOn (0.0f);
    EXPECT_EQ (tremolo.currentDepth, 0.9f);
    EXPECT_EQ (tremolo.currentRate, 6.0f);
    EXPECT_EQ (tremolo.currentPeriod, 8000.0f);
    tremolo.setOn (1.0f);
    // One sample after switching back on, the depth is already 0.9, so no new glide has started.
    gainCurve (tremolo, 1);
    EXPECT_EQ (tremolo.currentDepth, 0.9f);
}

TEST (Tremolo, SettersAndProcessingDoNotAllocate)
{
    Tremolo tremolo;
    applyProgram (tremolo, { .sync = 1.0f, .speed = 0.3f, .depth = 0.5f });
    std::vector<float> l (128, 0.5f), r (128, 0.5f);
    // Only the calls between the two counts are measured; applyProgram and the buffers are set up
    // before the first count.
    const auto before = allocationsOnThisThread();
    tremolo.setTempo (133.0f);
    tremolo.setSync (0.0f);
    tremolo.setSpeed (0.9f);
    tremolo.setDepth (0.8f);
    tremolo.processStereo (l.data(), r.data(), 128);
    tremolo.processMono (l.data(), 128);
    EXPECT_EQ (allocationsOnThisThread(), before);
}
