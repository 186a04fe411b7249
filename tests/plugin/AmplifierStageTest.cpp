// The amplifier stage on its own: model selection, the shape of the 25 ms crossfade, a fade that
// turns back, and what 2x oversampling does to aliasing.
#include <plugin/AmplifierStage.h>
#include <plugin/ParameterTable.h>

#include <TestSignals.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace sarvane;
using sarvane::testing::sine;

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 256;

/** The table's defaults with a chosen model: type 0 … 1 as the "ampType" value, channel 0 or 1. */
AmpSettings selection (float type, float channel, float hiq = 0.0f)
{
    AmpSettings s;
    s.hiq = hiq;
    s.on = 1.0f;
    s.type = type;
    s.channel = channel;
    for (size_t k = 0; k < s.controls.size(); ++k)
        s.controls[k] = param::table[static_cast<size_t> (param::ampGain) + k].defaultValue;
    return s;
}

/** A prepared stage fed a mono signal block by block; `settings` may change between blocks. */
struct StageRun
{
    explicit StageRun (const AmpSettings& initial, double sampleRate = rate)
        : settings (initial)
    {
        stage.prepare (block);
        stage.setAmplifierSampleRate (sampleRate);
        stage.resetAmplifierStage (settings);
    }

    /** Runs `input` from sample `from` to `to` and returns the output. */
    std::vector<float> run (const std::vector<float>& input, size_t from, size_t to)
    {
        std::vector<float> out (input.begin() + static_cast<long> (from), input.begin() + static_cast<long> (to));
        for (size_t start = 0; start < out.size(); start += block)
        {
            const int n = static_cast<int> (std::min<size_t> (block, out.size() - start));
            stage.runAmplifierStage (settings, { out.data() + start, nullptr, n, ChainWidth::mono });
        }
        return out;
    }

    AmplifierStage stage;
    AmpSettings settings;
};

/** Checks a 25 ms fade that starts at sample `start` of `out`: the weight g of the outgoing
    signal in out = (1 − g)·incoming + g·outgoing falls linearly from 1 to 0 over 1102 samples
    (checked where the two differ enough to tell), and from then on the output is `incoming` alone,
    bit for bit. `old` runs in step with `out`; `fresh` starts at `start`. */
void expectLinearFade (const std::vector<float>& out, const std::vector<float>& old, const std::vector<float>& fresh, size_t start)
{
    int checked = 0;
    for (size_t k = 0; k < 1100; ++k)
    {
        const float difference = old[start + k] - fresh[k];
        if (std::abs (difference) <= 1e-3f)
            continue;
        ++checked;
        const float g = (out[start + k] - fresh[k]) / difference;
        ASSERT_NEAR (g, 1.0f - static_cast<float> (k + 1) / 1102.0f, 2e-4f) << "at " << k;
    }
    EXPECT_GT (checked, 500);
    for (size_t k = 1104; k < fresh.size(); ++k)
        ASSERT_EQ (out[start + k], fresh[k]) << "at " << k;
}

constexpr float jcType = 1.0f, bkvgType = 0.5f;
} // namespace

TEST (AmplifierStage, CrossfadeBlendsTheOutgoingIntoTheFreshIncomingChannelOver25Milliseconds)
{
    // Channel switch at sample s0: for 1102 samples (25 ms) the output is the outgoing channel,
    // running on, blended linearly into the incoming channel as it sounds when selected afresh at
    // s0; after that it is the incoming channel alone, bit for bit. With and without oversampling.
    const size_t s0 = 2 * block, total = 12 * block;
    const auto input = sine (static_cast<int> (total), 110.0, rate, 0.3f);

    for (const float hiq : { 0.0f, 1.0f })
    {
        StageRun switched (selection (jcType, 0.0f, hiq));
        auto out = switched.run (input, 0, s0);
        switched.settings.channel = 1.0f;
        const auto after = switched.run (input, s0, total);
        out.insert (out.end(), after.begin(), after.end());

        StageRun outgoing (selection (jcType, 0.0f, hiq));
        const auto old = outgoing.run (input, 0, total);
        StageRun incoming (selection (jcType, 1.0f, hiq));
        const auto fresh = incoming.run (input, s0, total);

        EXPECT_EQ (switched.stage.fadeLength(), 1102.0f);
        for (size_t k = 0; k < s0; ++k)
            ASSERT_EQ (out[k], old[k]) << k;

        {
            SCOPED_TRACE (hiq > 0.0f ? "oversampled" : "host rate");
            expectLinearFade (out, old, fresh, s0);
        }
        EXPECT_FALSE (switched.stage.isSwitching());
        EXPECT_EQ (switched.stage.modelInUse().channel, 1);
    }
}

