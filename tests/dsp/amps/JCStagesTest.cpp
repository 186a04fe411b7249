#include "amps/JCStages.h"
#include "ChannelHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

/** The five controls of the JC tone, presence and master network. */
struct Controls
{
    float low, mid, high, presence, master;
};

JCTSPresenceMaster toneStage (const Controls& c)
{
    JCTSPresenceMaster tone;
    tone.low = c.low;
    tone.mid = c.mid;
    tone.high = c.high;
    tone.presence = c.presence;
    tone.master = c.master;
    return tone;
}

/** The digital frequency the bilinear transform maps analog ω (rad/s) to. */
double digitalHz (double omega, double rate) { return rate / std::numbers::pi * std::atan (omega / (2.0 * rate)); }

} // namespace

TEST (JCGain, ResonantLiftMatchesTheNetwork)
{
    struct Case
    {
        float gain;
        double liftTo, nearHz;
    };
    for (const auto& c : { Case{ 1.0f, 47.98, 734.0 }, Case{ 0.0f, 1.92, 103.0 } })
    {
        for (float rate : { 44100.0f, 96000.0f })
        {
            JCGain stage;
            stage.gain = c.gain;
            stage.setSampleRate (rate);
            const double r1 = 50000.0 * (1.0 - c.gain);
            const double omega = 1.0 / std::sqrt (4.7e-8 + 4.7e-11 * r1);
            EXPECT_NEAR (omega / (2.0 * std::numbers::pi), c.nearHz, 0.5);
            const double peakHz = digitalHz (omega, rate);
            const double lift = stageGainAt (stage, peakHz, rate);
            EXPECT_NEAR (lift, c.liftTo, 0.005 * c.liftTo) << c.gain << " at " << rate;
            EXPECT_LE (stageGainAt (stage, 0.5 * peakHz, rate), lift * (1.0 + 1e-5));
            EXPECT_LE (stageGainAt (stage, 2.0 * peakHz, rate), lift * (1.0 + 1e-5));

            // Unity at DC (the slowest pole at gain 0 is near 2 rad/s).
            stage.reset();
            stage.update();
            EXPECT_NEAR (settledStepResponse (stage, 20 * static_cast<int> (rate)), 1.0, 1e-9);
        }
    }
}

