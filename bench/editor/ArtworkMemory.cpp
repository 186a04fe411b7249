// Resident memory of plug-in instances as a host holds them: prepared processors made through
// the plug-in formats' factory, their windows closed and open (each window painted once, so that
// it holds what it draws). Prints one line per step (Linux: /proc/self/statm) and whether each
// stays within its budget: the first instance 40 MB with its window closed and 100 MB with it
// open, each further instance 10 MB. The windows open at 100 %; one window at 200 % and then at
// 150 % (scale-2 artwork, then resampled artwork in its place) is measured on its own at the end.
#include <editor/PluginEditor.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double> (resident) * static_cast<double> (juce::SystemStats::getPageSize()) / (1024.0 * 1024.0);
}

std::unique_ptr<juce::AudioProcessorEditor> openWindow (TubenwerkSarvaneAudioProcessor& processor, float scale = 1.0f)
{
    processor.windowScale = scale;
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    juce::Image frame (juce::Image::ARGB, window->getWidth(), window->getHeight(), true);
    juce::Graphics g (frame);
    window->paintEntireComponent (g, true);
    return window;
}

const char* verdict (double megabytes, double budget) { return megabytes <= budget ? "within" : "OVER"; }
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const double base = residentMegabytes();
    std::printf ("%-44s %8.1f MB\n", "process before any instance", base);

    std::vector<std::unique_ptr<TubenwerkSarvaneAudioProcessor>> instances;
    auto addInstance = [&instances]
    {
        instances.push_back (std::make_unique<TubenwerkSarvaneAudioProcessor> (TubenwerkSarvaneAudioProcessorEditor::factory()));
        instances.back()->prepareToPlay (48000.0, 512);
    };

    addInstance();
    const double one = residentMegabytes();
    std::printf ("%-44s %8.1f MB  (%s the 40 MB budget)\n", "1 instance, window closed", one, verdict (one, 40.0));

    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> windows;
    windows.push_back (openWindow (*instances[0]));
    const double oneOpen = residentMegabytes();
    std::printf ("%-44s %8.1f MB  (%s the 100 MB budget)\n", "1 instance, window open", oneOpen, verdict (oneOpen, 100.0));
    windows.clear();
    const double oneClosedAgain = residentMegabytes();
    std::printf ("%-44s %8.1f MB\n", "1 instance, window closed again", oneClosedAgain);

    for (int i = 1; i < 8; ++i)
        addInstance();
    const double eight = residentMegabytes();
    std::printf ("%-44s %8.1f MB  (%.1f MB each further instance: %s the 10 MB budget)\n", "8 instances, windows closed", eight, (eight - oneClosedAgain) / 7.0,
                 verdict ((eight - oneClosedAgain) / 7.0, 10.0));

    for (int i = 0; i < 8; ++i)
        windows.push_back (openWindow (*instances[static_cast<std::size_t> (i)]));
    const double eightOpen = residentMegabytes();
    std::printf ("%-44s %8.1f MB  (%.1f MB each further open window)\n", "8 instances, windows open", eightOpen, (eightOpen - oneOpen) / 7.0);

    windows.clear();
    instances.clear();

    {
        // One window, scaled: the scale-2 artwork it draws at 200 %; then at 150 %, where the
        // cache lets the scale-2 pictures go for the resampled ones.
        TubenwerkSarvaneAudioProcessor processor (TubenwerkSarvaneAudioProcessorEditor::factory());
        processor.prepareToPlay (48000.0, 512);
        const double before = residentMegabytes();
        auto window = openWindow (processor, 2.0f);
        const double at200 = residentMegabytes();
        std::printf ("%-44s %8.1f MB  (%.1f MB for the window)\n", "1 instance, window open at 200 %", at200, at200 - before);
        auto* editor = dynamic_cast<TubenwerkSarvaneAudioProcessorEditor*> (window.get());
        // As a host state brings it (a choice of the user's would become the default of new windows).
        processor.windowScale = 1.5f;
        editor->timerCallback();
        juce::Image frame (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (frame);
        editor->paintEntireComponent (g, true);
        // The density stays: the window has the artwork made for it and draws it.
        for (int tick = 0; tick <= TubenwerkSarvaneAudioProcessorEditor::densityTicks; ++tick)
            editor->timerCallback();
        editor->paintEntireComponent (g, true);
        const double at150 = residentMegabytes();
        std::printf ("%-44s %8.1f MB  (%.1f MB for the window)\n", "the same window, changed to 150 %", at150, at150 - before);
    }

    // A host's scan makes an instance, asks it a few things and destroys it.
    const double scanStart = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < 10; ++i)
        TubenwerkSarvaneAudioProcessor scanned (TubenwerkSarvaneAudioProcessorEditor::factory());
    std::printf ("a scan, made and destroyed alone: %.1f ms\n", (juce::Time::getMillisecondCounterHiRes() - scanStart) / 10.0);
    return 0;
}