TEST (AmplifierStage, SwitchingBackWhileTheOldChannelFadesOutReversesTheFade)
{
    // Clean → drive at s0, and back to clean 256 samples later: the clean channel, still audible,
    // must not be reset. The fade turns round from where it stands, the output stays a blend of
    // the two channels throughout, and once the drive channel has faded out again the output is
    // the clean channel as if nothing had happened, bit for bit.
    const size_t s0 = 2 * block, s1 = s0 + block, total = 10 * block;
    const auto input = sine (static_cast<int> (total), 98.0, rate, 0.4f);

    for (const float hiq : { 0.0f, 1.0f })
    {
        StageRun switched (selection (jcType, 0.0f, hiq));
        auto out = switched.run (input, 0, s0);
        switched.settings.channel = 1.0f;
        auto part = switched.run (input, s0, s1);
        out.insert (out.end(), part.begin(), part.end());
        switched.settings.channel = 0.0f;
        part = switched.run (input, s1, total);
        out.insert (out.end(), part.begin(), part.end());

        StageRun clean (selection (jcType, 0.0f, hiq));
        const auto uninterrupted = clean.run (input, 0, total);
        StageRun drive (selection (jcType, 1.0f, hiq));
        const auto driven = drive.run (input, s0, total);

        // A convex blend of the two channels at every sample of the fade and its return.
        for (size_t k = s0; k < s1 + block; ++k)
        {
            const float a = uninterrupted[k], b = driven[k - s0];
            ASSERT_GE (out[k], std::min (a, b) - 1e-6f) << "hiq " << hiq << " at " << k;
            ASSERT_LE (out[k], std::max (a, b) + 1e-6f) << "hiq " << hiq << " at " << k;
        }

        // The return takes as long as the fade had run.
        for (size_t k = s1 + block + 2; k < total; ++k)
            ASSERT_EQ (out[k], uninterrupted[k]) << "hiq " << hiq << " at " << k;
        EXPECT_FALSE (switched.stage.isSwitching());
        EXPECT_EQ (switched.stage.modelInUse().channel, 0);
    }
}

TEST (AmplifierStage, ANewRequestDuringAFadeRestartsItFromTheOutgoingChannel)
{
    // JC clean → JC drive at s0, then BKVG clean one block later: the fade restarts at full weight
    // of the JC clean channel and blends it into the BKVG channel fresh from that moment.
    const size_t s0 = 2 * block, s1 = s0 + block, total = 10 * block;
    const auto input = sine (static_cast<int> (total), 110.0, rate, 0.3f);

    StageRun switched (selection (jcType, 0.0f));
    auto out = switched.run (input, 0, s0);
    switched.settings.channel = 1.0f;
    auto part = switched.run (input, s0, s1);
    out.insert (out.end(), part.begin(), part.end());
    switched.settings = selection (bkvgType, 0.0f);
    part = switched.run (input, s1, total);
    out.insert (out.end(), part.begin(), part.end());

    StageRun outgoing (selection (jcType, 0.0f));
    const auto old = outgoing.run (input, 0, total);
    StageRun incoming (selection (bkvgType, 0.0f));
    const auto fresh = incoming.run (input, s1, total);

    expectLinearFade (out, old, fresh, s1);
}

