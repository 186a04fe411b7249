/*
 * Links each host-facing parameter to the processor. Every query and every host write is forwarded
 * by index to the processor or to the param table, so the object keeps only its index and a
 * reference to its owner. The table's identifier serves as both the parameter ID and the base
 * name, and the table's unit becomes the label.
 */
#include "HostParameter.h"

#include "ParameterText.h"
#include "PluginProcessor.h"

namespace sarvane
{

namespace
{
juce::String identifierOf (int index)
{
    // The identifier is a string_view, so it is copied into a juce::String by pointer and length
    // rather than relying on a terminating null.
    const auto identifier = param::table[static_cast<size_t> (index)].identifier;
    return { identifier.data(), identifier.size() };
}

juce::AudioProcessorParameterWithIDAttributes attributesOf (int index)
{
    const auto unit = param::unitLabel (index);
    return juce::AudioProcessorParameterWithIDAttributes().withLabel (juce::String (unit.data(), unit.size()));
}
} // namespace

HostParameter::HostParameter (TubenwerkSarvaneAudioProcessor& owner, int index)
    : juce::AudioProcessorParameterWithID (juce::ParameterID{ identifierOf (index) }, identifierOf (index), attributesOf (index))
    , processor (owner)
    , parameterIndex (index)
{
}

float HostParameter::getValue() const { return processor.getParameter (parameterIndex); }

void HostParameter::setValue (float newValue) { processor.setParameterFromHost (parameterIndex, newValue); }

float HostParameter::getDefaultValue() const { return processor.getParameterDefaultValue (parameterIndex); }

int HostParameter::getNumSteps() const
{
    const int steps = param::stepCount (parameterIndex);
    // Continuous parameters, with a step count of 0, report JUCE's default step count instead of
    // 0. Switches report 2, and a choice reports its largest position plus one.
    return steps > 0 ? steps : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool HostParameter::isDiscrete() const { return param::stepCount (parameterIndex) > 0; }

bool HostParameter::isBoolean() const { return param::isSwitch (param::table[static_cast<size_t> (parameterIndex)].kind); }

juce::String HostParameter::getName (int maximumStringLength) const
{
    return processor.getParameterName (parameterIndex).substring (0, maximumStringLength);
}

juce::String HostParameter::getText (float value, int maximumStringLength) const
{
    return processor.parameterTextForValue (parameterIndex, value).substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    // Text the parameter cannot read leaves the value where it is.
    const auto value = param::valueFromText (parameterIndex, text.toStdString(), processor.liveValue (param::fxSync));
    return value.value_or (getValue());
}

} // namespace sarvane
