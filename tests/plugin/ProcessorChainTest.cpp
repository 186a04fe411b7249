// The modules of the chain as the processor drives them: the amplifier stage's switches seen
// through the whole chain, and the gate, tremolo and limiter responding to their parameters.
#include <ProcessorHarness.h>
#include <TestSignals.h>
#include <WavBytes.h>

#include <effects/Spring.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{
/** Only the amplifier stage and the spine's gains: no effects, no cabinets, gate and limiter off. */
void amplifierOnly (ProcessorHarness& h)
{
    h.set (param::fxOn, 0.0f);
    h.set (param::cabOn1, 0.0f);
    h.set (param::cabOn2, 0.0f);
}

float peakOf (const std::vector<float>& s, size_t from = 0)
{
    float p = 0.0f;
    for (size_t i = from; i < s.size(); ++i)
        p = std::max (p, std::abs (s[i]));
    return p;
}
} // namespace

TEST (AmplifierStageInChain, AmpOffAndHalfOnPassTheInputUnchanged)
{
    // "ampOn" 0.5 runs the selected channel with its active flag off; "ampOn" 0 runs none. Either
    // way the stage passes its input, and switching the amplifier off fades between two
    // unprocessed signals, so nothing changes at the switch.
    for (const float ampOn : { 0.5f, 0.0f })
    {
        ProcessorHarness h (1, 1);
        amplifierOnly (h);
        h.set (param::ampOn, ampOn); // input 1 · 2 · output 0.5: unity
        h.prepare (48000.0, 200);
        auto input = sine (2000, 220.0, 48000.0, 0.3f);
        std::vector<std::vector<float>> signal{ input };
        h.processInBlocks (signal, 200);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_FLOAT_EQ (signal[0][i], input[i]) << ampOn << " at " << i;
    }

    ProcessorHarness h (1, 1);
    amplifierOnly (h);
    h.prepare (48000.0, 200);
    std::vector<std::vector<float>> warmUp{ sine (2000, 220.0, 48000.0, 0.3f) };
    h.processInBlocks (warmUp, 200);
    h.set (param::ampOn, 0.0f);
    auto input = sine (2000, 220.0, 48000.0, 0.3f);
    std::vector<std::vector<float>> signal{ input };
    h.processInBlocks (signal, 200);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_FLOAT_EQ (signal[0][i], input[i]) << i;
}

TEST (AmplifierStageInChain, SwitchingOversamplingResetsAndReselectsTheModel)
{
    // After "hiq" switches on, the stage must behave exactly like one that ran oversampled from
    // the start with fresh filters and a freshly selected model.
    const double rate = 48000.0;
    const int block = 256;
    auto input = sine (block * 40, 82.4, rate, 0.4f);

    ProcessorHarness toggled (1, 1);
    amplifierOnly (toggled);
    toggled.set (param::ampChannel, 1.0f);
    toggled.prepare (rate, block);
    std::vector<std::vector<float>> first{ std::vector<float> (input.begin(), input.begin() + block * 20) };
    toggled.processInBlocks (first, block);
    toggled.set (param::hiq, 1.0f);
    std::vector<std::vector<float>> second{ std::vector<float> (input.begin() + block * 20, input.end()) };
    toggled.processInBlocks (second, block);

    ProcessorHarness fresh (1, 1);
    amplifierOnly (fresh);
    fresh.set (param::ampChannel, 1.0f);
    fresh.set (param::hiq, 1.0f);
    fresh.prepare (rate, block);
    std::vector<std::vector<float>> reference{ std::vector<float> (input.begin() + block * 20, input.end()) };
    fresh.processInBlocks (reference, block);

    EXPECT_EQ (second[0], reference[0]);
    EXPECT_GT (peakOf (reference[0]), 0.01f);
}

