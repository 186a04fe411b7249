// Each channel's block processing (pipelined, on lanes) against its chain written out plainly,
// sample by sample, with the element classes' own process operations: the outputs must be equal.
#include "ChannelHelpers.h"
#include "amps/BKVGAmp.h"
#include "amps/JCAmp.h"
#include "amps/MVAmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

/** x − LP(x) with the element's own low-pass (channel 0). */
double highPass (OnePole& lowPass, double x)
{
    // Filtering a copy leaves the input x intact for the subtraction; each call advances the
    // low-pass's state once, so the chain must call it exactly once per sample, as the block path
    // does.
    double l = x;
    lowPass.process (l);
    return x - l;
}

// The clipper works in place on its by-value copy of v, so the clipped value is returned and the
// caller's variable is left alone.
double clip (BiasedClipper& clipper, double v)
{
    clipper.process (v);
    return v;
}

// Works for any element with an in-place process(double&), so the chains below can nest stages as
// plain function calls.
template <typename Stage>
double run (Stage& stage, double x)
{
    stage.process (x);
    return x;
}

// Nested calls run innermost first, so each line reads right to left in signal order.
double reference (MVAmpClean& m, double x)
{
    x = run (m.gainTone, highPass (m.inputHighPass, x));
    x = highPass (m.coupling, run (m.integrator, x)) * 4.0;
    x = run (m.masterPresence, x);
    // The clipper's bias state is read before the call, so it is the state left by the previous
    // sample. For example, with a bias of 0.1 and x = 0.5, the clipper receives (0.5 − 0.03) · 5 =
    // 2.35.
    x = clip (m.clipper, (x - 0.3 * m.clipper.biasState()) * 5.0);
    return highPass (m.output, x) * 1.25;
}

double reference (MVAmpLead& m, double x)
{
    x = run (m.gainStage, x);
    // The bias is subtracted after the 1.585 scaling and before the ×20 drive, so the same bias
    // weighs 20 times as much here as it would at the clipper's input.
    x = clip (m.firstClipper, (1.585 * x - m.firstClipper.biasState()) * 20.0);
    x = highPass (m.coupling, x * 5.0);
    x = run (m.toneStack, run (m.integrator, x)) * 4.0;
    x = run (m.masterPresence, x);
    x = clip (m.secondClipper, x - 0.5 * m.secondClipper.biasState());
    return highPass (m.output, x) * 2.0;
}

double reference (BKVGAmpClean& m, double x)
{
    x = run (m.toneStack, run (m.gainStage, x));
    x = highPass (m.coupling, run (m.integrator, x));
    // The bias of the clipper that comes later in the chain is subtracted here, before the
    // presence stage. The clipper then runs on the next line, and only then does its bias state
    // change.
    x = run (m.presenceStage, (x - 0.2 * m.clipper.biasState()) * 6.0) * 0.175;
    // The negative factor inverts the polarity as well as scaling.
    x = highPass (m.output, clip (m.clipper, x)) * -1.6;
    return run (m.master, x);
}

double reference (BKVGAmpLead& m, double x)
{
    x = run (m.toneStack, run (m.gainStage, x));
    x = highPass (m.coupling, run (m.integrator, x));
    x = clip (m.clipper, x - 0.2 * m.clipper.biasState());
    x = run (m.presenceStage, highPass (m.output, x)) * -0.1;
    return run (m.master, x);
}

double reference (JCAmpClean& m, double x)
{
    // The signal goes through input, then gainStage, then toneStage.
    x = run (m.toneStage, run (m.gainStage, run (m.input, x)));
    x = highPass (m.coupling, run (m.integrator, x));
    x = clip (m.clipper, (x - 0.7 * m.clipper.biasState()) * 5.0);
    return highPass (m.output, x) * 0.75;
}

double reference (JCAmpLead& m, double x)
{
    // Two cascaded high-passes, each with its own low-pass state.
    x = highPass (m.inputHighPass2, highPass (m.inputHighPass1, x));
    x = run (m.preamp, run (m.gainStage, run (m.input, x)));
    x = highPass (m.coupling, run (m.driver, run (m.toneStage, x)));
    // This equals 5 · (x − 0.5 · bias).
    x = clip (m.clipper, 5.0 * x - 2.5 * m.clipper.biasState());
    return highPass (m.output, x) * 1.2;
}

// An empty fixture that exists only so the typed test can run once per channel type.
template <typename Amp>
class ReferenceChain : public ::testing::Test
{
};

using Channels = ::testing::Types<MVAmpClean, MVAmpLead, BKVGAmpClean, BKVGAmpLead, JCAmpClean, JCAmpLead>;
// Each of the six channel types in Channels gets its own instance of the test.
TYPED_TEST_SUITE (ReferenceChain, Channels);

} // namespace

TYPED_TEST (ReferenceChain, BlockProcessingEqualsThePlainChain)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        TypeParam amp;
        switchIn (amp, rate, 0.6f);
        // The copy is taken after switchIn, so both paths start from identical element state. The
        // exact comparison below would expose any difference between them.
        TypeParam plain = amp;

        // Loud plucks with noise, driving every clipper hard and through its operating point.
        auto x = pluck (12000, rate, 3.0);
        // A linear congruential generator with a fixed seed gives repeatable noise. seed >> 8
        // keeps 24 bits, and dividing by 2^24 maps them into [0, 1), so each sample gains a value
        // in [−0.1, 0.1).
        std::uint32_t seed = 3;
        for (auto& v : x)
        {
            seed = seed * 1664525u + 1013904223u;
            v += 0.2f * (static_cast<float> (seed >> 8) / 16777216.0f - 0.5f);
        }
        // y goes through the block path; x is overwritten in place with the reference output.
        auto y = x;

        int position = 0;
        // The block sizes sum to exactly 12000. Sizes such as 1, 2, 3 and 7 and the large odd ones
        // end mid-lane and mid-pipeline.
        for (int block : { 128, 1, 2, 3, 500, 2048, 7, 4000, 5311 })
        {
            if (position == 4000)
                for (auto* m : { &amp, &plain })
                {
                    m->setControl (AmpControl::gain, 1.0f);
                    m->setControl (AmpControl::low, 0.1f);
                    m->setControl (AmpControl::high, 0.9f);
                    m->setControl (AmpControl::presence, 0.2f);
                    m->setControl (AmpControl::master, 0.4f);
                }
            // Block processing is done in place on y.
            amp.processMono (y.data() + position, block);
            for (int i = position; i < position + block; ++i)
                x[static_cast<std::size_t> (i)] = static_cast<float> (reference (plain, static_cast<double> (x[static_cast<std::size_t> (i)])));
            position += block;
        }
        ASSERT_EQ (position, 12000);
        // Exact float equality is required, so the two paths must agree bit for bit.
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ (y[i], x[i]) << rate << " sample " << i;
    }
}
