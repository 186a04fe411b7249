#include "effects/SarvaneLimiter.h"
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
/** What the processor does when it applies a program: reset, the on control, update. */
void applyProgram (SarvaneLimiter& limiter, float rate, float on = 1.0f)
{
    limiter.setSampleRate (rate);
    limiter.reset();
    limiter.setParameter (0, on);
    limiter.update();
}

void processInBlocks (SarvaneLimiter& limiter, std::vector<float>& x, int blockSize = 128)
{
    for (std::size_t start = 0; start < x.size(); start += static_cast<std::size_t> (blockSize))
        limiter.processMono (x.data() + start, static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (blockSize), x.size() - start)));
}

/** The limiter written the plain way, for stereo doubles: a full rescan of the window maximum and
    a full sum of the envelope window on every sample. */
class PlainLimiter
{
public:
    explicit PlainLimiter (const SarvaneLimiter& coefficients)
        : w (coefficients.window)
        , scale (coefficients.outputScale)
        , attack (coefficients.attackCoef)
        , release (coefficients.releaseCoef)
        , overshoot (coefficients.overshootCoef)
    {
    }

    void process (double& left, double& right)
    {
        const auto at = [] (std::vector<double>& ring, long index) -> double&
        { return ring[static_cast<std::size_t> (((index % 128) + 128) % 128)]; };
        at (dl, i) = left + 1e-20;
        at (dr, i) = right + 1e-20;
        const double p = std::max (std::abs (at (dl, i)), std::abs (at (dr, i)));
        at (peaks, i) = std::max (p, (p - overshoot * average) / (1.0 - overshoot));
        double m = 0.0;
        for (int j = 0; j < w; ++j)
            m = std::max (m, at (peaks, i - j));
        const double k = m > average ? attack : release;
        at (env, i) = k * at (env, i - 1) + (1.0 - k) * m;
        double sum = 0.0;
        for (int j = 0; j < w; ++j)
            sum += at (env, i - j);
        average = sum / w;
        const double gain = std::min (1.0, 1.0 / average);
        left = gain * at (dl, i - w + 1) * scale;
        right = gain * at (dr, i - w + 1) * scale;
        ++i;
    }

private:
    int w;
    double scale, attack, release, overshoot;
    std::vector<double> dl = std::vector<double> (128), dr = dl, peaks = dl, env = dl;
    double average = 0.0;
    long i = 0;
};

/** A loud, irregular test signal: noise bursts whose level wanders between −30 and +18 dBFS. */
std::vector<double> wanderingBursts (int numSamples, std::uint32_t seed)
{
    const auto n = noise (numSamples, 1.0f, seed);
    std::vector<double> out (n.size());
    for (std::size_t k = 0; k < n.size(); ++k)
    {
        const double level = std::pow (10.0, (-6.0 + 24.0 * std::sin (static_cast<double> (k) * 0.00037) * std::sin (static_cast<double> (k) * 0.000051)) / 20.0);
        out[k] = level * n[k];
    }
    return out;
}
} // namespace

TEST (SarvaneLimiter, WindowFollowsTheSampleRateBands)
{
    struct Case
    {
        float rate;
        int window;
    };
    const Case cases[] = { { 22050.0f, 11 }, { 23025.0f, 12 }, { 32000.0f, 12 }, { 34050.0f, 22 }, { 44100.0f, 22 }, { 46000.0f, 24 }, { 48000.0f, 24 }, { 68000.0f, 44 }, { 88200.0f, 44 }, { 92000.0f, 48 }, { 96000.0f, 48 }, { 136200.0f, 88 }, { 176400.0f, 88 }, { 184200.0f, 96 }, { 192000.0f, 96 } };
    for (const auto& c : cases)
    {
        SarvaneLimiter limiter;
        limiter.setSampleRate (c.rate);
        EXPECT_EQ (limiter.window, c.window) << c.rate;
        EXPECT_EQ (limiter.delayInSamples(), c.window - 1) << c.rate;
        EXPECT_EQ (limiter.onOffFade().lengthInSamples(), static_cast<int> (std::floor (0.025 * c.rate))) << c.rate;
    }
}

