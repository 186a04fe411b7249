#pragma once

#include "OstrelKnob.h"

/** The tremolo speed knob: an OstrelKnob whose value text (shown in its value pop-up while tempo
    sync is on) is the note value the speed stands for, "2/1" … "1/32T". Message thread. */
class OstrelFxSpeedKnob final : public OstrelKnob
{
public:
    juce::String getTextFromValue (double value) override;
};
