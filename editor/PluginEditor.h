#pragma once

#include <plugin/PluginProcessor.h>

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in window: the framework's generic list of the 45 parameters in the plug-in's fixed
    650 × 500 frame. */
class TubenwerkSarvaneAudioProcessorEditor final : public juce::GenericAudioProcessorEditor
{
public:
    static constexpr int width = 650;
    static constexpr int height = 500;

    explicit TubenwerkSarvaneAudioProcessorEditor (TubenwerkSarvaneAudioProcessor& processor);

    /** What the plug-in formats give the processor to make its windows. It holds a share of the
        process's artwork cache for as long as the processor lives: the first share starts decoding
        the microphone filmstrips in the background, so that a window finds them ready. */
    static TubenwerkSarvaneAudioProcessor::EditorFactory factory();
};
