// The built-in cabinet through update and the running convolver: which stored responses each
// control setting reads and how it weights them, polarity, the stereo and mono combinations, the
// family and length of the response at each host rate, the hand-off and real-time safety.
#include "cabinet/SarvaneCabinet.h"
#include "AllocationCounter.h"
#include "CabinetTable.h"
#include "PowerSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using sarvane::SarvaneCabinet;
namespace table = sarvane::cabinettable;
using C = SarvaneCabinet::Control;

constexpr int length = table::responseLength;
constexpr double engineGain = 0.2;

using Controls = std::vector<std::pair<int, float>>;

/** A cabinet at `rate` with every control at 0, then `controls`, updated. */
std::unique_ptr<SarvaneCabinet> cabinetWith (float rate, const Controls& controls)
{
    auto cabinet = std::make_unique<SarvaneCabinet>();
    cabinet->setSampleRate (rate);
    cabinet->reset();
    for (const auto& [index, value] : controls)
        cabinet->setParameter (index, value);
    EXPECT_TRUE (cabinet->rebuild());
    return cabinet;
}

struct StereoOutput
{
    std::vector<double> left, right;
};

/** The cabinet's response to a unit impulse on both channels, `count` samples, in host blocks of
    300 samples. */
StereoOutput impulseResponse (SarvaneCabinet& cabinet, int count = length)
{
    std::vector<float> left (static_cast<std::size_t> (count), 0.0f), right (left.size(), 0.0f);
    left[0] = right[0] = 1.0f;
    for (int start = 0; start < count; start += 300)
        cabinet.processStereo (left.data() + start, right.data() + start, std::min (300, count - start));
    return { { left.begin(), left.end() }, { right.begin(), right.end() } };
}

/** Σ weight·response, the responses given as (weight, index). */
std::vector<double> mixOf (const std::vector<std::pair<double, int>>& parts)
{
    std::vector<double> mix (length, 0.0);
    for (const auto& [weight, index] : parts)
    {
        const auto r = table::response (index);
        for (int n = 0; n < length; ++n)
            mix[static_cast<std::size_t> (n)] += weight * r[static_cast<std::size_t> (n)];
    }
    return mix;
}

/** Largest difference between an output and engineGain · scale · expected (over `count` samples). */
double deviation (const std::vector<double>& output, const std::vector<double>& expected, double scale, int count = length)
{
    double worst = 0.0;
    for (int n = 0; n < count; ++n)
        worst = std::max (worst, std::abs (output[static_cast<std::size_t> (n)] - engineGain * scale * expected[static_cast<std::size_t> (n)]));
    return worst;
}

double peakOf (const std::vector<double>& x)
{
    double p = 0.0;
    for (double v : x)
        p = std::max (p, std::abs (v));
    return p;
}

// Float output of a response that peaks near 0.18: rounding stays far below this.
constexpr double tolerance = 2e-7;

/** Path 1 alone, stereo, panned fully left at full level, at 96 kHz (the stored responses play
    unchanged): the left output is 0.2 times the path's response, the right one silent. */
Controls leftPath1 (float cabType, float micType, float angle, float axis, float distance)
{
    return { { C::cabIrType, 1 }, { C::cabOn1, 1 }, { C::cabType1, cabType }, { C::micType1, micType }, { C::micAngle1, angle }, { C::mixAxis1, axis }, { C::micDistance1, distance }, { C::micPan1, 0 }, { C::micVol1, 1 } };
}

struct PositionCase
{
    float axis, distance;
    std::vector<std::pair<double, int>> rowColumnWeights; ///< weight, 3·row + column
};

