#include "PluginEditor.h"

#include "ArtworkCache.h"

TubenwerkSarvaneAudioProcessorEditor::TubenwerkSarvaneAudioProcessorEditor (TubenwerkSarvaneAudioProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
    setResizable (false, false);
    setSize (width, height);
}

TubenwerkSarvaneAudioProcessor::EditorFactory TubenwerkSarvaneAudioProcessorEditor::factory()
{
    return [artwork = sarvane::ArtworkCache::acquire()] (TubenwerkSarvaneAudioProcessor& p)
    { return new TubenwerkSarvaneAudioProcessorEditor (p); };
}
