// The audio path under the real-time rules: no allocation in processBlock, whatever changes, and a
// non-finite input sample does not poison the chain.
#include <AllocationCounter.h>
#include <ProcessorHarness.h>
#include <WavBytes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{
void fill (juce::AudioBuffer<float>& buffer, int start)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.4f * std::sin (0.013f * static_cast<float> (start + i) + static_cast<float> (ch)));
}
} // namespace

TEST (RealTimeSafety, ProcessBlockAllocatesNothingThroughSwitchesAndChanges)
{
    const TempFile stereoIR (wavBytes (WavHeader().channels (2).rate (44100), pcm16 ({ 30000, 20000, -4000, 8000, 1000, -500 })));
    ProcessorHarness h (2, 2);
    h.processor->programs().setCurrentIrPath (stereoIR.path());
    h.set (param::autoResample, 1.0f);
    h.set (param::inChannel, 1.0f);
    h.set (param::gateOn, 1.0f);
    h.set (param::gateThr, 0.2f);
    h.set (param::fxDepth, 0.7f);
    h.set (param::fxSpeed, 0.3f);
    h.set (param::limiterOn, 1.0f);
    h.prepare (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int b = 0; b < 20; ++b)
    {
        fill (buffer, b * 256);
        h.processor->processBlock (buffer, midi);
    }

    // Parameter changes as a host delivers them on the audio thread, one or two per block.
    const std::pair<int, float> changes[] = {
        { param::ampChannel, 1.0f },
        { param::ampType, 0.0f },
        { param::hiq, 1.0f },
        { param::ampGain, 0.9f },
        { param::ampType, 0.5f },
        { param::limiterOn, 0.0f },
        { param::gateOn, 0.0f },
        { param::fxSync, 1.0f },
        { param::fxSpeed, 0.8f },
        { param::hiq, 0.0f },
        { param::ampOn, 0.0f },
        { param::ampOn, 1.0f },
        { param::inputVol, 0.9f },
        { param::outputVol, 0.2f },
        { param::limiterOn, 1.0f },
        { param::inChannel, 0.5f },
        { param::cabIrType, 1.0f },
        { param::bypass, 0.0f },
        { param::bypass, 1.0f },
        { param::ampMaster, 0.1f },
        { param::fxReverb, 0.8f },
        { param::fxOn, 0.0f },
        { param::fxOn, 1.0f },
        { param::micType1, 0.9f },
        { param::cabOn1, 0.0f },
        { param::cabOn2, 0.0f },
        { param::cabOn1, 1.0f },
        { param::autoResample, 0.0f },
    };

    // Only the audio thread's calls are counted: the timer between blocks (the message thread's
    // job, here on the same thread) rebuilds the cabinet and reloads the impulse response, and the
    // next blocks take what it published.
    std::uint64_t audioAllocations = 0;
    int start = 20 * 256;
    for (const auto& [index, value] : changes)
    {
        h.processor->setParameter (index, value);
        for (int b = 0; b < 3; ++b, start += 256)
        {
            fill (buffer, start);
            const auto before = allocationsOnThisThread();
            h.processor->processBlock (buffer, midi);
            audioAllocations += allocationsOnThisThread() - before;
            h.processor->timerCallback();
        }
    }
    EXPECT_EQ (audioAllocations, 0u);
    EXPECT_EQ (h.processor->userImpulseResponseStatus(), UserImpulseResponse::Status::loaded);
}

// A host's reset, or its switch to offline processing, is carried out by the audio thread at the
// start of its next block: without allocating, whatever the chain was doing.
TEST (RealTimeSafety, AResetTakenByTheAudioThreadAllocatesNothing)
{
    const TempFile stereoIR (wavBytes (WavHeader().channels (2).rate (48000), pcm16 ({ 30000, 20000, -4000, 8000, 1000, -500 })));
    ProcessorHarness h (2, 2);
    h.processor->programs().setCurrentIrPath (stereoIR.path());
    h.set (param::gateOn, 1.0f);
    h.set (param::fxDepth, 0.7f);
    h.set (param::limiterOn, 1.0f);
    h.set (param::hiq, 1.0f);
    h.prepare (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    std::uint64_t audioAllocations = 0;
    for (int b = 0; b < 40; ++b)
    {
        if (b % 10 == 5)
            h.processor->reset();
        h.processor->setNonRealtime (b >= 20 && b < 30);
        fill (buffer, b * 256);
        const auto before = allocationsOnThisThread();
        h.processor->processBlock (buffer, midi);
        audioAllocations += allocationsOnThisThread() - before;
    }
    EXPECT_EQ (audioAllocations, 0u);
}

TEST (RealTimeSafety, NonFiniteOrHugeInputDoesNotPoisonTheChain)
{
    // A NaN, an infinity or a finite sample so large that the input gains carry it past the float
    // range would otherwise stay in every recursive filter for good. With the amplifier on and off,
    // at the largest input gain.
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf, std::numeric_limits<float>::max(), -9.0e37f, 1.0e30f })
        for (const float ampOn : { 1.0f, 0.0f })
        {
            ProcessorHarness h (1, 2);
            h.set (param::ampChannel, 1.0f);
            h.set (param::ampOn, ampOn);
            h.set (param::inputVol, 1.0f);
            h.set (param::limiterOn, 1.0f);
            h.set (param::gateOn, 1.0f);
            h.prepare (44100.0, 128);

            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            fill (buffer, 0);
            buffer.setSample (0, 17, bad);
            h.processor->processBlock (buffer, midi);

            bool finite = true;
            float energy = 0.0f;
            for (int b = 1; b < 100; ++b)
            {
                fill (buffer, b * 128);
                h.processor->processBlock (buffer, midi);
                for (int i = 0; i < 128; ++i)
                {
                    finite = finite && std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i));
                    energy += buffer.getSample (0, i) * buffer.getSample (0, i);
                }
            }
            EXPECT_TRUE (finite) << bad << " amp " << ampOn;
            EXPECT_GT (energy, 0.0f) << bad << " amp " << ampOn;
        }
}
