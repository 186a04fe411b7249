// Host state blobs come from project files that anyone can edit: whatever the bytes, restoring them
// must neither crash nor leave a value outside what a parameter can hold.
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>
#include <presets/SafeXml.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Created once and never destroyed: the framework's own shutdown would otherwise race the
    // static destructors at exit.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* processorInstance = new TubenwerkSarvaneAudioProcessor();
    (void)framework;
    auto& processor = *processorInstance;

    if (size > (1u << 20))
        return 0;

    processor.setStateInformation (data, static_cast<int> (size));
    for (int i = 0; i < sarvane::param::count; ++i)
        (void)processor.getParameterText (i);

    // The same bytes as a bare document, as a preset file would bring them.
    (void)sarvane::parseUntrustedXml (data, size);
    return 0;
}
