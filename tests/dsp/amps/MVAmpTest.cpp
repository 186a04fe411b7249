/*
 * Exercises the MV channels and their stage wiring. The lead channel must give exact silence with
 * gain at 0 and fade without a click when gain drops mid-run. Every one of the six controls must
 * land in the right stage field of both channels. Both channels must match their golden recordings
 * at 44.1 and 96 kHz. Each run first goes through switchIn, so stages start at their stored
 * settings before any setControl call.
 */
#include "amps/MVAmp.h"
#include "ChannelHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

TEST (MVAmpLead, GainAtZeroSilencesTheChannel)
{
    MVAmpLead amp;
    switchIn (amp, 48000.0f, 1.0f);
    amp.setControl (AmpControl::gain, 0.0f);
    // reset and updateAll after the change make the stages jump straight to gain 0 instead of
    // gliding there, so even the first sample must be exactly zero.
    amp.reset();
    amp.updateAll();
    auto x = pluck (48000, 48000.0, 4.0);
    amp.processMono (x.data(), 48000);
    for (float v : x)
        ASSERT_EQ (v, 0.0f);
}

TEST (MVAmpLead, GainChangeGlidesTheLevelWithoutAClick)
{
    MVAmpLead amp;
    switchIn (amp, 48000.0f, 0.5f);
    auto x = pluck (4800 + 9600, 48000.0, 0.3);
    amp.processMono (x.data(), 4800);
    amp.setControl (AmpControl::gain, 0.0f); // fades out over the 2048-sample glide
    amp.processMono (x.data() + 4800, 9600);
    // maxStep reads x[i + 1], so `to` must stay below x.size(); here the largest index read is
    // 4810.
    const auto maxStep = [&] (std::size_t from, std::size_t to)
    {
        float m = 0.0f;
        for (std::size_t i = from; i < to; ++i)
            m = std::max (m, std::abs (x[i + 1] - x[i]));
        return m;
    };
    // The largest sample-to-sample step around the change at sample 4800 may be at most 1.5 times
    // the largest step of the 800 samples before it; the 1e-6 floor keeps a near-silent reference
    // from failing the check.
    EXPECT_LE (maxStep (4790, 4810), 1.5f * maxStep (4000, 4800) + 1e-6f);
    const auto peak = [&] (std::size_t from, std::size_t to)
    {
        float m = 0.0f;
        for (std::size_t i = from; i < to; ++i)
            m = std::max (m, std::abs (x[i]));
        return m;
    };
    // Only the decaying bias and coupling states remain once the glide is done.
    EXPECT_LT (peak (x.size() - 2000, x.size()), 0.02f * peak (3800, 4800));
}

TEST (MVAmp, ControlRoutingReachesTheStages)
{
    MVAmpClean clean;
    MVAmpLead lead;
    setEveryControlDistinctly (clean);
    setEveryControlDistinctly (lead);
    // setEveryControlDistinctly sends 0.11 … 0.66 in the order gain, low, mid, high, presence,
    // master. Clean puts gain and tone together in gainTone. Lead splits them into gainStage and
    // toneStack.
    EXPECT_EQ (clean.gainTone.gain, 0.11f);
    EXPECT_EQ (clean.gainTone.low, 0.22f);
    EXPECT_EQ (clean.gainTone.mid, 0.33f);
    EXPECT_EQ (clean.gainTone.high, 0.44f);
    EXPECT_EQ (clean.masterPresence.presence, 0.55f);
    EXPECT_EQ (clean.masterPresence.master, 0.66f);
    EXPECT_EQ (lead.gainStage.gain, 0.11f);
    EXPECT_EQ (lead.toneStack.low, 0.22f);
    EXPECT_EQ (lead.toneStack.mid, 0.33f);
    EXPECT_EQ (lead.toneStack.high, 0.44f);
    EXPECT_EQ (lead.masterPresence.presence, 0.55f);
    EXPECT_EQ (lead.masterPresence.master, 0.66f);
}

//==============================================================================
namespace
{

/** The recorded run: gain, high and low change half-way. */
template <typename Amp>
std::vector<float> recordedRun (float rate)
{
    return goldenRun<Amp> (rate, { { AmpControl::gain, 0.9f }, { AmpControl::high, 0.2f }, { AmpControl::low, 0.8f } });
}

} // namespace

TEST (MVAmpGolden, OutputMatchesTheRecording)
{
    // Keys name channel and rate. The file is rewritten when SARVANE_REGENERATE_GOLDEN=1.
    GoldenFile (SARVANE_TEST_DATA "/amps/mv_golden.txt")
        .check ({ { "MVAmpClean@44100", recordedRun<MVAmpClean> (44100.0f) },
                  { "MVAmpClean@96000", recordedRun<MVAmpClean> (96000.0f) },
                  { "MVAmpLead@44100", recordedRun<MVAmpLead> (44100.0f) },
                  { "MVAmpLead@96000", recordedRun<MVAmpLead> (96000.0f) } });
}
