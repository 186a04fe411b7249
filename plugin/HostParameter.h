#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TubenwerkSarvaneAudioProcessor;

namespace sarvane
{

/** The host's view of one of the 45 parameters: value, default, name and text are read from the
    processor's program slots, and a value set by the host goes through the processor's
    setParameter. Holds no value of its own. */
class HostParameter final : public juce::AudioProcessorParameter
{
public:
    HostParameter (TubenwerkSarvaneAudioProcessor& owner, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    TubenwerkSarvaneAudioProcessor& processor;
    int parameterIndex;
};

} // namespace sarvane