TEST (AmplifierStageInChain, EveryChannelTakesOverCleanlyAfterTheCrossfade)
{
    // After a switch the incoming channel must sound exactly as if it had been selected from the
    // start of the switch: reset, set at once to the controls (no glide through the old ones).
    struct Selection
    {
        float type, channel;
    };
    const Selection channels[] = { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 0.5f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f } };
    const double rate = 44100.0;
    const int block = 256;
    auto input = sine (block * 16, 98.0, rate, 0.3f);

    for (size_t k = 0; k < 6; ++k)
    {
        const auto& to = channels[k];
        const auto& from = channels[(k + 3) % 6];

        ProcessorHarness switched (1, 1);
        amplifierOnly (switched);
        switched.set (param::ampType, from.type);
        switched.set (param::ampChannel, from.channel);
        switched.set (param::ampGain, 0.6f);
        switched.set (param::ampMaster, 0.7f);
        switched.prepare (rate, block);
        std::vector<std::vector<float>> before{ std::vector<float> (input.begin(), input.begin() + block * 4) };
        switched.processInBlocks (before, block);
        switched.set (param::ampType, to.type);
        switched.set (param::ampChannel, to.channel);
        std::vector<std::vector<float>> after{ std::vector<float> (input.begin() + block * 4, input.end()) };
        switched.processInBlocks (after, block);

        ProcessorHarness fresh (1, 1);
        amplifierOnly (fresh);
        fresh.set (param::ampType, to.type);
        fresh.set (param::ampChannel, to.channel);
        fresh.set (param::ampGain, 0.6f);
        fresh.set (param::ampMaster, 0.7f);
        fresh.prepare (rate, block);
        std::vector<std::vector<float>> reference{ std::vector<float> (input.begin() + block * 4, input.end()) };
        fresh.processInBlocks (reference, block);

        // From the block after the fade (1102 samples: five blocks) the outputs are identical.
        const std::vector<float> tail (after[0].begin() + block * 5, after[0].end());
        const std::vector<float> expected (reference[0].begin() + block * 5, reference[0].end());
        EXPECT_EQ (tail, expected) << "channel " << k;
        EXPECT_GT (peakOf (expected), 1e-3f) << "channel " << k;
    }
}

TEST (EffectsInChain, GateTremoloAndLimiterRespondToTheirParameters)
{
    const double rate = 48000.0;
    const int block = 480;

    // Gate: a quiet signal under a high threshold fades away; with the gate off it stays.
    {
        ProcessorHarness h (1, 1);
        h.neutralChain();
        h.set (param::gateOn, 1.0f);
        h.set (param::gateThr, 0.5f); // 0.125 linear
        h.set (param::gateDec, 0.01f);
        h.prepare (rate, block);
        std::vector<std::vector<float>> signal{ sine (48000, 220.0, rate, 0.02f) };
        h.processInBlocks (signal, block);
        EXPECT_LT (peakOf (signal[0], 40000), 0.02f * 0.01f);
    }

    // Tremolo: depth 1 pulls the level down to nothing once per half period.
    {
        ProcessorHarness h (1, 1);
        h.neutralChain();
        h.set (param::fxOn, 1.0f);
        h.set (param::fxReverb, 0.0f);
        h.set (param::fxDepth, 1.0f);
        h.set (param::fxSpeed, 0.5f); // 5 Hz
        h.prepare (rate, block);
        std::vector<std::vector<float>> signal{ constant (48000, 0.25f) };
        h.processInBlocks (signal, block);
        float low = 1.0f, high = 0.0f;
        for (size_t i = 24000; i < signal[0].size(); ++i)
        {
            low = std::min (low, signal[0][i]);
            high = std::max (high, signal[0][i]);
        }
        EXPECT_LT (low, 0.01f);
        EXPECT_NEAR (high, 0.25f, 0.01f);
    }

    // Limiter: a signal far above full scale comes out under it, and the clip light stays dark.
    {
        ProcessorHarness h (1, 1);
        h.neutralChain();
        h.set (param::outputVol, 1.0f);
        h.set (param::limiterOn, 1.0f);
        h.prepare (rate, block);
        std::vector<std::vector<float>> signal{ sine (48000, 1000.0, rate, 1.5f) }; // ×2 → 3.0
        h.processInBlocks (signal, block);
        EXPECT_LE (peakOf (signal[0]), 1.0f);
        EXPECT_GT (peakOf (signal[0], 24000), 0.9f);
        EXPECT_EQ (h.processor->getOutputClipLevel(), 0.0f);

        // Off again: after its 25 ms fade the limiter is out of the way and the clip light works.
        h.set (param::limiterOn, 0.0f);
        std::vector<std::vector<float>> loud{ sine (4800, 1000.0, rate, 1.5f) };
        h.processInBlocks (loud, block);
        EXPECT_GT (peakOf (loud[0], 2400), 2.9f);
        EXPECT_EQ (h.processor->getOutputClipLevel(), 1.0f);
    }
}

