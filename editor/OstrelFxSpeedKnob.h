#pragma once

#include "OstrelKnob.h"

/** The tremolo speed knob: an OstrelKnob whose value text (shown in its value pop-up while tempo
    sync is on) is the note value the tremolo plays at that speed, "2/1" … "1/32T". The knob keeps
    a value it is given exactly, so that a host's value between two notes shows the note the
    tremolo takes; moves made with the mouse keep five decimals, as on every knob. Message
    thread. */
class OstrelFxSpeedKnob final : public OstrelKnob
{
public:
    OstrelFxSpeedKnob();

    juce::String getTextFromValue (double value) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    juce::NormalisableRange<double> gestureSteps{ 0.0, 1.0, OstrelKnob::step };
};