TEST (SarvaneCabinet, PositionAndDistanceReadAndWeightTheGroupsSixResponses)
{
    // Cabinet 3, mic 2 (micType 1/3), angled, 96 kHz family.
    const int start = table::groupStart (3, 2, 2, 1);
    const std::vector<PositionCase> cases = {
        { 0.0f, 0.0f, { { 1.0, 2 } } },               // edge
        { 1.0f, 0.0f, { { 1.0, 2 } } },               // the other edge: the same
        { 0.5f, 0.0f, { { 1.0, 0 } } },               // cap
        { 0.25f, 0.0f, { { 1.0, 1 } } },              // halfway
        { 0.75f, 0.0f, { { 1.0, 1 } } },              // halfway on the other side
        { 0.5f, 1.0f, { { 1.0, 3 } } },               // cap, far
        { 0.0f, 1.0f, { { 1.0, 5 } } },               // edge, far
        { 0.5f, 0.5f, { { 0.5, 0 }, { 0.5, 3 } } },   // cap, the rows averaged
        { 0.375f, 0.0f, { { 0.5, 0 }, { 0.5, 1 } } }, // between cap and halfway
        { 0.125f, 0.25f, { { 0.375, 1 }, { 0.375, 2 }, { 0.125, 4 }, { 0.125, 5 } } },
        // Outside 0 … 1 the controls are held at the nearer end (not a number counts as 0), so a
        // response never becomes an extrapolation with weights beyond the stored ones.
        { 1.5f, -0.5f, { { 1.0, 2 } } },
        { 0.5f, 3.0f, { { 1.0, 3 } } },
        { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), { { 1.0, 2 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mixAxis " << c.axis << " micDistance " << c.distance);
        auto cabinet = cabinetWith (96000.0f, leftPath1 (0.5f, 1.0f / 3.0f, 1.0f, c.axis, c.distance));
        const auto out = impulseResponse (*cabinet);
        std::vector<std::pair<double, int>> parts;
        for (const auto& [w, i] : c.rowColumnWeights)
            parts.push_back ({ w, start + i });
        EXPECT_LT (deviation (out.left, mixOf (parts), 1.0), tolerance);
        EXPECT_EQ (peakOf (out.right), 0.0);
    }
}

struct SelectionCase
{
    float cabType, micType, micAngle;
    int cabinet, mic, angle;
};

TEST (SarvaneCabinet, ControlsSelectCabinetMicrophoneAndAngleRoundingUp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<SelectionCase> cases = {
        { 0.0f, 0.0f, 0.0f, 1, 1, 1 },
        { 0.25f, 1.0f / 3.0f, 1.0f, 2, 2, 2 },
        { 0.5f, 2.0f / 3.0f, 0.0f, 3, 3, 1 },
        { 0.75f, 1.0f, 1.0f, 4, 4, 2 },
        { 1.0f, 0.0f, 0.0f, 5, 1, 1 },
        { 0.01f, 0.01f, 0.01f, 2, 2, 2 }, // anything above a step rounds up
        { 0.2500001f, 0.0f, 0.0f, 3, 1, 1 },
        { 1.2f, 1.0f, 0.0f, 1, 1, 1 }, // outside the table: cabinet 1, mic 1, straight
        { 0.5f, -0.5f, 0.0f, 1, 1, 1 },
        { 0.5f, 0.5f, 1.5f, 1, 1, 1 },
        { nan, 1.0f, 1.0f, 1, 1, 1 }, // not a number: the same fallback
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "cabType " << c.cabType << " micType " << c.micType << " micAngle " << c.micAngle);
        const auto s = SarvaneCabinet::select (c.cabType, c.micType, c.micAngle);
        EXPECT_EQ (s.cabinet, c.cabinet);
        EXPECT_EQ (s.mic, c.mic);
        EXPECT_EQ (s.angle, c.angle);

        // Through update and the convolver: the cap response, near, of that group.
        auto cabinet = cabinetWith (96000.0f, leftPath1 (c.cabType, c.micType, c.micAngle, 0.5f, 0.0f));
        EXPECT_LT (deviation (impulseResponse (*cabinet).left, mixOf ({ { 1.0, table::responseIndex (c.cabinet, c.mic, c.angle, 1, 0, 0) } }), 1.0), tolerance);
    }
}

TEST (SarvaneCabinet, PhaseInvertsAPathAndCancelsItsTwin)
{
    auto straight = cabinetWith (96000.0f, leftPath1 (0.25f, 0.0f, 0.0f, 0.3f, 0.6f));
    auto controls = leftPath1 (0.25f, 0.0f, 0.0f, 0.3f, 0.6f);
    controls.push_back ({ C::micPhase1, 1 });
    auto inverted = cabinetWith (96000.0f, controls);
    const auto a = impulseResponse (*straight).left, b = impulseResponse (*inverted).left;
    for (int n = 0; n < length; ++n)
        ASSERT_EQ (a[static_cast<std::size_t> (n)], -b[static_cast<std::size_t> (n)]) << n;

    // Both paths alike but for the polarity, at 44.1 kHz (through the rate conversion), stereo.
    for (float rate : { 44100.0f, 96000.0f })
    {
        const Controls twins = { { C::cabIrType, 1 }, { C::cabOn1, 1 }, { C::cabOn2, 1 }, { C::cabType1, 0.75f }, { C::cabType2, 0.75f }, { C::micType1, 0.4f }, { C::micType2, 0.4f }, { C::mixAxis1, 0.2f }, { C::mixAxis2, 0.2f }, { C::micDistance1, 0.7f }, { C::micDistance2, 0.7f }, { C::micPan1, 0.3f }, { C::micPan2, 0.3f }, { C::micVol1, 0.8f }, { C::micVol2, 0.8f }, { C::micPhase2, 1 } };
        auto cabinet = cabinetWith (rate, twins);
        const auto out = impulseResponse (*cabinet);
        EXPECT_EQ (peakOf (out.left), 0.0);
        EXPECT_EQ (peakOf (out.right), 0.0);
    }
}

TEST (SarvaneCabinet, StereoPansAndLevelsEachPath)
{
    const int r1 = table::responseIndex (2, 1, 1, 1, 0, 0), r2 = table::responseIndex (5, 4, 2, 1, 1, 2);
    const Controls base = { { C::cabIrType, 1 }, { C::cabType1, 0.25f }, { C::micType1, 0.0f }, { C::mixAxis1, 0.5f }, { C::micPan1, 0.25f }, { C::micVol1, 0.6f }, { C::cabType2, 1.0f }, { C::micType2, 1.0f }, { C::micAngle2, 1 }, { C::mixAxis2, 1.0f }, { C::micDistance2, 1.0f }, { C::micPan2, 0.9f }, { C::micVol2, 0.5f } };
    struct Case
    {
        float on1, on2;
        double w1, w2; // how much of each path is in
    };
    for (const auto& c : { Case{ 1, 0, 1, 0 }, Case{ 0, 1, 0, 1 }, Case{ 1, 1, 1, 1 }, Case{ 0, 0, 1, 1 } })
    {
        SCOPED_TRACE (testing::Message() << "cabOn1 " << c.on1 << " cabOn2 " << c.on2);
        auto controls = base;
        controls.push_back ({ C::cabOn1, c.on1 });
        controls.push_back ({ C::cabOn2, c.on2 });
        auto cabinet = cabinetWith (96000.0f, controls);
        const auto out = impulseResponse (*cabinet);
        EXPECT_LT (deviation (out.left, mixOf ({ { c.w1 * 0.75f * 0.6f, r1 }, { c.w2 * 0.1f * 0.5f, r2 } }), 1.0), tolerance);
        EXPECT_LT (deviation (out.right, mixOf ({ { c.w1 * 0.25f * 0.6f, r1 }, { c.w2 * 0.9f * 0.5f, r2 } }), 1.0), tolerance);
    }
}

TEST (SarvaneCabinet, MonoModeMixesByRatioIgnoresLevelAndPanAndGivesHalfOnBothChannels)
{
    const int r1 = table::responseIndex (1, 3, 1, 1, 0, 1), r2 = table::responseIndex (4, 2, 2, 1, 1, 0);
    const Controls paths = { { C::cabIrType, 0 }, { C::cabType1, 0.0f }, { C::micType1, 2.0f / 3.0f }, { C::mixAxis1, 0.25f }, { C::cabType2, 0.75f }, { C::micType2, 1.0f / 3.0f }, { C::micAngle2, 1 }, { C::mixAxis2, 0.5f }, { C::micDistance2, 1.0f }, { C::micRatio, 0.3f } };
    struct Case
    {
        float on1, on2;
        double w1, w2;
    };
    for (const auto& c : { Case{ 1, 1, 0.7, 0.3 }, Case{ 0, 0, 0.7, 0.3 }, Case{ 1, 0, 1.0, 0.0 }, Case{ 0, 1, 0.0, 1.0 } })
        for (const auto& [vol, pan] : { std::pair{ 1.0f, 0.0f }, std::pair{ 0.2f, 0.9f } })
        {
            SCOPED_TRACE (testing::Message() << "cabOn1 " << c.on1 << " cabOn2 " << c.on2 << " micVol " << vol << " micPan " << pan);
            auto controls = paths;
            for (const auto& p : Controls{ { C::cabOn1, c.on1 }, { C::cabOn2, c.on2 }, { C::micVol1, vol }, { C::micVol2, vol }, { C::micPan1, pan }, { C::micPan2, pan } })
                controls.push_back (p);
            auto cabinet = cabinetWith (96000.0f, controls);
            const auto out = impulseResponse (*cabinet);
            EXPECT_LT (deviation (out.left, mixOf ({ { c.w1, r1 }, { c.w2, r2 } }), 0.5), tolerance);
            EXPECT_EQ (out.left, out.right);

            // processMono runs the left channel alone: the same output.
            std::vector<float> mono (length, 0.0f);
            mono[0] = 1.0f;
            auto monoCabinet = cabinetWith (96000.0f, controls);
            monoCabinet->processMono (mono.data(), length);
            EXPECT_EQ (std::vector<double> (mono.begin(), mono.end()), out.left);
        }
}

/** The response at each host rate: the table family, the number of taps, and the shape. The
    converted response at rate fs, seen as a spectrum, must be the stored response's spectrum with
    its frequency axis scaled by the conversion factor (4, 2, 1 or ½ stored samples per host
    sample), in sixth-octave bands where the conversion filters are flat; the other family's twin,
    its resonances 8.8 % away, must not fit as well. */
struct RateCase
{
    float rate;
    int family, taps;
    double storedPerHostSample;
    double topHz; ///< highest band compared (the conversion low-pass is flat below it)
};

TEST (SarvaneCabinet, EachRateUsesItsFamilyAndTapCountAndKeepsTheResponseInHertz)
{
    const std::vector<RateCase> cases = {
        { 22050.0f, 0, 2048, 4.0, 5000.0 },
        { 32000.0f, 1, 2048, 4.0, 5000.0 },
        { 44100.0f, 0, 4096, 2.0, 8000.0 },
        { 48000.0f, 1, 4096, 2.0, 8000.0 },
        { 88200.0f, 0, 8192, 1.0, 8000.0 },
        { 96000.0f, 1, 8192, 1.0, 8000.0 },
        { 176400.0f, 0, 8192, 0.5, 8000.0 },
        { 192000.0f, 1, 8192, 0.5, 8000.0 },
    };
    constexpr int fftLength = 65536;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz");
        EXPECT_EQ (SarvaneCabinet::familyForSampleRate (c.rate), c.family);
        EXPECT_EQ (SarvaneCabinet::tapsForSampleRate (c.rate), c.taps);

        auto cabinet = cabinetWith (c.rate, leftPath1 (0.0f, 0.0f, 0.0f, 0.25f, 0.0f));
        const auto out = impulseResponse (*cabinet, 2 * length);
        // Taps end where they should: something at the last one, nothing after it but the
        // partitioned stages' transform rounding (about 1e-19).
        EXPECT_GT (std::abs (out.left[static_cast<std::size_t> (c.taps - 1)]), 1e-9);
        EXPECT_LT (peakOf ({ out.left.begin() + c.taps, out.left.end() }), 1e-15);

        std::vector<double> host (out.left.begin(), out.left.begin() + c.taps);
        for (auto& v : host)
            v /= engineGain;
        const auto hostLevels = sarvane::testing::bandLevelsDb (sarvane::testing::powerSpectrum (host, fftLength), c.rate / fftLength, 100.0, c.topHz, 6);
        double worstRight = 0.0, worstOther = 0.0;
        for (int family : { 0, 1 })
        {
            auto stored = table::response (table::responseIndex (1, 1, 1, family, 0, 1));
            if (c.storedPerHostSample < 1.0)
                stored = stored.first (length / 2); // the first half is stretched over the length
            const double storedBinHz = c.rate * c.storedPerHostSample / fftLength;
            const auto storedLevels = sarvane::testing::bandLevelsDb (sarvane::testing::powerSpectrum (stored, fftLength), storedBinHz, 100.0, c.topHz, 6);
            double worst = 0.0;
            for (std::size_t i = 0; i < hostLevels.size(); ++i)
                worst = std::max (worst, std::abs (hostLevels[i] - storedLevels[i]));
            (family == c.family ? worstRight : worstOther) = worst;
        }
        EXPECT_LT (worstRight, 0.5) << "largest sixth-octave difference from the expected family, dB";
        EXPECT_GT (worstOther, 2.0) << "largest sixth-octave difference from the other family, dB";
    }
}

