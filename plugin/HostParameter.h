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
    ids that saved projects and automation refer to.

    Switches and choices are discrete, with their positions as steps (a switch is boolean), so that
    hosts draw them as buttons and menus and offer values that decode to each position; the LV2
    description lists those positions with their texts. The numbers of the gate's threshold, attack
    and decay carry their unit as label. */
class HostParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (TubenwerkSarvaneAudioProcessor& owner, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    TubenwerkSarvaneAudioProcessor& processor;
    int parameterIndex;
};

} // namespace sarvane