namespace
{
/** A host transport that reports a fixed tempo. */
struct FixedTempoPlayHead final : juce::AudioPlayHead
{
    explicit FixedTempoPlayHead (double tempo)
        : bpm (tempo)
    {
    }
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
    double bpm;
};

/** Samples between the first two dips of a tremolo on a constant input. */
int dipSpacing (const std::vector<float>& out, size_t from)
{
    std::vector<size_t> dips;
    for (size_t i = from + 1; i + 1 < out.size() && dips.size() < 2; ++i)
        if (out[i] < 0.02f && out[i] <= out[i - 1] && out[i] < out[i + 1])
        {
            dips.push_back (i);
            i += 1000;
        }
    return dips.size() == 2 ? static_cast<int> (dips[1] - dips[0]) : -1;
}
} // namespace

TEST (EffectsInChain, TremoloFollowsTheHostTempoAndKeepsItWithoutAPlayHead)
{
    const double rate = 44100.0;
    ProcessorHarness h (1, 1);
    h.neutralChain();
    h.set (param::fxOn, 1.0f);
    h.set (param::fxReverb, 0.0f); // the tremolo alone
    h.set (param::fxDepth, 1.0f);
    h.set (param::fxSync, 1.0f);
    h.set (param::fxSpeed, 6.5f / 17.0f); // "1/4": a period of two beats, dipping twice
    FixedTempoPlayHead head (60.0);
    h.processor->setPlayHead (&head);
    h.prepare (rate, 441);

    std::vector<std::vector<float>> signal{ constant (6 * 44100, 0.25f) };
    h.processInBlocks (signal, 441);
    EXPECT_NEAR (dipSpacing (signal[0], 44100), 44100, 2); // one beat is 44100 samples at 60 bpm

    // Without a play head the last tempo stays.
    h.processor->setPlayHead (nullptr);
    std::vector<std::vector<float>> more{ constant (3 * 44100, 0.25f) };
    h.processInBlocks (more, 441);
    EXPECT_NEAR (dipSpacing (more[0], 0), 44100, 2);
}

