#include "HostParameter.h"

#include "PluginProcessor.h"

namespace sarvane
{

HostParameter::HostParameter (TubenwerkSarvaneAudioProcessor& owner, int index)
    : processor (owner)
    , parameterIndex (index)
{
}

float HostParameter::getValue() const { return processor.getParameter (parameterIndex); }

void HostParameter::setValue (float newValue) { processor.setParameter (parameterIndex, newValue); }

float HostParameter::getDefaultValue() const { return processor.getParameterDefaultValue (parameterIndex); }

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
    // Hosts that let the user type a value: accept any text this parameter can show, else a number
    // in the parameter's own display scale where it has one.
    const auto& info = param::table[static_cast<size_t> (parameterIndex)];
    if (info.kind == param::Kind::choice)
        for (int i = 0; i <= info.scale; ++i)
        {
            const float v = static_cast<float> (i) / static_cast<float> (info.scale);
            if (processor.parameterTextForValue (parameterIndex, v).equalsIgnoreCase (text.trim()))
                return v;
        }

    if (info.kind != param::Kind::choice && info.kind != param::Kind::continuous)
    {
        const auto on = processor.parameterTextForValue (parameterIndex, 1.0f);
        return text.trim().equalsIgnoreCase (on) ? 1.0f : 0.0f;
    }

    const float number = text.getFloatValue();
    switch (parameterIndex)
    {
        case param::gateAtt:
            return juce::jlimit (0.0f, 1.0f, (number - 1.0f) / 99.0f);
        case param::gateDec:
            return juce::jlimit (0.0f, 1.0f, (number - 1.0f) / 999.0f);
        case param::gateThr:
            return text.trim().equalsIgnoreCase ("inf") ? 0.0f : juce::jlimit (0.0f, 1.0f, std::cbrt (std::pow (10.0f, number / 20.0f)));
        default:
            break;
    }
    if (processor.parameterTextForValue (parameterIndex, 0.5f) == "5.00")
        return juce::jlimit (0.0f, 1.0f, number / 10.0f);
    return getValue();
}

} // namespace sarvane