TEST (SarvaneLimiter, ConstructsOffAtFortyFourPointOneKilohertz)
{
    SarvaneLimiter limiter;
    EXPECT_STREQ (limiter.getName(), "Sarvane Compressor 3");
    EXPECT_EQ (limiter.window, 22);
    EXPECT_EQ (limiter.onOffFade().lengthInSamples(), 220);
    EXPECT_FALSE (limiter.isActive());
    EXPECT_NEAR (limiter.outputScale, std::pow (10.0, -0.1 / 20.0), 1e-7);
    EXPECT_NEAR (limiter.releaseCoef, std::exp (-1.0 / 4410.0), 1e-12);
    // The attack closes all but 1/101 of a step in w + 1 samples.
    EXPECT_NEAR (std::pow (1.0 - limiter.attackCoef, 23.0), 1.0 / 101.0, 1e-12);
}

// Below full scale, once the envelope has settled, the limiter is a pure delay of w − 1 samples
// with the fixed −0.1 dB output scaling.
TEST (SarvaneLimiter, BelowFullScaleIsDelayedByWindowLessOneAndScaled)
{
    struct Case
    {
        float rate;
        int delay;
    };
    for (const Case c : { Case{ 44100.0f, 21 }, Case{ 48000.0f, 23 }, Case{ 96000.0f, 47 }, Case{ 192000.0f, 95 } })
    {
        SCOPED_TRACE (c.rate);
        SarvaneLimiter limiter;
        applyProgram (limiter, c.rate);
        const int settle = static_cast<int> (c.rate);
        const auto input = noise (settle + 4096, 0.5f, 5);
        auto output = input;
        processInBlocks (limiter, output);
        for (int n = settle; n < static_cast<int> (input.size()); ++n)
            ASSERT_EQ (output[static_cast<std::size_t> (n)], static_cast<float> (static_cast<double> (input[static_cast<std::size_t> (n - c.delay)]) * limiter.outputScale)) << n;
    }
}

// A step from silence to a constant never comes out above outputScale. The overshoot term first
// holds the output on a plateau near outputScale·(1 − overshootCoef), from where it climbs back to
// outputScale at the release rate.
TEST (SarvaneLimiter, StepsNeverExceedOutputScaleAndRecoverAtTheReleaseRate)
{
    for (float level : { 1.0f, 2.0f, 8.0f })
    {
        SCOPED_TRACE (level);
        SarvaneLimiter limiter;
        applyProgram (limiter, 44100.0f);
        std::vector<float> x (64, 0.0f);
        x.resize (64 + 2 * 44100, level);
        processInBlocks (limiter, x);

        const float ceiling = static_cast<float> (limiter.outputScale);
        EXPECT_LE (*std::max_element (x.begin(), x.end()), ceiling);

        const std::size_t arrival = 64 + 21;
        EXPECT_LT (std::abs (x[arrival - 1]), 1e-12f); // silence (plus the 1e-20 offset) until then
        const double plateau = limiter.outputScale * (1.0 - limiter.overshootCoef);
        for (std::size_t n = arrival; n < arrival + 100; ++n)
            ASSERT_NEAR (x[n], plateau, 0.012) << n;
        EXPECT_NEAR (x.back(), ceiling, 1e-4);

        // The remaining gap shrinks with the 100 ms release: by e^-1 from 0.2 s to 0.3 s.
        const double gapAt200 = ceiling - x[arrival + 8820];
        const double gapAt300 = ceiling - x[arrival + 13230];
        EXPECT_NEAR (gapAt300 / gapAt200, std::exp (-1.0), 0.05);
    }
}

TEST (SarvaneLimiter, KiloHertzSineOfAmplitudeTwoPeaksJustBelowOutputScale)
{
    SarvaneLimiter limiter;
    applyProgram (limiter, 44100.0f);
    auto x = sine (44100, 1000.0, 44100.0, 2.0);
    processInBlocks (limiter, x);
    float peak = 0.0f;
    for (std::size_t n = 22050; n < x.size(); ++n)
        peak = std::max (peak, std::abs (x[n]));
    EXPECT_LE (peak, static_cast<float> (limiter.outputScale));
    EXPECT_GT (peak, 0.995 * limiter.outputScale);
}