TEST (EffectsInChain, TheSpringReverbFollowsFxOnAndFxReverb)
{
    // The chain with the effect section alone (tremolo at depth 0) against a stand-alone spring fed
    // the same signal: the chain applies "fxOn" and "fxReverb", including a change mid-stream.
    const double rate = 44100.0;
    const int block = 300;
    ProcessorHarness h (1, 1);
    h.neutralChain();
    h.set (param::limiterOn, 0.0f);
    h.set (param::fxOn, 1.0f);
    h.set (param::fxDepth, 0.0f);
    h.set (param::fxReverb, 0.6f);
    h.prepare (rate, block);

    auto reference = std::make_unique<Spring>();
    reference->setSampleRate (static_cast<float> (rate));
    reference->reset();
    reference->setOn (1.0f);
    reference->setAmount (0.6f);

    const auto input = sine (30000, 330.0, rate, 0.3);
    std::vector<std::vector<float>> chain{ input };
    auto expected = input;
    for (int start = 0; start < 30000; start += block)
    {
        if (start == 15000)
        {
            h.processor->setParameter (param::fxReverb, 0.2f);
            reference->setAmount (0.2f);
        }
        std::vector<std::vector<float>> piece{ std::vector<float> (chain[0].begin() + start, chain[0].begin() + start + block) };
        h.process (piece);
        std::copy (piece[0].begin(), piece[0].end(), chain[0].begin() + start);
        reference->processMono (expected.data() + start, block);
    }
    float wet = 0.0f;
    for (size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_NEAR (chain[0][n], expected[n], 1e-6f) << n;
        wet = std::max (wet, std::abs (expected[n] - input[n]));
    }
    EXPECT_GT (wet, 0.01f); // the reference did add a reverb

    // "fxOn" off: the signal passes untouched.
    h.set (param::fxOn, 0.0f);
    std::vector<std::vector<float>> dry{ input };
    h.processInBlocks (dry, block);
    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_EQ (dry[0][n], input[n]) << n;
}

// An export as a host runs it: whatever the instance played before, a host that readies it for the
// export (prepares it again, stops and restarts processing, or switches to offline processing, as
// Ardour 7 does in the export's first block) gets the same audio from the same input, bit for bit:
// every module starts over, the spring's modulation and both convolvers included. Without any of
// them the second export differs, which shows that the modules carry state from one to the next.
TEST (ChainReset, TwoExportsOfOneInputAreEqualWhenTheHostResetsBeforeEach)
{
    using Processor = TubenwerkSarvaneAudioProcessor;
    struct Case
    {
        const char* what;
        std::function<void (Processor&)> beforeExport, afterExport;
        bool equal;
    };
    const Case cases[] = {
        { "prepared again", [] (Processor& p)
          { p.releaseResources(); p.prepareToPlay (48000.0, 512); },
          [] (Processor&) {}, true },
        { "processing stopped and started (reset)", [] (Processor& p)
          { p.reset(); },
          [] (Processor&) {}, true },
        { "switched to offline processing", [] (Processor& p)
          { p.setNonRealtime (true); },
          [] (Processor& p)
          { p.setNonRealtime (false); },
          true },
        { "nothing", [] (Processor&) {}, [] (Processor&) {}, false },
    };

    const TempFile stereoIR (wavBytes (WavHeader().channels (2).rate (48000), pcm16 ({ 30000, 20000, -4000, 8000, 1000, -500, 300, -200 })));
    const auto riff = pluck (48000, 48000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness h (1, 2);
        h.processor->programs().setCurrentIrPath (stereoIR.path());
        h.set (param::fxReverb, 0.8f);
        h.set (param::fxDepth, 0.6f);
        h.set (param::gateOn, 1.0f);
        h.set (param::gateThr, 0.1f);
        h.set (param::ampChannel, 1.0f);
        h.set (param::hiq, 1.0f);
        h.set (param::limiterOn, 1.0f);
        h.prepare (48000.0, 512);
        ASSERT_EQ (h.processor->userImpulseResponseStatus(), UserImpulseResponse::Status::loaded);

        const auto exportOnce = [&] (int idleSamples)
        {
            // The host plays on between exports: other input than the export's.
            std::vector<std::vector<float>> idle{ noise (idleSamples, 0.3f, static_cast<std::uint32_t> (idleSamples)) };
            idle.emplace_back (static_cast<size_t> (idleSamples), 0.0f);
            h.processInBlocks (idle, 512);
            c.beforeExport (*h.processor);
            std::vector<std::vector<float>> audio{ riff, std::vector<float> (riff.size(), 0.0f) };
            h.processInBlocks (audio, 512);
            c.afterExport (*h.processor);
            return audio;
        };
        const auto first = exportOnce (3000);
        const auto second = exportOnce (17011);
        EXPECT_EQ (first == second, c.equal);
    }
}
