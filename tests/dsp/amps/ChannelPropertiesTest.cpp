// Properties every amplifier channel (JC, MV and BKVG models) keeps.
#include "ChannelHelpers.h"
#include "amps/BKVGAmp.h"
#include "amps/JCAmp.h"
#include "amps/MVAmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

template <typename Amp>
class Channel : public ::testing::Test
{
};

using Channels = ::testing::Types<JCAmpClean, JCAmpLead, MVAmpClean, MVAmpLead, BKVGAmpClean, BKVGAmpLead>;
TYPED_TEST_SUITE (Channel, Channels);

/** What a channel promises under a loud input and with its master at 0. */
template <typename Amp>
struct LoudInputLimits
{
    // The clippers bound the output; after the BKVG lead's clipper the presence shelf (up to 201×,
    // then × 0.1) can still lift the clipped high frequencies about twentyfold.
    static constexpr float peak = 50.0f;
    /** The master at 0 silences from the first sample, not only after its glide. */
    static constexpr bool silentAtOnce = false;
};

/** The JC master is part of the tone filter and its clipper is the last nonlinearity. */
struct JCLoudInputLimits
{
    static constexpr float peak = 4.0f;
    static constexpr bool silentAtOnce = true;
};

template <>
struct LoudInputLimits<JCAmpClean> : JCLoudInputLimits
{
};

template <>
struct LoudInputLimits<JCAmpLead> : JCLoudInputLimits
{
};

} // namespace

TYPED_TEST (Channel, ImplementsTheAmplifierChannelInterface)
{
    std::unique_ptr<AmpModel> amp = std::make_unique<TypeParam>();
    switchIn (*amp, 44100.0f);
    auto x = pluck (512, 44100.0);
    amp->processMono (x.data(), 512);
    EXPECT_GT (*std::max_element (x.begin(), x.end()), 0.0f);
}

TYPED_TEST (Channel, SilenceInGivesExactSilenceOut)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        for (float controls : { 0.5f, 1.0f })
        {
            TypeParam amp;
            switchIn (amp, rate, controls);
            std::vector<float> l (4096, 0.0f), r (4096, 0.0f);
            amp.processStereo (l.data(), r.data(), 4096);
            amp.processMono (l.data(), 4096);
            for (std::size_t i = 0; i < l.size(); ++i)
            {
                ASSERT_EQ (l[i], 0.0f) << i;
                ASSERT_EQ (r[i], 0.0f) << i;
            }
        }
    }
}

TYPED_TEST (Channel, InactiveLeavesBuffersBitIdentical)
{
    TypeParam amp;
    switchIn (amp, 48000.0f);
    amp.active = false;
    auto l = pluck (256, 48000.0);
    l[3] = std::nanf ("");
    auto r = pluck (256, 48000.0, -0.3);
    const auto l0 = l, r0 = r;
    amp.processStereo (l.data(), r.data(), 256);
    amp.processMono (r.data(), 256);
    EXPECT_EQ (0, std::memcmp (l.data(), l0.data(), l.size() * sizeof (float)));
    EXPECT_EQ (0, std::memcmp (r.data(), r0.data(), r.size() * sizeof (float)));
}

TYPED_TEST (Channel, StereoRunsEachChannelExactlyLikeMono)
{
    TypeParam stereo, monoLeft, monoRight;
    for (auto* amp : { &stereo, &monoLeft, &monoRight })
        switchIn (*amp, 44100.0f);
    auto l = pluck (3000, 44100.0), r = pluck (3000, 44100.0, -0.9);
    auto ml = l, mr = r;
    // Control changes mid-way exercise the shared glides; odd block lengths the pipelined loop.
    stereo.processStereo (l.data(), r.data(), 1499);
    monoLeft.processMono (ml.data(), 1499);
    monoRight.processMono (mr.data(), 1499);
    for (auto* amp : { &stereo, &monoLeft, &monoRight })
    {
        amp->setControl (AmpControl::gain, 0.9f);
        amp->setControl (AmpControl::low, 0.1f);
        amp->setControl (AmpControl::presence, 0.8f);
        amp->setControl (AmpControl::master, 0.7f);
    }
    for (int start = 1499; start < 3000; start += 1)
    {
        const int n = std::min (3000 - start, 1 + (start % 7));
        stereo.processStereo (l.data() + start, r.data() + start, n);
        monoLeft.processMono (ml.data() + start, n);
        monoRight.processMono (mr.data() + start, n);
        start += n - 1;
    }
    EXPECT_EQ (l, ml);
    EXPECT_EQ (r, mr);
}

TYPED_TEST (Channel, BlockedRunEqualsSampleBySampleRun)
{
    TypeParam whole, pieces;
    switchIn (whole, 48000.0f, 0.7f);
    switchIn (pieces, 48000.0f, 0.7f);
    auto a = pluck (2000, 48000.0, 1.5), b = a;
    whole.processMono (a.data(), 2000);
    // One sample per call drains the pipelined loop every time: a plain sample-by-sample run.
    for (int start = 0; start < 2000; ++start)
        pieces.processMono (b.data() + start, 1);
    EXPECT_EQ (a, b);
}

TYPED_TEST (Channel, LoudInputStaysBoundedAndMasterZeroSilences)
{
    using Limits = LoudInputLimits<TypeParam>;
    for (float rate : { 44100.0f, 48000.0f, 192000.0f })
    {
        TypeParam amp;
        switchIn (amp, rate, 1.0f);
        const int length = static_cast<int> (rate);
        auto loud = pluck (length, rate, 8.0);
        auto quiet = loud;
        amp.processMono (loud.data(), length);
        float peak = 0.0f;
        for (float x : loud)
        {
            ASSERT_TRUE (std::isfinite (x));
            peak = std::max (peak, std::abs (x));
        }
        EXPECT_GT (peak, 0.05f) << rate;
        EXPECT_LT (peak, Limits::peak) << rate;

        amp.setControl (AmpControl::master, 0.0f);
        amp.reset();
        amp.updateAll();
        amp.processMono (quiet.data(), length);
        // Zero after the glide of the master, or from the first sample where promised.
        const auto glide = Limits::silentAtOnce ? std::size_t{ 0 } : static_cast<std::size_t> (rampLengthForSampleRate (rate));
        for (std::size_t i = glide; i < quiet.size(); ++i)
            ASSERT_EQ (quiet[i], 0.0f) << rate << " sample " << i;
    }
}
