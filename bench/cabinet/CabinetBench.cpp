// Cost of rebuilding the built-in cabinet's responses (SarvaneCabinet::update, message thread):
// both paths interpolated, combined, converted to the host rate and prepared for the stereo
// convolver, in milliseconds. `stereo` 1 builds separate left and right responses, 0 the mono mix.
// The block taking the build on the audio thread is measured by ConvolverBench's
// BlockWithBuildTaken.
#include "cabinet/SarvaneCabinet.h"

#include <benchmark/benchmark.h>

namespace
{
using sarvane::SarvaneCabinet;
using C = SarvaneCabinet::Control;

void Update (benchmark::State& state)
{
    SarvaneCabinet cabinet;
    cabinet.setSampleRate (static_cast<float> (state.range (0)));
    cabinet.reset();
    const std::pair<int, float> controls[] = { { C::cabIrType, static_cast<float> (state.range (1)) }, { C::cabOn1, 1 }, { C::cabOn2, 1 }, { C::cabType1, 0.25f }, { C::cabType2, 0.75f }, { C::micType1, 0.0f }, { C::micType2, 1.0f }, { C::mixAxis1, 0.3f }, { C::mixAxis2, 0.8f }, { C::micDistance1, 0.4f }, { C::micDistance2, 0.9f }, { C::micPan1, 0.2f }, { C::micPan2, 0.8f }, { C::micVol1, 1.0f }, { C::micVol2, 0.7f }, { C::micRatio, 0.5f } };
    for (const auto& [index, value] : controls)
        cabinet.setParameter (index, value);
    for ([[maybe_unused]] auto _ : state)
    {
        // Nothing takes the builds here, so every one is published (replacing the last).
        if (!cabinet.rebuild())
            state.SkipWithError ("hand-off refused with no audio thread running");
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (Update)->ArgsProduct ({ { 44100, 48000, 96000, 192000 }, { 1 } })->Args ({ 96000, 0 })->ArgNames ({ "rate", "stereo" })->Unit (benchmark::kMillisecond);