TEST (SarvaneCabinet, SilentBeforeTheFirstUpdateAndAfterAReset)
{
    SarvaneCabinet cabinet;
    cabinet.setSampleRate (48000.0f);
    EXPECT_EQ (peakOf (impulseResponse (cabinet).left), 0.0);

    auto built = cabinetWith (48000.0f, leftPath1 (0.0f, 0.0f, 0.0f, 0.5f, 0.0f));
    EXPECT_GT (peakOf (impulseResponse (*built).left), 0.1);
    built->reset();
    const auto after = impulseResponse (*built);
    EXPECT_EQ (peakOf (after.left), 0.0);
    EXPECT_EQ (peakOf (after.right), 0.0);
}

TEST (SarvaneCabinet, ReportsItsNameAndStoresItsControls)
{
    SarvaneCabinet cabinet;
    EXPECT_STREQ (cabinet.getName(), "Sarvane Cabinet");
    EXPECT_EQ (cabinet.getParameters().size(), 21u);
    cabinet.setParameter (C::micRatio, 0.4f);
    cabinet.setParameter (21, 1.0f); // not a control: ignored
    EXPECT_EQ (cabinet.getParameter (C::micRatio), 0.4f);
    EXPECT_EQ (cabinet.getParameter (21), 0.0f);
}

