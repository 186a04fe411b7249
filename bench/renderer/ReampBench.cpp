// The renderer's oversampled amplifier stage: how much aliasing each factor leaves and what it
// costs. reampAliasing: model (0 A, 1 B, 2 C), note (Hz), oversampling factor, "hiq". A 0.3 sine
// through the model's drive channel at gain 0.9, 48 kHz, the effects off (the spring's modulation
// is no harmonic of the note), every other setting at its default (both cabinets on), rendered as
// the renderer does. Counters: "alias_dB", the energy between 20 Hz and 5 kHz away from the note's
// harmonics relative to the whole output's; "rtf", CPU seconds per second of audio (factor 1
// without "hiq" is the plug-in's own chain).
#include <Renderer.h>
#include <SignalReport.h>
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
/** Ten seconds, so that preparing the processor (the cabinets' responses) weighs little. */
constexpr int length = 10 * 48000;
constexpr int analysed = 65536;

using Settings = std::vector<std::pair<int, float>>;

/** Renders a sine through fresh processors with `settings`, once per iteration, and reports the
    real-time factor and the stray energy of the last render between 20 Hz and `highest` Hz. */
void measureSine (benchmark::State& state, double note, float amplitude, int factor, const Settings& settings, double highest)
{
    juce::AudioBuffer<float> sine (1, length);
    for (int i = 0; i < length; ++i)
        sine.setSample (0, i, amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * note * i / rate)));

    double aliasDb = 0.0;
    juce::AudioBuffer<float> output;
    for ([[maybe_unused]] auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<TubenwerkSarvaneAudioProcessor>();
        for (const auto& [index, value] : settings)
            processor->setParameterNotifyingHost (index, value);
        state.ResumeTiming();
        const auto problem = sarvane::renderAudio (*processor, sine, rate, 512, factor, output);
        state.PauseTiming();
        if (problem.isNotEmpty())
            state.SkipWithError (problem.toRawUTF8());
        // The last 1.37 s: the amplifier and the cabinets have long settled.
        aliasDb = sarvane::nonHarmonicEnergyDb (output.getReadPointer (0) + (length - analysed), analysed, rate, note, 20.0, highest);
        processor.reset();
        state.ResumeTiming();
    }
    const double audioSeconds = static_cast<double> (state.iterations()) * length / rate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["alias_dB"] = aliasDb;
}

void reampAliasing (benchmark::State& state)
{
    namespace param = sarvane::param;
    const Settings settings{ { param::ampType, static_cast<float> (state.range (0)) / 2.0f }, { param::ampChannel, 1.0f }, { param::ampGain, 0.9f }, { param::fxOn, 0.0f }, { param::hiq, static_cast<float> (state.range (3)) } };
    measureSine (state, static_cast<double> (state.range (1)), 0.3f, static_cast<int> (state.range (2)), settings, 5000.0);
}

/** Besides the amplifier, only gain stages act on the waveform (gate, tremolo, limiter), each
    multiplying it by a smooth gain; the limiter's follows the peaks fastest (a 0.5 ms window). A
    0.9 sine, doubled before the amplifier (off here, as are the cabinets and effects), reaches it
    5 dB over full scale. Argument: limiter off or on; stray energy up to 20 kHz. */
void limiterAliasing (benchmark::State& state)
{
    namespace param = sarvane::param;
    const Settings settings{ { param::ampOn, 0.0f }, { param::fxOn, 0.0f }, { param::cabOn1, 0.0f }, { param::cabOn2, 0.0f }, { param::limiterOn, static_cast<float> (state.range (1)) } };
    measureSine (state, static_cast<double> (state.range (0)), 0.9f, 1, settings, 20000.0);
}
} // namespace

BENCHMARK (reampAliasing)
    ->ArgNames ({ "model", "note", "factor", "hiq" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 659, 1230 }, { 1, 2, 4, 8, 16 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

BENCHMARK (limiterAliasing)
    ->ArgNames ({ "note", "limiter" })
    ->ArgsProduct ({ { 659, 1230 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
