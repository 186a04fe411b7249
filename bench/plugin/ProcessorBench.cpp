// Whole-processor cost as a real-time factor: CPU seconds spent per second of audio processed.
// processorRealTimeFactor: sample rate, block size, stereo (0/1), oversampling "hiq" (0/1),
// amplifier on (0/1), with the drive channel; processorAtDefaults: sample rate, block size, stereo,
// every parameter at its default (amplifier, spring reverb, both cabinets).
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
/** Plays a decaying tone through a processor set up by `configure` and reports the real-time
    factor. */
template <typename Configure>
void measure (benchmark::State& state, Configure&& configure)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto block = static_cast<int> (state.range (1));
    const bool stereo = state.range (2) != 0;

    auto owner = std::make_unique<TubenwerkSarvaneAudioProcessor>();
    auto& processor = *owner;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
    layout.outputBuses.add (stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
    processor.setBusesLayout (layout);
    configure (processor);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    // One second of a decaying 110 Hz tone, played in a loop; copying a block in costs next to
    // nothing against the chain.
    const int sourceLength = static_cast<int> (rate) / block * block;
    std::vector<float> source (static_cast<size_t> (sourceLength));
    for (int i = 0; i < sourceLength; ++i)
        source[static_cast<size_t> (i)] = 0.4f * std::exp (-3.0f * static_cast<float> (i) / static_cast<float> (rate)) * std::sin (2.0f * juce::MathConstants<float>::pi * 110.0f * static_cast<float> (i) / static_cast<float> (rate));

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int position = 0;
    for ([[maybe_unused]] auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source.data() + position, block);
        position = (position + block) % sourceLength;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // CPU seconds per audio second = (CPU time per iteration) / (block / rate).
    const double audioSeconds = static_cast<double> (state.iterations()) * block / rate;
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void processorRealTimeFactor (benchmark::State& state)
{
    measure (state, [&state] (TubenwerkSarvaneAudioProcessor& processor)
             {
                 processor.setParameterNotifyingHost (sarvane::param::inChannel, state.range (2) != 0 ? 1.0f : 0.0f);
                 processor.setParameterNotifyingHost (sarvane::param::hiq, state.range (3) != 0 ? 1.0f : 0.0f);
                 processor.setParameterNotifyingHost (sarvane::param::ampOn, state.range (4) != 0 ? 1.0f : 0.0f);
                 processor.setParameterNotifyingHost (sarvane::param::ampChannel, 1.0f); });
}

void processorAtDefaults (benchmark::State& state)
{
    measure (state, [] (TubenwerkSarvaneAudioProcessor&) {});
}
} // namespace

BENCHMARK (processorAtDefaults)
    ->ArgNames ({ "rate", "block", "stereo" })
    ->Args ({ 48000, 128, 0 })
    ->Args ({ 44100, 128, 0 })
    ->Args ({ 96000, 128, 0 })
    ->Args ({ 48000, 128, 1 })
    ->MeasureProcessCPUTime();

BENCHMARK (processorRealTimeFactor)
    ->ArgNames ({ "rate", "block", "stereo", "hiq", "amp" })
    ->Args ({ 48000, 128, 1, 0, 0 })
    ->Args ({ 48000, 128, 1, 0, 1 })
    ->Args ({ 48000, 128, 1, 1, 1 })
    ->Args ({ 48000, 128, 0, 0, 1 })
    ->Args ({ 48000, 128, 0, 1, 1 })
    ->Args ({ 44100, 128, 1, 0, 1 })
    ->Args ({ 96000, 128, 1, 0, 1 })
    ->Args ({ 96000, 128, 1, 1, 1 })
    ->MeasureProcessCPUTime();
