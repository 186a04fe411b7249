/*
 * Checks the MV stage networks directly. Measured gains at six frequencies must match tabulated
 * responses. The lead gain control must only scale the numerator, and the bass control must act
 * through a cubic taper. Every network must block DC, and the clean gain/tone network must stay
 * bounded while its controls sweep at every running rate. Stages are built bare, given controls by
 * field, and measured through stageGainAt, settledStepResponse or analogCoefficients.
 */
#include "amps/MVStages.h"
#include "ChannelHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvane;
using namespace sarvane::testing;

// Rows give a … d as gain, low, mid, high, then dB at 30, 100, 300, 1k, 3k and 10 kHz at 48 kHz.
// Gain 1 with all tone controls at 0 must measure exactly 0, not just very low.
TEST (MVCleanGainTS, MeasuredResponsesMatchTheNetwork)
{
    // gain, low, mid, high
    const ResponseCase cases[] = {
        { 0.5f, 0.5f, 0.5f, 0.5f, { -21.4500, -22.2020, -25.1380, -21.2946, -17.1344, -16.6777 } },
        { 1, 0, 0, 0, { silentDb, silentDb, silentDb, silentDb, silentDb, silentDb } },
        { 1, 1, 1, 1, { -8.7016, -14.2720, -16.5674, -10.8691, -6.9632, -6.0914 } },
        { 0.2f, 1, 0, 1, { -23.1234, -30.6197, -40.2689, -24.6381, -15.9250, -12.5623 } },
        { 1, 0.5f, 1, 0, { -12.7629, -13.2639, -15.2498, -16.0809, -14.7742, -14.4022 } },
        { 0.5f, 0, 0, 1, { -38.6989, -34.2415, -26.5736, -17.6478, -13.2488, -12.2965 } },
        { 0.5f, 1, 0, 0, { -13.3824, -19.5869, -28.4071, -38.3749, -47.2116, -58.6446 } },
        { 0.5f, 0, 1, 0, { -23.1763, -23.0015, -22.9879, -23.0205, -23.2549, -23.5485 } },
    };
    for (const auto& c : cases)
    {
        MVCleanGainTS stage;
        stage.gain = c.a;
        stage.low = c.b;
        stage.mid = c.c;
        stage.high = c.d;
        // expectResponse sets the 48 kHz rate itself, so only the controls are set here.
        expectResponse (stage, c, "gain/low/mid/high");
    }
}

TEST (MVLeadTS, MeasuredResponsesMatchTheNetwork)
{
    // low, mid, high
    const ResponseCase cases[] = {
        { 0.5f, 0.5f, 0.5f, 0, { -6.3196, -3.9503, -6.9495, -6.7213, -4.1741, -3.6250 } },
        { 0, 0, 0, 0, { -21.0086, -14.6290, -13.7300, -15.9805, -17.9068, -18.4401 } },
        { 1, 1, 1, 0, { -0.7007, -2.5565, -6.3392, -3.3803, -0.5914, -0.0430 } },
        { 1, 0, 1, 0, { -0.7809, -2.2602, -9.5778, -5.3784, -0.8541, -0.0615 } },
        { 0, 1, 0, 0, { -15.5583, -10.3998, -9.3752, -8.8855, -8.4051, -8.2546 } },
        { 0, 0, 1, 0, { -19.0990, -12.5736, -10.2163, -4.4029, -0.7633, -0.0556 } },
        { 1, 0, 0, 0, { -0.7980, -1.9330, -6.8116, -13.2742, -16.0248, -16.6680 } },
    };
    for (const auto& c : cases)
    {
        MVLeadTS stage;
        stage.low = c.a;
        stage.mid = c.b;
        stage.high = c.c;
        // The lead tone stack has three controls, so d is left at 0 and unused.
        expectResponse (stage, c, "low/mid/high");
    }
}

