#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A vertical lever switch drawn from a filmstrip of its positions. As built, value 0 sits at the
    top and shows the first frame, the top value at the bottom and shows the last; a click or drag
    moves the value to the position under the mouse (the framework's linear-slider handling) and
    the step of 1 ÷ (states − 1) snaps it to a state. A parameter's value is shown through
    showParameter, as the processor decodes it, never through the step's rounding. Message
    thread. */
class OstrelVerticalSwitch final : public juce::Slider
{
public:
    OstrelVerticalSwitch();

    /** The strip of `states` frames; the range becomes 0 … 1 in steps of 1 ÷ (states − 1). */
    void setFilmstrip (const sarvane::ArtworkImage& image, int states);

    /** Shows the state the processor plays for the choice parameter's value v: item
        param::decodeChoice (v, states − 1), kept inside the states, without notification. (The
        step would round 0.2 of three states to the first; the processor takes the second.) */
    void showParameter (float value);

    /** Whether frames follow the value (on) or its complement. */
    void setFrameFromValue (bool shouldFollowValue);
    /** Whether value 0 lies at the top (on) or at the bottom. */
    void setInvertedDirection (bool shouldInvert);

    int currentFrame() const;

    void paint (juce::Graphics& g) override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

private:
    double normalisedValue() const;

    sarvane::ArtworkImage filmstrip;
    int stateCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool frameFromValue = true;
    bool invertedDirection = true;
};
