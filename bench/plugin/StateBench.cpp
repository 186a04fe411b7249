// The host's full state (24 programs, two channels each, names and impulse-response paths): how
// long writing it (getStateInformation) and restoring it into another instance take.
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

namespace
{
/** Every program and channel holds settings, a name and a path of its own. */
void fillAllPrograms (TubenwerkSarvaneAudioProcessor& processor)
{
    for (int program = 0; program < 24; ++program)
    {
        processor.setCurrentProgram (program);
        for (int channel = 0; channel < 2; ++channel)
        {
            processor.setActiveChannel (channel);
            for (int i = 0; i < sarvane::param::count; ++i)
                processor.setParameter (i, static_cast<float> ((program * 131 + channel * 17 + i * 7) % 1000) / 999.0f);
            processor.programs().setCurrentPresetName ("Collection/Program " + juce::String (program) + ".osp");
            processor.programs().setCurrentIrPath ("/home/player/Impulse Responses/Cabinet " + juce::String (program) + " " + juce::String (channel) + ".wav");
        }
    }
    processor.setCurrentProgram (5);
}

void fullStateSave (benchmark::State& state)
{
    TubenwerkSarvaneAudioProcessor processor;
    fillAllPrograms (processor);
    juce::MemoryBlock blob;
    for ([[maybe_unused]] auto _ : state)
    {
        processor.getStateInformation (blob);
        benchmark::DoNotOptimize (blob.getData());
    }
    state.counters["bytes"] = static_cast<double> (blob.getSize());
}

void fullStateRestore (benchmark::State& state)
{
    TubenwerkSarvaneAudioProcessor source;
    fillAllPrograms (source);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    TubenwerkSarvaneAudioProcessor processor;
    for ([[maybe_unused]] auto _ : state)
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}
} // namespace

BENCHMARK (fullStateSave)->Unit (benchmark::kMillisecond);
BENCHMARK (fullStateRestore)->Unit (benchmark::kMillisecond);