TEST (MVMasterPresence, MeasuredResponsesMatchTheNetwork)
{
    // master, presence
    const ResponseCase cases[] = {
        { 0.5f, 0.5f, 0, 0, { -13.2851, -12.7876, -13.0644, -14.3668, -15.1253, -15.2584 } },
        { 1, 0, 0, 0, { -7.7479, -6.7434, -7.3225, -11.5819, -19.8071, -31.3388 } },
        { 1, 1, 0, 0, { -7.5745, -6.4361, -6.3201, -6.3067, -6.3056, -6.3054 } },
        { 0.2f, 1, 0, 0, { -19.5453, -19.1284, -19.0897, -19.0853, -19.0849, -19.0849 } },
        { 0.5f, 0, 0, 0, { -13.3243, -12.8915, -13.6623, -18.3774, -26.8143, -38.3799 } },
        { 0, 0.5f, 0, 0, { silentDb, silentDb, silentDb, silentDb, silentDb, silentDb } },
        { 0, 1, 0, 0, { silentDb, silentDb, silentDb, silentDb, silentDb, silentDb } },
    };
    for (const auto& c : cases)
    {
        MVMasterPresence stage;
        stage.master = c.a;
        stage.presence = c.b;
        // Master at 0 must silence exactly whatever the presence.
        expectResponse (stage, c, "master/presence");
    }
}

// Halving gain lowers every frequency by the same 6.02 dB, e.g. −12.6895 − (−6.6689) = −6.0206 =
// 20·log10(0.5); gain 0 is exact silence.
TEST (MVLeadGain, MeasuredResponsesMatchTheNetwork)
{
    const ResponseCase cases[] = {
        { 1, 0, 0, 0, { -6.6689, -6.4069, -6.3040, -4.8024, -2.9606, -2.4703 } },
        { 0.5f, 0, 0, 0, { -12.6895, -12.4275, -12.3246, -10.8230, -8.9812, -8.4909 } },
        { 0, 0, 0, 0, { silentDb, silentDb, silentDb, silentDb, silentDb, silentDb } },
    };
    for (const auto& c : cases)
    {
        MVLeadGain stage;
        stage.gain = c.a;
        expectResponse (stage, c, "gain");
    }
}

TEST (MVLeadGain, TheControlScalesTheResponseWithoutMovingThePoles)
{
    MVLeadGain reference;
    reference.gain = 1.0f;
    reference.setSampleRate (44100.0f);
    reference.update();
    // The denominator p and the numerator q come from gain 1, as the reference the other gains are
    // compared against.
    MVLeadGain::Coefficients pRef, qRef;
    reference.analogCoefficients (pRef, qRef);

    for (float gain : { 0.0f, 0.1f, 0.25f, 0.5f, 0.8f })
    {
        MVLeadGain stage;
        stage.gain = gain;
        stage.setSampleRate (44100.0f);
        stage.update();
        MVLeadGain::Coefficients p, q;
        stage.analogCoefficients (p, q);
        for (std::size_t k = 0; k < p.size(); ++k)
        {
            // Equal up to the rounding of the single-precision pot resistances (R1 + R2 = 1 MΩ).
            EXPECT_NEAR (p[k], pRef[k], 1e-7 * std::abs (pRef[k])) << gain;
            // The numerator scales by gain. At gain 0 it must collapse to within rounding of zero,
            // while the denominator stays put.
            EXPECT_NEAR (q[k], gain * qRef[k], 1e-7 * std::abs (qRef[k])) << gain;
            // The digital denominator currentA must also stay the same, so the poles do not move
            // in the running filter either.
            EXPECT_NEAR (stage.currentA[k], reference.currentA[k], 1e-7 * std::abs (reference.currentA[k])) << gain;
        }
        // The measured gain must follow the same factor, e.g. gain 0.25 gives a quarter of the
        // reference at 80, 700 and 6000 Hz.
        for (double hz : { 80.0, 700.0, 6000.0 })
            EXPECT_NEAR (stageGainAt (stage, hz, 44100.0), gain * stageGainAt (reference, hz, 44100.0), 1e-6) << gain << " at " << hz;
    }
}

