/*
 * Tests the BKVG amp channels through the shared channel helpers. One group checks the master
 * gain: how long its glide lasts at each rate, that it scales the output linearly, and how each
 * channel sets it on switching in. Another checks that every control reaches its stage. A last
 * test compares fixed runs of both channels at two rates with a stored golden recording.
 */
#include "amps/BKVGAmp.h"
#include "ChannelHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

TEST (BKVGAmp, MasterGlideTakesTheRampLengthOfTheRate)
{
    struct Case
    {
        float rate;
        int glide;
    };
    // Expected glide lengths: 2048 samples in the 44.1 and 48 kHz range, doubling each time the
    // rate doubles.
    for (const auto& c : { Case{ 44100.0f, 2048 }, Case{ 88200.0f, 4096 }, Case{ 48000.0f, 2048 }, Case{ 192000.0f, 8192 } })
    {
        BKVGAmpClean amp;
        switchIn (amp, c.rate, 0.25f);
        EXPECT_EQ (amp.master.gain, 0.25);
        amp.setControl (AmpControl::master, 0.75f);
        runSilence (amp, c.glide - 1);
        // One sample before the end, the gain must still fall short of the target by more than 0.1
        // / glide (at 44.1 kHz, below about 0.74995), yet already be past 0.7.
        EXPECT_LT (amp.master.gain, 0.75 - 0.1 / c.glide) << c.rate;
        EXPECT_GT (amp.master.gain, 0.7) << c.rate;
        runSilence (amp, 1);
        // The glide's last sample lands exactly on the target, and further silence leaves it
        // there.
        EXPECT_NEAR (amp.master.gain, 0.75, 1e-12) << c.rate;
        runSilence (amp, 100);
        EXPECT_NEAR (amp.master.gain, 0.75, 1e-12) << c.rate;
    }
}

TEST (BKVGAmp, MasterScalesTheOutputLinearly)
{
    std::vector<float> outputs[2];
    const float masters[] = { 1.0f, 0.3f };
    for (int i = 0; i < 2; ++i)
    {
        BKVGAmpLead amp;
        amp.setSampleRate (48000.0f);
        switchIn (amp, 48000.0f, 0.6f);
        amp.setControl (AmpControl::master, masters[i]);
        runSilence (amp, 4096); // finish the glide
        // Resetting after the glide gives both runs the same starting state, so that their outputs
        // differ only by the master.
        amp.reset();
        amp.updateAll();
        outputs[i] = pluck (4800, 48000.0, 0.5);
        amp.processMono (outputs[i].data(), 4800);
    }
    for (std::size_t n = 0; n < outputs[0].size(); ++n)
        ASSERT_NEAR (outputs[1][n], 0.3f * outputs[0][n], 1e-6f + 1e-5f * std::abs (outputs[0][n])) << n;
}

TEST (BKVGAmpClean, SwitchingInSetsTheMasterAtOnce)
{
    BKVGAmpClean amp;
    switchIn (amp, 44100.0f, 0.8f);
    EXPECT_EQ (amp.master.gain, static_cast<double> (0.8f));
    runSilence (amp, 5000);
    // Switched out, then back in with another master: no glide from the old level.
    switchIn (amp, 44100.0f, 0.3f);
    EXPECT_EQ (amp.master.gain, static_cast<double> (0.3f));
}

TEST (BKVGAmpLead, SwitchingInGlidesFromItsLastMaster)
{
    BKVGAmpLead amp;
    // First use: the master fades in from 0 (the target it was built with).
    switchIn (amp, 44100.0f, 0.8f);
    // The lead channel fades in from 0 over 2048 samples at 44.1 kHz.
    EXPECT_EQ (amp.master.gain, 0.0);
    runSilence (amp, 2048);
    EXPECT_NEAR (amp.master.gain, 0.8, 1e-7);

    // Switched out, then back in at master 0.3: the gain starts where it was and glides.
    switchIn (amp, 44100.0f, 0.3f);
    EXPECT_NEAR (amp.master.gain, 0.8, 1e-7);
    runSilence (amp, 1024);
    // After 1024 of 2048 samples the gain is midway, (0.8 + 0.3) / 2 = 0.55, so the glide is
    // linear.
    EXPECT_NEAR (amp.master.gain, 0.55, 1e-6);
    runSilence (amp, 1024);
    EXPECT_NEAR (amp.master.gain, 0.3, 1e-6);
}

TEST (BKVGAmp, MasterAtZeroSilencesAfterTheGlide)
{
    for (float start : { 1.0f, 0.8f, 0.37f })
    {
        BKVGAmpLead amp;
        switchIn (amp, 44100.0f, start);
        runSilence (amp, 3000);
        amp.setControl (AmpControl::master, 0.0f);
        auto x = pluck (8000, 44100.0, 2.0);
        amp.processMono (x.data(), 8000);
        // Sample 100 still lies inside the glide, so the pluck is heard there. From sample 2048
        // on, every sample must be exactly 0.
        EXPECT_NE (x[100], 0.0f);
        for (std::size_t n = 2048; n < x.size(); ++n)
            ASSERT_EQ (x[n], 0.0f) << start << " sample " << n;
    }
}

TEST (BKVGAmp, ControlRoutingReachesTheStages)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        BKVGAmpClean clean;
        BKVGAmpLead lead;
        BKVGAmpBase& amp = channel == 0 ? static_cast<BKVGAmpBase&> (clean) : static_cast<BKVGAmpBase&> (lead);
        // Each control gets its own value, 0.11 … 0.66 as checked below, so a swapped route shows
        // up as a mismatch.
        setEveryControlDistinctly (amp);
        EXPECT_EQ (amp.gainStage.gain, 0.11f);
        EXPECT_EQ (amp.toneStack.low, 0.22f);
        EXPECT_EQ (amp.toneStack.mid, 0.33f);
        EXPECT_EQ (amp.toneStack.high, 0.44f);
        EXPECT_EQ (amp.presenceStage.presence, 0.55f);
        // The master is checked through targetGain, since a control change only starts a glide.
        EXPECT_EQ (amp.master.targetGain, static_cast<double> (0.66f));
    }
}

//==============================================================================
namespace
{

/** The recorded run, after the lead's first master glide: gain, high and presence change
    half-way. */
template <typename Amp>
std::vector<float> recordedRun (float rate)
{
    // Each run is 8192 samples long, and the control changes are passed to goldenRun as
    // control-value pairs.
    return goldenRun<Amp> (rate, { { AmpControl::gain, 0.9f }, { AmpControl::high, 0.2f }, { AmpControl::presence, 0.9f } }, 8192);
}

} // namespace

TEST (BKVGAmpGolden, OutputMatchesTheRecording)
{
    // Each key names the channel and rate of one run, so that the file holds all four runs
    // separately.
    GoldenFile (SARVANE_TEST_DATA "/amps/bkvg_golden.txt")
        .check ({ { "BKVGAmpClean@44100", recordedRun<BKVGAmpClean> (44100.0f) },
                  { "BKVGAmpClean@96000", recordedRun<BKVGAmpClean> (96000.0f) },
                  { "BKVGAmpLead@44100", recordedRun<BKVGAmpLead> (44100.0f) },
                  { "BKVGAmpLead@96000", recordedRun<BKVGAmpLead> (96000.0f) } });
}
