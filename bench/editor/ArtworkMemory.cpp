// Resident memory of plug-in instances as a host holds them: prepared processors made through
// the plug-in formats' factory, their windows closed and open. An open window holds what the
// finished window draws: every image of the window and its dialogs at scale 1 and the two
// microphone strips its controls show. Prints one line per step (Linux: /proc/self/statm).
#include <editor/ArtworkImage.h>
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

struct Window
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::vector<sarvane::ArtworkImage> images;
};

Window openWindow (TubenwerkSarvaneAudioProcessor& processor, int side)
{
    Window w;
    w.editor.reset (processor.createEditor());
    const auto cache = sarvane::ArtworkCache::acquire();
    using sarvane::artwork::Id;
    for (int i = 0; i < static_cast<int> (Id::firstMicrophoneStrip); ++i)
        w.images.emplace_back (cache, static_cast<Id> (i));
    w.images.emplace_back (cache, sarvane::artwork::microphoneStrip (sarvane::artwork::Side::left, 1 + side % 4, false));
    w.images.emplace_back (cache, sarvane::artwork::microphoneStrip (sarvane::artwork::Side::right, 1 + (side + 1) % 4, false));
    return w;
}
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

    const double decodeStart = juce::Time::getMillisecondCounterHiRes();
    addInstance();
    sarvane::ArtworkCache::acquire()->waitForBackgroundDecoding();
    const double decodeMs = juce::Time::getMillisecondCounterHiRes() - decodeStart;
    const double one = residentMegabytes();
    std::printf ("%-44s %8.1f MB  (microphone strips ready %.0f ms after construction)\n", "1 instance, window closed", one, decodeMs);

    std::vector<Window> windows;
    windows.push_back (openWindow (*instances[0], 0));
    const double oneOpen = residentMegabytes();
    std::printf ("%-44s %8.1f MB\n", "1 instance, window open", oneOpen);
    windows.clear();

    for (int i = 1; i < 8; ++i)
        addInstance();
    const double eight = residentMegabytes();
    std::printf ("%-44s %8.1f MB\n", "8 instances, windows closed", eight);

    for (int i = 0; i < 8; ++i)
        windows.push_back (openWindow (*instances[static_cast<std::size_t> (i)], i));
    const double eightOpen = residentMegabytes();
    std::printf ("%-44s %8.1f MB\n", "8 instances, windows open", eightOpen);

    std::printf ("eight closed cost %.1f MB over one closed (budget 80 MB); eight open cost %.1f MB over one open\n", eight - one, eightOpen - oneOpen);

    windows.clear();
    instances.clear();
    // A host's scan makes an instance, asks it a few things and destroys it: the time with the
    // artwork share (its background decoding started and stopped) and without.
    for (const bool withWindow : { false, true })
    {
        const double scanStart = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < 10; ++i)
            TubenwerkSarvaneAudioProcessor scanned (withWindow ? TubenwerkSarvaneAudioProcessorEditor::factory() : TubenwerkSarvaneAudioProcessor::EditorFactory());
        std::printf ("a scan, made and destroyed alone, %s: %.1f ms\n", withWindow ? "with the artwork share" : "without a window", (juce::Time::getMillisecondCounterHiRes() - scanStart) / 10.0);
    }
    return 0;
}
