// The plug-in window on the message thread: opening it, from the factory's call to the first frame
// painted, with the artwork already decoded by the background thread; and one tick of its refresh
// timer when nothing was changed (it reads the two meters and nothing else).
#include <editor/ArtworkCache.h>
#include <editor/PluginEditor.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
/** The editor as a host gets it from the processor, painted into a 650 × 500 image as the window's
    first frame; closing it is outside the measurement. */
void BM_OpenWindowToFirstFrame (benchmark::State& state)
{
    const auto cache = sarvane::ArtworkCache::acquire();
    cache->waitForBackgroundDecoding();
    TubenwerkSarvaneAudioProcessor processor (TubenwerkSarvaneAudioProcessorEditor::factory());
    juce::Image frame (juce::Image::ARGB, 650, 500, true);
    for ([[maybe_unused]] auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        {
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
        }
        benchmark::DoNotOptimize (frame.getPixelData());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

/** A tick once the opening refreshes are over: no refresh flag is raised. */
void BM_IdleTimerTick (benchmark::State& state)
{
    const auto cache = sarvane::ArtworkCache::acquire();
    cache->waitForBackgroundDecoding();
    TubenwerkSarvaneAudioProcessor processor;
    TubenwerkSarvaneAudioProcessorEditor editor (processor);
    for (int i = 0; i < 8; ++i)
        editor.timerCallback();
    for ([[maybe_unused]] auto _ : state)
        editor.timerCallback();
}

BENCHMARK (BM_OpenWindowToFirstFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleTimerTick)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
