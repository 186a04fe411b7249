// The plug-in window on the message thread: opening it, from the factory's call to the first frame
// painted, as the first window (it decodes the artwork it draws) and beside an open window (the
// artwork is decoded); and one tick of its refresh timer when nothing was changed (it reads the two
// meters and nothing else).
#include <editor/PluginEditor.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
/** The editor as a host gets it from the processor, painted into a 650 × 500 image as the window's
    first frame; closing it is outside the measurement. */
void openWindowToFirstFrame (benchmark::State& state, bool anotherWindowOpen)
{
    TubenwerkSarvaneAudioProcessor processor (TubenwerkSarvaneAudioProcessorEditor::factory());
    std::unique_ptr<juce::AudioProcessorEditor> other (anotherWindowOpen ? processor.createEditor() : nullptr);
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

void BM_OpenFirstWindowToFirstFrame (benchmark::State& state) { openWindowToFirstFrame (state, false); }
void BM_OpenWindowBesideAnotherToFirstFrame (benchmark::State& state) { openWindowToFirstFrame (state, true); }

/** A tick once the opening refreshes are over: no refresh flag is raised. */
void BM_IdleTimerTick (benchmark::State& state)
{
    TubenwerkSarvaneAudioProcessor processor;
    TubenwerkSarvaneAudioProcessorEditor editor (processor);
    for (int i = 0; i < 8; ++i)
        editor.timerCallback();
    for ([[maybe_unused]] auto _ : state)
        editor.timerCallback();
}

BENCHMARK (BM_OpenFirstWindowToFirstFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenWindowBesideAnotherToFirstFrame)->Unit (benchmark::kMillisecond);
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