TEST (AmplifierStage, OutOfRangeTypeOrChannelKeepsThePreviousRequest)
{
    // ceil(2·2) = 4 names no type, ceil(1.5) = 2 no channel, ceil(2·−0.6) = −1 no type: each
    // keeps what was requested before, so the output is that of a stage that never saw them.
    const size_t total = 8 * block;
    const auto input = sine (static_cast<int> (total), 110.0, rate, 0.3f);

    StageRun reference (selection (jcType, 0.0f));
    const auto clean = reference.run (input, 0, 2 * block);

    StageRun odd (selection (jcType, 0.0f));
    auto out = odd.run (input, 0, block);
    odd.settings.type = 2.0f;
    odd.settings.channel = 1.5f;
    auto part = odd.run (input, block, 2 * block);
    out.insert (out.end(), part.begin(), part.end());
    EXPECT_FALSE (odd.stage.isSwitching());
    odd.settings.type = -0.6f;
    odd.settings.channel = 1.0f; // a real request: clean → drive
    part = odd.run (input, 2 * block, total);
    out.insert (out.end(), part.begin(), part.end());

    for (size_t k = 0; k < 2 * block; ++k)
        ASSERT_EQ (out[k], clean[k]) << k;
    EXPECT_EQ (odd.stage.modelInUse().type, 2);
    EXPECT_EQ (odd.stage.modelInUse().channel, 1);
    // After the switch to the JC drive channel the output is that channel's, fresh from then on.
    StageRun fresh (selection (jcType, 1.0f));
    const auto drive = fresh.run (input, 2 * block, total);
    for (size_t k = 1104; k < drive.size(); ++k)
        ASSERT_EQ (out[2 * block + k], drive[k]) << k;
}

namespace
{
/** Energy of `x` at frequency `hz` (single-bin DFT with a Hann window). */
double binPower (const std::vector<float>& x, double hz, double sampleRate)
{
    std::complex<double> sum = 0.0;
    const auto n = x.size();
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * static_cast<double> (i) / static_cast<double> (n));
        sum += w * static_cast<double> (x[i]) * std::polar (1.0, -2.0 * std::numbers::pi * hz * static_cast<double> (i) / sampleRate);
    }
    return std::norm (sum);
}

/** Harmonics k·f0 folded back into 0 … fs/2 by sampling at `sampleRate`. */
double folded (double hz, double sampleRate)
{
    double f = std::fmod (hz, sampleRate);
    return f > sampleRate / 2 ? sampleRate - f : f;
}
} // namespace

TEST (AmplifierStage, OversamplingRunsTheModelAtTwiceTheRateAndCutsAliasing)
{
    // A high sine driven into a channel's nonlinear stages makes harmonics far above half the
    // rate. Run at the host rate, those above 22.05 kHz fold back onto frequencies that are no
    // harmonic of the sine; run at twice the rate they are made at 88.2 kHz, and the decimation
    // filter removes most of them. Summed over the folded bins, relative to the fundamental,
    // "hiq" must cut them by at least 15 dB (measured: about 31, 33 and 17 dB).
    struct Case
    {
        const char* name;
        float type, channel;
        double hz;
        float level, gain;
    };
    const Case cases[] = {
        { "BKVG drive", bkvgType, 1.0f, 7000.0, 0.05f, 0.3f },
        { "MV clean", 0.0f, 0.0f, 7000.0, 0.5f, 0.3f },
        { "JC clean", jcType, 0.0f, 5000.0, 0.5f, 0.3f },
    };
    const size_t total = 48 * block, skip = 16 * block;

    for (const auto& c : cases)
    {
        const auto input = sine (static_cast<int> (total), c.hz, rate, c.level);
        double aliasDb[2] = {};
        for (const int hiq : { 0, 1 })
        {
            auto settings = selection (c.type, c.channel, static_cast<float> (hiq));
            settings.controls[static_cast<size_t> (AmpControl::gain)] = c.gain;
            StageRun run (settings);
            auto out = run.run (input, 0, total);
            out.erase (out.begin(), out.begin() + static_cast<long> (skip));

            double aliases = 0.0;
            for (int k = 2; k <= 40; ++k)
            {
                const double f = folded (k * c.hz, rate);
                if (std::abs (std::remainder (f, c.hz)) > 200.0) // not on a genuine harmonic
                    aliases += binPower (out, f, rate);
            }
            aliasDb[hiq] = 10.0 * std::log10 (aliases / binPower (out, c.hz, rate));
        }
        EXPECT_LT (aliasDb[1], aliasDb[0] - 15.0) << c.name << ": aliases " << aliasDb[0] << " dB at the host rate, " << aliasDb[1] << " dB oversampled";
    }
}