TEST (MVStages, TheBassControlsActThroughTheirCube)
{
    // Every coefficient is affine in the bass resistance, so the change from low = 0 to low = 0.5
    // is the change from 0 to 1 scaled by the taper: an eighth for a cubic one.
    const auto checkTaper = [] (auto makeStage)
    {
        using Stage = decltype (makeStage (0.0f));
        typename Stage::Coefficients p0, q0, pHalf, qHalf, p1, q1;
        makeStage (0.0f).analogCoefficients (p0, q0);
        makeStage (0.5f).analogCoefficients (pHalf, qHalf);
        makeStage (1.0f).analogCoefficients (p1, q1);
        // Coefficients that do not depend on the bass are skipped. At least 5 of the p and q
        // coefficients together must move, or the check would prove little.
        int moved = 0;
        for (std::size_t k = 0; k < p0.size(); ++k)
        {
            for (auto [c0, cHalf, c1] : { std::tuple{ p0[k], pHalf[k], p1[k] }, std::tuple{ q0[k], qHalf[k], q1[k] } })
            {
                if (c1 == c0)
                    continue;
                ++moved;
                // With a cubic taper, low = 0.5 gives 0.5³ = 0.125 of the full 0-to-1 change.
                EXPECT_NEAR ((cHalf - c0) / (c1 - c0), 0.125, 1e-6) << k;
            }
        }
        EXPECT_GE (moved, 5);
    };
    checkTaper ([] (float low)
                { MVCleanGainTS s; s.low = low; s.gain = 0.7f; s.mid = 0.3f; s.high = 0.6f; return s; });
    checkTaper ([] (float low)
                { MVLeadTS s; s.low = low; s.mid = 0.3f; s.high = 0.6f; return s; });
}

TEST (MVStages, ToneAndGainNetworksBlockDc)
{
    for (float v : { 0.0f, 0.5f, 1.0f })
    {
        MVCleanGainTS clean;
        // The controls sweep in opposite directions, so each v tries a different corner of the
        // network.
        clean.gain = 1.0f - v;
        clean.low = v;
        clean.mid = 0.5f;
        clean.high = 1.0f - v;
        MVLeadTS tone;
        tone.low = v;
        tone.mid = v;
        tone.high = v;
        MVLeadGain gain;
        gain.gain = v;
        MVMasterPresence master;
        master.master = 1.0f;
        master.presence = v;

        // Slowest poles near 4 Hz: two seconds settle far below -140 dB.
        clean.setSampleRate (48000.0f);
        tone.setSampleRate (48000.0f);
        gain.setSampleRate (48000.0f);
        master.setSampleRate (48000.0f);
        // 96000 samples is two seconds at 48 kHz, long enough for poles near 4 Hz to settle.
        EXPECT_NEAR (settledStepResponse (clean, 96000), 0.0, 1e-8) << v;
        EXPECT_NEAR (settledStepResponse (tone, 96000), 0.0, 1e-8) << v;
        EXPECT_NEAR (settledStepResponse (gain, 96000), 0.0, 1e-8) << v;
        EXPECT_NEAR (settledStepResponse (master, 96000), 0.0, 1e-8) << v;
    }
}

TEST (MVCleanGainTS, StaysStableAndGlidesCleanlyAtEveryRunningRate)
{
    // The sixth-order network's slowest poles sit a few hertz above DC; at the highest running
    // rate (oversampled 192 kHz) they crowd close to z = 1. Sweep the controls while noise runs.
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        // Seed 1 fixes the noise. block % 5 steps v through 0, ¼, ½, ¾, 1, while high flips every
        // block and mid follows v², so controls change as the filter runs.
        const double peak = peakUnderControlSweep<MVCleanGainTS> (rate, 1, [] (MVCleanGainTS& stage, float v, int block)
                                                                  {
                                                                      stage.gain = v;
                                                                      stage.low = 1.0f - v;
                                                                      stage.high = (block % 2) != 0 ? 1.0f : 0.0f;
                                                                      stage.mid = v * v; });
        EXPECT_TRUE (std::isfinite (peak)) << rate;
        // The input stays inside [−0.5, 0.5). A peak of 2 or more would mean the sweep drove the
        // sixth-order network towards instability.
        EXPECT_LT (peak, 2.0) << rate;
    }
}
