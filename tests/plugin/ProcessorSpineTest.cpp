#include <ProcessorHarness.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace sarvane;
using namespace sarvane::testing;

TEST (ProcessorSpine, PowerOffPassesMonoToBothOutputsAndTheMeterHalvesEveryHalfSecond)
{
    ProcessorHarness h (1, 2);
    h.prepare (48000.0, 480);

    // Light the meter at full scale, then switch the power off.
    std::vector<std::vector<float>> loud{ constant (480, 1.0f), constant (480, 0.0f) };
    h.process (loud);
    EXPECT_NEAR (h.processor->getInputMeterLevel(), 1.0f, 1e-3f);

    h.set (param::bypass, 0.0f);
    std::vector<float> signal (480);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = std::sin (0.05f * static_cast<float> (i)) * 3.0f; // far above full scale: untouched
    std::vector<std::vector<float>> block{ signal, constant (480, 0.25f) };
    h.process (block);
    EXPECT_EQ (block[0], signal);
    EXPECT_EQ (block[1], signal);

    // 0.5 s = 24000 samples: 50 blocks of 480 in all (one already done above).
    for (int b = 1; b < 50; ++b)
    {
        std::vector<std::vector<float>> quiet{ constant (480, 0.0f), constant (480, 0.0f) };
        h.process (quiet);
    }
    EXPECT_NEAR (h.processor->getInputMeterLevel(), 0.5f, 1e-3f);
    for (int b = 0; b < 50; ++b)
    {
        std::vector<std::vector<float>> quiet{ constant (480, 0.0f), constant (480, 0.0f) };
        h.process (quiet);
    }
    EXPECT_NEAR (h.processor->getInputMeterLevel(), 0.25f, 1e-3f);
}

TEST (ProcessorSpine, NeutralChainIsUnityAtDefaultGains)
{
    ProcessorHarness h (1, 2);
    h.neutralChain();
    h.prepare (44100.0, 256);
    std::vector<std::vector<float>> block{ constant (256, 0.3f), constant (256, 0.0f) };
    h.process (block);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_FLOAT_EQ (block[0][static_cast<size_t> (i)], 0.3f) << i;
        ASSERT_FLOAT_EQ (block[1][static_cast<size_t> (i)], 0.3f) << i;
    }
}

TEST (ProcessorSpine, InputChannelModes)
{
    struct Case
    {
        float inChannel;
        int inputs;
        float left, right;
        float expectLeft, expectRight;
    };
    const Case cases[] = {
        { 0.0f, 2, 0.2f, 0.4f, 0.2f, 0.2f },         // "Input L": left on both outputs
        { 1.0f / 3.0f, 2, 0.2f, 0.4f, 0.4f, 0.4f },  // "Input R": right on both outputs
        { 1.0f / 3.0f, 1, 0.2f, 0.0f, 0.0f, 0.0f },  // "Input R" on a mono input: silence
        { 2.0f / 3.0f, 2, 1.0f, -1.0f, 0.0f, 0.0f }, // "Sum L + R" cancels
        { 2.0f / 3.0f, 2, 0.2f, 0.4f, 0.3f, 0.3f },
        { 2.0f / 3.0f, 1, 0.2f, 0.0f, 0.2f, 0.2f }, // a mono input has nothing to sum
        { 1.0f, 2, 0.2f, 0.4f, 0.2f, 0.4f },        // "Stereo"
        { 1.0f, 1, 0.2f, 0.0f, 0.2f, 0.2f },        // "Stereo" on a mono input stays mono
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h (c.inputs, 2);
        h.neutralChain();
        h.set (param::inChannel, c.inChannel);
        h.prepare (48000.0, 64);
        std::vector<std::vector<float>> block{ constant (64, c.left), constant (64, c.right) };
        h.process (block);
        EXPECT_FLOAT_EQ (block[0][63], c.expectLeft) << c.inChannel << " inputs " << c.inputs;
        EXPECT_FLOAT_EQ (block[1][63], c.expectRight) << c.inChannel << " inputs " << c.inputs;
    }
}

