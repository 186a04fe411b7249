// The user impulse response as the processor drives it: the timer loads a new path, a path or
// file that cannot be used keeps the loader out of the chain (the signal passes) and is refused
// once, a stereo response widens a mono chain, and a loader coming back into the chain does not
// ring with what it heard before.
#include <ProcessorHarness.h>
#include <TestSignals.h>
#include <WavBytes.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvane;
using namespace sarvane::testing;
using Status = UserImpulseResponse::Status;

namespace
{
/** A 16-bit file holding one value per channel at tap 0 (full scale = 32767), then silence. */
std::string impulseFile (std::vector<int> firstFrame, int frames = 64)
{
    std::vector<int> values (static_cast<size_t> (frames) * firstFrame.size(), 0);
    std::copy (firstFrame.begin(), firstFrame.end(), values.begin());
    return wavBytes (WavHeader().channels (static_cast<std::uint16_t> (firstFrame.size())), pcm16 (values));
}

/** The processor with only the spine's gains (unity overall) and the limiter off. */
ProcessorHarness neutral (int inputs, int outputs)
{
    ProcessorHarness h (inputs, outputs);
    h.neutralChain();
    h.set (param::gateOn, 0.0f);
    h.set (param::limiterOn, 0.0f);
    return h;
}

void expectScaled (const std::vector<float>& out, const std::vector<float>& in, float gain)
{
    for (size_t n = 0; n < in.size(); ++n)
        ASSERT_NEAR (out[n], gain * in[n], 1e-6f) << n;
}
} // namespace

TEST (UserImpulseResponseInChain, TheTimerLoadsANewPathAndAnEmptyOneTakesItOut)
{
    const TempFile unit (impulseFile ({ 32767 }));
    auto h = neutral (1, 1);
    h.prepare (48000.0, 256);
    EXPECT_EQ (h.processor->userImpulseResponseStatus(), Status::none);

    const auto input = sine (1024, 440.0, 48000.0, 0.5);
    std::vector<std::vector<float>> signal{ input };
    h.processInBlocks (signal, 256);
    expectScaled (signal[0], input, 1.0f);

    h.processor->programs().setCurrentIrPath (unit.path());
    h.processor->timerCallback();
    EXPECT_EQ (h.processor->userImpulseResponseStatus(), Status::loaded);
    signal = { input };
    h.processInBlocks (signal, 256);
    expectScaled (signal[0], input, 0.2f);

    h.processor->programs().setCurrentIrPath ({});
    h.processor->timerCallback();
    EXPECT_EQ (h.processor->userImpulseResponseStatus(), Status::none);
    signal = { input };
    h.processInBlocks (signal, 256);
    expectScaled (signal[0], input, 1.0f);
}

TEST (UserImpulseResponseInChain, AResponseThatCannotBeUsedLetsTheSignalPass)
{
    // A preset whose response has moved must not silence the plug-in.
    const TempFile eightBit (wavBytes (WavHeader().bits (8), std::string (64, '\x7f')));
    const TempFile unit (impulseFile ({ 32767 }));
    struct Case
    {
        std::string path;
        Status expected;
    };
    const Case cases[] = {
        { "/nonexistent/moved.wav", Status::unreadable },
        { eightBit.path(), Status::unreadable },
        { "/tmp/" + std::string (300, 'x') + ".wav", Status::pathTooLong },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        auto h = neutral (1, 1);
        // A good response in the chain first, then the path that cannot be used.
        h.processor->programs().setCurrentIrPath (unit.path());
        h.prepare (44100.0, 128);
        h.processor->programs().setCurrentIrPath (c.path);
        h.processor->timerCallback();
        EXPECT_EQ (h.processor->userImpulseResponseStatus(), c.expected);

        const auto input = sine (512, 1000.0, 44100.0, 0.5);
        std::vector<std::vector<float>> signal{ input };
        h.processInBlocks (signal, 128);
        expectScaled (signal[0], input, 1.0f);
    }
}

TEST (UserImpulseResponseInChain, ARefusedPathIsRefusedOnce)
{
    UserImpulseResponse ir;
    ir.prepare (48000.0f, {}, 0.0f);
    const juce::String tooLong = "/tmp/" + juce::String::repeatedString ("y", 260) + ".wav";
    EXPECT_TRUE (ir.refresh (tooLong, 0.0f));
    EXPECT_EQ (ir.status(), Status::pathTooLong);
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_FALSE (ir.refresh (tooLong, 0.0f)) << tick;

    // The same holds for a missing file; a change of "autoResample" is a new request.
    EXPECT_TRUE (ir.refresh ("/nonexistent/ir.wav", 0.0f));
    EXPECT_FALSE (ir.refresh ("/nonexistent/ir.wav", 0.0f));
    EXPECT_TRUE (ir.refresh ("/nonexistent/ir.wav", 1.0f));
    EXPECT_EQ (ir.status(), Status::unreadable);
}

TEST (UserImpulseResponseInChain, AStereoResponseWidensAMonoChain)
{
    const TempFile stereo (impulseFile ({ 32767, 16384 }));
    auto h = neutral (1, 2);
    h.processor->programs().setCurrentIrPath (stereo.path());
    h.prepare (48000.0, 256);
    ASSERT_EQ (h.processor->userImpulseResponseStatus(), Status::loaded);

    const auto input = sine (1024, 440.0, 48000.0, 0.5);
    std::vector<std::vector<float>> signal{ input, std::vector<float> (input.size(), 0.0f) };
    h.processInBlocks (signal, 256);
    expectScaled (signal[0], input, 0.2f);
    expectScaled (signal[1], input, 0.2f * 16384.0f / 32767.0f);
}

TEST (UserImpulseResponseInChain, ComingBackIntoTheChainItDoesNotRingWithWhatItHeardBefore)
{
    // A long response: the noise heard before it left the chain would ring for 4000 samples.
    std::vector<int> values (4000);
    for (size_t j = 0; j < values.size(); ++j)
        values[j] = static_cast<int> (32767.0 * std::exp (-0.0005 * static_cast<double> (j)));
    const TempFile longTail (wavBytes (WavHeader(), pcm16 (values)));
    auto h = neutral (1, 1);
    h.processor->programs().setCurrentIrPath (longTail.path());
    h.prepare (44100.0, 256);

    std::vector<std::vector<float>> noisy{ noise (2048, 0.5f) };
    h.processInBlocks (noisy, 256);
    h.processor->programs().setCurrentIrPath ({});
    h.processor->timerCallback();
    std::vector<std::vector<float>> passing{ noise (1024, 0.5f, 4) };
    h.processInBlocks (passing, 256);

    h.processor->programs().setCurrentIrPath (longTail.path());
    h.processor->timerCallback();
    std::vector<std::vector<float>> silence{ std::vector<float> (2048, 0.0f) };
    h.processInBlocks (silence, 256);
    for (size_t n = 0; n < silence[0].size(); ++n)
        ASSERT_EQ (silence[0][n], 0.0f) << n;
}
