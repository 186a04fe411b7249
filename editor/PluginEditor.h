#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TubenwerkSarvaneAudioProcessor;

/** The plug-in window: the framework's generic list of the 45 parameters in the plug-in's fixed
    650 × 500 frame. */
class TubenwerkSarvaneAudioProcessorEditor final : public juce::GenericAudioProcessorEditor
{
public:
    static constexpr int width = 650;
    static constexpr int height = 500;

    explicit TubenwerkSarvaneAudioProcessorEditor (TubenwerkSarvaneAudioProcessor& processor);
};
