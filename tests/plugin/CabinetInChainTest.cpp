// The built-in cabinet as the processor drives it: the chain's impulse response is the cabinet's
// own (the one SarvaneCabinet builds from the same controls), the timer rebuilds it after a
// control change, "cabIrType" runs a mono chain in stereo, and with both paths off it is out.
#include <ProcessorHarness.h>

#include <cabinet/SarvaneCabinet.h>

#include <gtest/gtest.h>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{
/** Only the spine's gains (unity) and the cabinet: amplifier, effects, gate and limiter off. */
ProcessorHarness cabinetOnly (int inputs, int outputs)
{
    ProcessorHarness h (inputs, outputs);
    h.set (param::ampOn, 0.0f);
    h.set (param::fxOn, 0.0f);
    h.set (param::gateOn, 0.0f);
    h.set (param::limiterOn, 0.0f);
    return h;
}

/** The left and right responses a stand-alone cabinet builds from the processor's live values. */
std::pair<std::vector<double>, std::vector<double>> expectedResponses (const TubenwerkSarvaneAudioProcessor& p, float rate)
{
    const std::pair<SarvaneCabinet::Control, int> controls[] = {
        { SarvaneCabinet::cabIrType, param::cabIrType },
        { SarvaneCabinet::cabOn1, param::cabOn1 },
        { SarvaneCabinet::cabType1, param::cabType1 },
        { SarvaneCabinet::micType1, param::micType1 },
        { SarvaneCabinet::micPhase1, param::micPhase1 },
        { SarvaneCabinet::micAngle1, param::micAngle1 },
        { SarvaneCabinet::mixAxis1, param::mixAxis1 },
        { SarvaneCabinet::micDistance1, param::micDistance1 },
        { SarvaneCabinet::micPan1, param::micPan1 },
        { SarvaneCabinet::micVol1, param::micVol1 },
        { SarvaneCabinet::cabOn2, param::cabOn2 },
        { SarvaneCabinet::cabType2, param::cabType2 },
        { SarvaneCabinet::micType2, param::micType2 },
        { SarvaneCabinet::micPhase2, param::micPhase2 },
        { SarvaneCabinet::micAngle2, param::micAngle2 },
        { SarvaneCabinet::mixAxis2, param::mixAxis2 },
        { SarvaneCabinet::micDistance2, param::micDistance2 },
        { SarvaneCabinet::micPan2, param::micPan2 },
        { SarvaneCabinet::micVol2, param::micVol2 },
        { SarvaneCabinet::micRatio, param::micRatio },
    };
    SarvaneCabinet cabinet;
    cabinet.setSampleRate (rate);
    cabinet.reset();
    for (const auto& [control, parameter] : controls)
        cabinet.setParameter (control, p.liveValue (parameter)); // the switches are 0 or 1 here, ceil(v) = v
    (void)cabinet.rebuild();
    return { { cabinet.leftResponse().begin(), cabinet.leftResponse().end() }, { cabinet.rightResponse().begin(), cabinet.rightResponse().end() } };
}

/** An impulse through the processor in blocks of 256; the output channels. */
std::vector<std::vector<float>> impulseThrough (ProcessorHarness& h, int channels, int length)
{
    std::vector<std::vector<float>> signal (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (length), 0.0f));
    signal[0][0] = 1.0f;
    h.processInBlocks (signal, 256);
    return signal;
}

void expectResponse (const std::vector<float>& out, const std::vector<double>& ir)
{
    const size_t n = std::min (out.size(), ir.size());
    for (size_t t = 0; t < n; ++t)
        ASSERT_NEAR (out[t], 0.2 * ir[t], 2e-6) << t;
}
} // namespace

TEST (CabinetInChain, TheChainsImpulseResponseIsTheCabinetsAndFollowsItsControls)
{
    auto h = cabinetOnly (1, 1);
    h.prepare (48000.0, 256);
    expectResponse (impulseThrough (h, 1, 4096)[0], expectedResponses (*h.processor, 48000.0f).first);

    // A different microphone and position, picked up by the timer.
    h.set (param::micType1, 1.0f);
    h.set (param::mixAxis1, 0.2f);
    h.processor->timerCallback();
    expectResponse (impulseThrough (h, 1, 4096)[0], expectedResponses (*h.processor, 48000.0f).first);
}

TEST (CabinetInChain, StereoModeRunsAMonoChainInStereo)
{
    auto h = cabinetOnly (1, 2);
    h.set (param::cabIrType, 1.0f);
    h.set (param::micPan1, 0.0f);
    h.set (param::micPan2, 1.0f);
    h.prepare (44100.0, 256);
    const auto out = impulseThrough (h, 2, 4096);
    const auto [left, right] = expectedResponses (*h.processor, 44100.0f);
    ASSERT_NE (left, right);
    expectResponse (out[0], left);
    expectResponse (out[1], right);
}

TEST (CabinetInChain, WithBothPathsOffTheSignalPasses)
{
    auto h = cabinetOnly (1, 1);
    h.prepare (48000.0, 256);
    h.set (param::cabOn1, 0.0f);
    h.set (param::cabOn2, 0.0f);
    h.processor->timerCallback();
    const auto out = impulseThrough (h, 1, 1024);
    EXPECT_FLOAT_EQ (out[0][0], 1.0f);
    for (size_t t = 1; t < out[0].size(); ++t)
        ASSERT_EQ (out[0][t], 0.0f) << t;
}
