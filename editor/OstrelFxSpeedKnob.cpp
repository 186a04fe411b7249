#include "OstrelFxSpeedKnob.h"

#include <plugin/ParameterTable.h>

OstrelFxSpeedKnob::OstrelFxSpeedKnob()
{
    // The step would round a host's value to five decimals, across a note's boundary; the mouse's
    // moves are rounded by snapValue instead.
    setRange (0.0, 1.0, 0.0);
}

juce::String OstrelFxSpeedKnob::getTextFromValue (double value)
{
    const auto name = sarvane::param::syncedNoteName (sarvane::param::syncedNoteIndex (static_cast<float> (value)));
    return juce::String (name.data(), name.size());
}

double OstrelFxSpeedKnob::snapValue (double attemptedValue, DragMode) { return gestureSteps.snapToLegalValue (attemptedValue); }