// Off and faded out: exact and undelayed. During the fade the dry share is the undelayed input.
TEST (SarvaneLimiter, FadesToAnExactUndelayedPassThrough)
{
    SarvaneLimiter limiter;
    applyProgram (limiter, 48000.0f);
    const auto warmInput = noise (48000, 0.5f, 21);
    auto warm = warmInput;
    processInBlocks (limiter, warm);

    limiter.applyOnControl (0.0f);
    const auto input = noise (2048, 0.5f, 22);
    auto output = input;
    processInBlocks (limiter, output);
    for (std::size_t k = 0; k < 1200; ++k)
    {
        const double mix = 1.0 - static_cast<double> (k + 1) / 1200.0;
        const double delayed = k >= 23 ? static_cast<double> (input[k - 23]) : static_cast<double> (warmInput[warmInput.size() - 23 + k]);
        ASSERT_NEAR (output[k], (1.0 - mix) * input[k] + mix * delayed * limiter.outputScale, 1e-6) << k;
    }
    EXPECT_FALSE (limiter.isActive());

    const auto after = noise (1000, 1.5f, 23);
    auto l = after, r = after;
    limiter.processStereo (l.data(), r.data(), 1000);
    EXPECT_EQ (l, after);
    EXPECT_EQ (r, after);
}

// The window maximum comes from a monotonic queue and the window sum of the envelope runs
// incrementally; both must give what the plain per-sample computation gives.
TEST (SarvaneLimiter, MatchesThePlainComputationOverLongRuns)
{
    for (float rate : { 44100.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        SarvaneLimiter limiter;
        applyProgram (limiter, rate);
        PlainLimiter plain (limiter);
        const int length = 20 * static_cast<int> (rate) / 4; // 5 s
        auto left = wanderingBursts (length, 31), right = wanderingBursts (length, 32);
        auto refLeft = left, refRight = right;
        double worstAverage = 0.0;
        for (int start = 0; start < length; start += 127)
        {
            const int count = std::min (127, length - start);
            limiter.processStereoDouble (left.data() + start, right.data() + start, count);
            worstAverage = std::max (worstAverage, std::abs (limiter.average - limiter.directAverage()) / std::max (1.0, limiter.average));
        }
        for (std::size_t n = 0; n < refLeft.size(); ++n)
            plain.process (refLeft[n], refRight[n]);
        EXPECT_LE (worstAverage, 1e-12);
        double worst = 0.0;
        for (std::size_t n = 0; n < left.size(); ++n)
            worst = std::max ({ worst, std::abs (left[n] - refLeft[n]), std::abs (right[n] - refRight[n]) });
        EXPECT_LE (worst, 1e-12);
    }
}

TEST (SarvaneLimiter, FloatPathFollowsTheDoublePath)
{
    SarvaneLimiter single, twin;
    applyProgram (single, 96000.0f);
    applyProgram (twin, 96000.0f);
    const auto source = wanderingBursts (96000, 41);
    std::vector<float> l (source.begin(), source.end()), r (l.rbegin(), l.rend());
    std::vector<double> ld (l.begin(), l.end()), rd (r.begin(), r.end());
    single.processStereo (l.data(), r.data(), 96000);
    twin.processStereoDouble (ld.data(), rd.data(), 96000);
    for (std::size_t n = 0; n < l.size(); ++n)
    {
        ASSERT_NEAR (l[n], ld[n], 1e-6) << n;
        ASSERT_NEAR (r[n], rd[n], 1e-6) << n;
    }
}

// The processor switches the limiter at the start of an audio block, on the audio thread. That
// must not allocate, and switching back on while the fade-out still runs must not tear the output.
TEST (SarvaneLimiter, BlockStartSwitchingIsAllocationFreeAndSeamless)
{
    SarvaneLimiter limiter;
    applyProgram (limiter, 48000.0f, 0.0f);
    auto x = sine (48000, 100.0, 48000.0, 0.5);
    const auto before = allocationsOnThisThread();
    int block = 0;
    for (std::size_t start = 0; start < x.size(); start += 128, ++block)
    {
        if (block == 10)
            limiter.applyOnControl (1.0f); // from off: fades in from a cleared history
        if (block == 200)
            limiter.applyOnControl (0.0f);
        if (block == 202)
            limiter.applyOnControl (1.0f); // back on mid-fade-out
        limiter.processMono (x.data() + start, 128);
    }
    EXPECT_EQ (allocationsOnThisThread(), before);
    EXPECT_TRUE (limiter.isActive());

    // A 100 Hz sine of 0.5 moves by at most 0.0066 per sample; dry/processed blending of the
    // undelayed and the delayed sine adds little. A cleared delay line would drop by up to 0.4.
    float largestStep = 0.0f;
    for (std::size_t n = 1; n < x.size(); ++n)
        largestStep = std::max (largestStep, std::abs (x[n] - x[n - 1]));
    EXPECT_LT (largestStep, 0.012f);
}