/** Processing allocates nothing, also in the block that takes a new build; rebuilding does not
    allocate either. */
TEST (SarvaneCabinet, ProcessingAndRebuildingAllocateNothing)
{
    for (float rate : { 32000.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        auto cabinet = cabinetWith (rate, leftPath1 (0.5f, 0.5f, 1.0f, 0.3f, 0.3f));
        std::vector<float> left (512, 0.25f), right (512, -0.25f);
        const auto before = sarvane::testing::allocationsOnThisThread();
        cabinet->processStereo (left.data(), right.data(), 512);
        cabinet->setParameter (C::cabIrType, 0.0f);
        EXPECT_TRUE (cabinet->rebuild());
        cabinet->processMono (left.data(), 512);
        cabinet->processStereo (left.data(), right.data(), 512);
        EXPECT_EQ (sarvane::testing::allocationsOnThisThread() - before, 0u) << rate;
    }
}

} // namespace

namespace
{
/** Rebuilds on one thread while an audio thread processes and a third one sets controls: every
    refused hand-off is reported (handOffPending) and a retry publishes it; when the threads stop,
    the audio thread plays exactly the last build. Also meant to run under ThreadSanitizer. */
TEST (SarvaneCabinetHandOff, RefusedHandOffsAreReportedAndRetriedUntilTheLastBuildPlays)
{
    SarvaneCabinet cabinet;
    cabinet.setSampleRate (48000.0f);
    cabinet.reset();
    for (const auto& [index, value] : leftPath1 (0.0f, 0.0f, 0.0f, 0.5f, 0.0f))
        cabinet.setParameter (index, value);

    std::atomic<bool> done{ false };
    std::thread audio ([&]
                       {
        std::vector<float> left (64), right (64);
        while (! done.load())
        {
            std::fill (left.begin(), left.end(), 0.1f);
            std::fill (right.begin(), right.end(), -0.1f);
            cabinet.processStereo (left.data(), right.data(), 64);
        } });
    std::thread automation ([&]
                            {
        for (int k = 0; k < 2000 && ! done.load(); ++k)
            cabinet.setParameter (C::micDistance1, static_cast<float> (k % 11) / 10.0f); });

    int refused = 0;
    for (int k = 0; k < 300; ++k)
    {
        cabinet.setParameter (C::cabType1, static_cast<float> (k % 5) * 0.25f);
        if (!cabinet.rebuild())
        {
            ++refused;
            EXPECT_TRUE (cabinet.handOffPending());
            while (!cabinet.retryHandOff())
                std::this_thread::yield();
        }
        EXPECT_FALSE (cabinet.handOffPending());
    }
    automation.join();
    cabinet.setParameter (C::micDistance1, 0.0f);
    cabinet.setParameter (C::cabType1, 1.0f);
    if (!cabinet.rebuild())
        while (!cabinet.retryHandOff())
            std::this_thread::yield();
    done.store (true);
    audio.join();
    RecordProperty ("refusedHandOffs", refused);

    // Silence flushes the old input out of the convolver; then an impulse shows the response.
    std::vector<float> silence (length, 0.0f), silenceRight (length, 0.0f);
    cabinet.processStereo (silence.data(), silenceRight.data(), length);
    const auto out = impulseResponse (cabinet, 4096);
    const auto expected = cabinet.leftResponse();
    for (int n = 0; n < 4096; ++n)
        ASSERT_NEAR (out.left[static_cast<std::size_t> (n)], engineGain * expected[static_cast<std::size_t> (n)], tolerance) << n;
}
} // namespace