TEST (JCStages, InputAndToneNetworksBlockDc)
{
    // Slowest poles near 6 rad/s: run long enough to settle.
    JCInput input;
    input.setSampleRate (48000.0f);
    input.update();
    EXPECT_NEAR (settledStepResponse (input, 20 * 48000), 0.0, 1e-7); // below -140 dB: coefficient rounding only

    for (const auto& c : { Controls{ 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, Controls{ 1, 1, 1, 1, 1 }, Controls{ 0, 0, 0, 0, 1 }, Controls{ 1, 0, 1, 0, 0.2f } })
    {
        auto tone = toneStage (c);
        tone.setSampleRate (96000.0f);
        tone.update();
        EXPECT_NEAR (settledStepResponse (tone, 20 * 96000), 0.0, 1e-7);
        // ...while passing the guitar band.
        EXPECT_GT (stageGainAt (tone, 1000.0, 96000.0), 0.001);
    }
    // The input network passes the guitar band at a level of the order of its Q/P.
    EXPECT_GT (stageGainAt (input, 1000.0, 48000.0), 0.01);
}

TEST (JCStages, MasterAtZeroSilencesTheToneNetwork)
{
    JCTSPresenceMaster tone;
    tone.master = 0.0f;
    for (float presence : { 0.0f, 1.0f })
    {
        tone.presence = presence;
        tone.setSampleRate (44100.0f);
        tone.reset();
        tone.update();
        for (std::size_t n = 0; n <= 4; ++n)
            EXPECT_EQ (tone.currentB[n], 0.0);
        double peak = 0.0;
        for (int n = 0; n < 1000; ++n)
        {
            double x = std::sin (0.05 * n);
            tone.process (x);
            peak = std::max (peak, std::abs (x));
        }
        EXPECT_EQ (peak, 0.0);
    }
}

TEST (JCStages, ControlChangesGlideFromTheCurrentResponse)
{
    JCTSPresenceMaster tone;
    tone.setSampleRate (48000.0f);
    tone.update();
    const auto before = tone.currentB;
    tone.high = 1.0f;
    tone.update();
    EXPECT_EQ (tone.currentB, before); // nothing moves before the next sample
    double x = 0.0;
    for (int n = 0; n < 2048; ++n)
        tone.process (x);
    for (std::size_t n = 0; n <= 4; ++n)
        EXPECT_NEAR (tone.currentB[n], tone.targetB[n], 1e-12 * std::abs (tone.targetB[n]) + 1e-18);
}

namespace
{

/** The running stage against its H(s) from 30 Hz to 15 kHz at 48 kHz and 96 kHz, within 0.01 dB
    (where H is not far below the stage's own rounding). */
template <typename Stage>
void expectRunningResponseFollowsH (Stage& stage, const char* what)
{
    for (float rate : { 48000.0f, 96000.0f })
    {
        stage.setSampleRate (rate);
        for (double hz : { 30.0, 100.0, 300.0, 1000.0, 3000.0, 10000.0, 15000.0 })
        {
            const double expected = analogGainAt (stage, hz, rate);
            ASSERT_GT (expected, 1e-6) << what << " at " << hz;
            const double measured = stageGainAt (stage, hz, rate);
            EXPECT_NEAR (toDb (measured), toDb (expected), 0.01) << what << " at " << hz << " Hz, " << rate;
        }
    }
}

} // namespace

TEST (JCInput, RunningResponseFollowsItsNetwork)
{
    JCInput input;
    expectRunningResponseFollowsH (input, "input");

    // Through the guitar band the network is flat at q2/p2 = 934.636 / 262.84845 (its poles near
    // 2 Hz and above 30 kHz are far away), and it falls towards DC below a few hertz.
    input.setSampleRate (96000.0f);
    for (double hz : { 100.0, 300.0, 1000.0 })
        EXPECT_NEAR (stageGainAt (input, hz, 96000.0), 934.636 / 262.84845, 0.002) << hz;
    EXPECT_LT (analogGainAt (input, 1.0, 96000.0), 0.25 * 934.636 / 262.84845);
}

TEST (JCGain, RunningResponseFollowsItsNetwork)
{
    for (float gain : { 0.0f, 0.5f, 1.0f })
    {
        JCGain stage;
        stage.gain = gain;
        expectRunningResponseFollowsH (stage, "gain");
    }
}

TEST (JCTSPresenceMaster, RunningResponseFollowsItsNetwork)
{
    const Controls cases[] = {
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
        { 0, 0, 0, 0, 1 },
        { 1, 1, 1, 1, 1 },
        { 1, 0, 0, 0, 1 },
        { 0, 1, 0, 0, 1 },
        { 0, 0, 1, 0, 1 },
        { 0, 0, 0, 1, 1 },
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.05f },
    };
    for (const auto& c : cases)
    {
        auto tone = toneStage (c);
        expectRunningResponseFollowsH (tone, "low/mid/high/presence/master");
    }
}

TEST (JCTSPresenceMaster, EachControlActsInItsBand)
{
    // Turning one control from 0 to 1 (the others in the middle) raises the response where that
    // control works: bass at 60 Hz, treble and presence at 8 kHz, the master everywhere.
    struct Case
    {
        float JCTSPresenceMaster::*control;
        double hz;
        const char* name;
    };
    const Case cases[] = {
        { &JCTSPresenceMaster::low, 60.0, "low" },
        { &JCTSPresenceMaster::high, 8000.0, "high" },
        { &JCTSPresenceMaster::presence, 8000.0, "presence" },
        { &JCTSPresenceMaster::master, 60.0, "master" },
        { &JCTSPresenceMaster::master, 1000.0, "master" },
        { &JCTSPresenceMaster::master, 8000.0, "master" },
    };
    for (const auto& c : cases)
    {
        JCTSPresenceMaster down, up;
        down.*c.control = 0.0f;
        up.*c.control = 1.0f;
        down.setSampleRate (48000.0f);
        up.setSampleRate (48000.0f);
        const double gainDown = c.control == &JCTSPresenceMaster::master ? 0.0 : stageGainAt (down, c.hz, 48000.0);
        EXPECT_GT (stageGainAt (up, c.hz, 48000.0), 1.2 * gainDown) << c.name << " at " << c.hz;
    }
}
