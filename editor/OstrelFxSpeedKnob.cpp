#include "OstrelFxSpeedKnob.h"

#include "FrameMath.h"

#include <plugin/ParameterTable.h>

juce::String OstrelFxSpeedKnob::getTextFromValue (double value)
{
    const auto name = sarvane::param::syncedNoteName (sarvane::frames::syncedSpeedRow (value));
    return juce::String (name.data(), name.size());
}