TEST (ProcessorSpine, SignalEnteringTheAmplifierIsTwiceTheInput)
{
    // With only the output at full gain (×1) the chain is 2·a from input gain 1 and the fixed ×2.
    ProcessorHarness h (1, 1);
    h.neutralChain();
    h.set (param::outputVol, 1.0f);
    h.prepare (44100.0, 32);
    std::vector<std::vector<float>> block{ constant (32, 0.125f) };
    h.process (block);
    EXPECT_FLOAT_EQ (block[0][31], 0.25f);
}

TEST (ProcessorSpine, InputGainGlidesOverTheRampLength)
{
    for (const auto& [rate, ramp] : { std::pair{ 48000.0, 2048 }, std::pair{ 96000.0, 4096 } })
    {
        ProcessorHarness h (1, 1);
        h.neutralChain();
        h.prepare (rate, 512);
        h.set (param::inputVol, 1.0f);

        std::vector<std::vector<float>> signal{ constant (ramp + 100, 0.25f) };
        h.processInBlocks (signal, 512);
        const auto& out = signal[0];
        // Gain 1 → 2 linearly: sample k carries 1 + (k + 1)/ramp.
        for (int k : { 0, ramp / 4, ramp / 2, ramp - 2 })
            EXPECT_NEAR (out[static_cast<size_t> (k)], 0.25f * (1.0f + static_cast<float> (k + 1) / static_cast<float> (ramp)), 2e-5f) << rate << " " << k;
        EXPECT_NEAR (out[static_cast<size_t> (ramp - 1)], 0.5f, 2e-5f);
        EXPECT_FLOAT_EQ (out[static_cast<size_t> (ramp + 50)], out[static_cast<size_t> (ramp + 99)]);
    }
}

TEST (ProcessorSpine, ClipIndicatorHoldsForAboutOneSecondAndStaysDarkWithTheLimiter)
{
    // 512 samples at 48 kHz: 1 s is 93.75 blocks, far from a rounding edge of the float sum.
    const double rate = 48000.0;
    const int block = 512;
    ProcessorHarness h (1, 1);
    h.neutralChain();
    h.set (param::outputVol, 1.0f);
    h.prepare (rate, block);

    std::vector<std::vector<float>> hot{ constant (block, 0.0f) };
    hot[0][100] = 0.75f; // ×2 → 1.5 at the output
    h.process (hot);
    EXPECT_EQ (h.processor->getOutputClipLevel(), 1.0f);

    int litBlocks = 1;
    for (int b = 0; b < 200; ++b)
    {
        std::vector<std::vector<float>> quiet{ constant (block, 0.0f) };
        h.process (quiet);
        if (h.processor->getOutputClipLevel() == 0.0f)
            break;
        ++litBlocks;
    }
    EXPECT_EQ (litBlocks, static_cast<int> (std::ceil (1.0 / (block / rate))));

    h.set (param::limiterOn, 1.0f);
    h.process (hot);
    EXPECT_EQ (h.processor->getOutputClipLevel(), 0.0f);
}

TEST (ProcessorSpine, LongBlocksAreProcessedInPiecesWithTheSameResult)
{
    // 40000 samples in one call (more than the 16384-sample scratch space) against host-sized
    // blocks: a gliding gain must come out identical.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> input (40000);
    for (auto& s : input)
        s = noise (random);

    std::vector<std::vector<float>> results;
    for (int block : { 40000, 512, 1 })
    {
        ProcessorHarness h (2, 2);
        h.neutralChain();
        h.set (param::inChannel, 1.0f);
        h.prepare (48000.0, std::min (block, 512));
        h.set (param::inputVol, 0.8f);
        h.set (param::outputVol, 0.3f);
        std::vector<std::vector<float>> channels{ input, input };
        h.processInBlocks (channels, block);
        EXPECT_EQ (channels[0], channels[1]);
        results.push_back (channels[0]);
    }
    EXPECT_EQ (results[0], results[1]);
    EXPECT_EQ (results[0], results[2]);
}

TEST (ProcessorSpine, UnpreparedProcessorLeavesAudioUntouched)
{
    TubenwerkSarvaneAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, 0.1f * static_cast<float> (i % 7));
    juce::AudioBuffer<float> copy (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (buffer.getSample (0, i), copy.getSample (0, i));
}
