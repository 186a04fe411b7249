#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TubenwerkSarvaneAudioProcessor;

namespace sarvane
{

/** The host's view of one of the 45 parameters: value, default, name and text are read from the
    processor's program slots, and a value set by the host goes through the processor's
    setParameter. Holds no value of its own.

    Its parameter ID is the identifier ("ampGain"): the LV2 plug-in publishes each parameter under
    it. The VST3 plug-in keeps publishing the indices 0 … 44 (JUCE_FORCE_USE_LEGACY_PARAM_IDS), the
    ids that saved projects and automation refer to. */
class HostParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (TubenwerkSarvaneAudioProcessor& owner, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    TubenwerkSarvaneAudioProcessor& processor;
    int parameterIndex;
};

} // namespace sarvane
