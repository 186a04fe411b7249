// The renderer's oversampled amplifier stage: how much aliasing each factor leaves and what it
// costs. reampAliasing: model (0 A, 1 B, 2 C), note (Hz), oversampling factor. A 0.3 sine through
// the model's drive channel at gain 0.9, 48 kHz, every other setting at its default (both
// cabinets on), rendered as the renderer does; counters: "alias_dB", the energy between 20 Hz and
// 5 kHz away from the note's harmonics relative to the whole output's, and "rtf", CPU seconds per
// second of audio (factor 1 is the plug-in's own chain).
#include <Renderer.h>
#include <SignalReport.h>
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
/** Ten seconds, so that preparing the processor (the cabinets' responses) weighs little. */
constexpr int length = 10 * 48000;
constexpr int analysed = 65536;

void reampAliasing (benchmark::State& state)
{
    const auto model = static_cast<float> (state.range (0)) / 2.0f;
    const auto note = static_cast<double> (state.range (1));
    const auto factor = static_cast<int> (state.range (2));
    const auto hiq = static_cast<float> (state.range (3));

    juce::AudioBuffer<float> sine (1, length);
    for (int i = 0; i < length; ++i)
        sine.setSample (0, i, 0.3f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * note * i / rate)));

    double aliasDb = 0.0;
    juce::AudioBuffer<float> output;
    for ([[maybe_unused]] auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<TubenwerkSarvaneAudioProcessor>();
        processor->setParameterNotifyingHost (sarvane::param::ampType, model);
        processor->setParameterNotifyingHost (sarvane::param::ampChannel, 1.0f);
        processor->setParameterNotifyingHost (sarvane::param::ampGain, 0.9f);
        processor->setParameterNotifyingHost (sarvane::param::fxOn, 0.0f);
        processor->setParameterNotifyingHost (sarvane::param::hiq, hiq);
        state.ResumeTiming();
        const auto problem = sarvane::renderAudio (*processor, sine, rate, 512, factor, output);
        state.PauseTiming();
        if (problem.isNotEmpty())
            state.SkipWithError (problem.toRawUTF8());
        // The last 1.37 s: the amplifier and the cabinets have long settled.
        aliasDb = sarvane::nonHarmonicEnergyDb (output.getReadPointer (0) + (length - analysed), analysed, rate, note, 20.0, 5000.0);
        processor.reset();
        state.ResumeTiming();
    }
    const double audioSeconds = static_cast<double> (state.iterations()) * length / rate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["alias_dB"] = aliasDb;
}
} // namespace

BENCHMARK (reampAliasing)
    ->ArgNames ({ "model", "note", "factor", "hiq" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 659, 1230 }, { 1, 2, 4, 8, 16 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
