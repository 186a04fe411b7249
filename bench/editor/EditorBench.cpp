// The plug-in window on the message thread: opening it, from the factory's call to the first frame
// painted, as the first window (it decodes the artwork it draws) and beside an open window (the
// artwork is decoded), at 100 % and at 150 % (the first window at 150 % also resamples what it
// draws; beside an open window at 150 % the cache holds it); and one tick of its refresh timer
// when nothing was changed (it reads the two meters and nothing else).
#include <editor/PluginEditor.h>
#include <plugin/PluginProcessor.h>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
/** The editor as a host gets it from the processor at the window scale `scale`, painted into an
    image of the window's size as its first frame; closing it is outside the measurement. The other
    window, when there is one, is open at the same scale and has drawn its first frame. */
void openWindowToFirstFrame (benchmark::State& state, bool anotherWindowOpen, float scale)
{
    TubenwerkSarvaneAudioProcessor processor (TubenwerkSarvaneAudioProcessorEditor::factory());
    processor.windowScale = scale;
    std::unique_ptr<juce::AudioProcessorEditor> other (anotherWindowOpen ? processor.createEditor() : nullptr);
    juce::Image frame (juce::Image::ARGB, sarvane::window::scaling::widthAt (scale), sarvane::window::scaling::heightAt (scale), true);
    if (other != nullptr)
    {
        juce::Graphics g (frame);
        other->paintEntireComponent (g, true);
    }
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

void BM_OpenFirstWindowToFirstFrame (benchmark::State& state) { openWindowToFirstFrame (state, false, 1.0f); }
void BM_OpenWindowBesideAnotherToFirstFrame (benchmark::State& state) { openWindowToFirstFrame (state, true, 1.0f); }
void BM_OpenFirstWindowAt150ToFirstFrame (benchmark::State& state) { openWindowToFirstFrame (state, false, 1.5f); }
void BM_OpenWindowAt150BesideAnotherToFirstFrame (benchmark::State& state) { openWindowToFirstFrame (state, true, 1.5f); }

/** A tick once the opening refreshes are over: no refresh flag is raised. */
void BM_IdleTimerTick (benchmark::State& state)
{
    TubenwerkSarvaneAudioProcessor processor;
    processor.windowScale = 1.0f;
    TubenwerkSarvaneAudioProcessorEditor editor (processor);
    for (int i = 0; i < 8; ++i)
        editor.timerCallback();
    for ([[maybe_unused]] auto _ : state)
        editor.timerCallback();
}

BENCHMARK (BM_OpenFirstWindowToFirstFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenWindowBesideAnotherToFirstFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenFirstWindowAt150ToFirstFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenWindowAt150BesideAnotherToFirstFrame)->Unit (benchmark::kMillisecond);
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
