#include "PluginProcessor.h"

#include <editor/PluginEditor.h>

// The factory entry that every plug-in format wrapper calls: the processor with its window.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TubenwerkSarvaneAudioProcessor (TubenwerkSarvaneAudioProcessorEditor::factory());
}
