#include "PluginEditor.h"

#include <plugin/PluginProcessor.h>

TubenwerkSarvaneAudioProcessorEditor::TubenwerkSarvaneAudioProcessorEditor (TubenwerkSarvaneAudioProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
    setResizable (false, false);
    setSize (width, height);
}
