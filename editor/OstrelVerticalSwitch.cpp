/*
 * A slider used as a lever with several positions. setFilmstrip fixes the number of states and the
 * step, showParameter places the value decoded from a parameter without notification, and paint
 * takes the frame for the current value from the strip. Both proportion conversions are overridden
 * so that invertedDirection, on by default, flips where value 0 lies along the track.
 */
#include "OstrelVerticalSwitch.h"

#include "FrameMath.h"

#include <plugin/ParameterTable.h>

#include <cmath>

OstrelVerticalSwitch::OstrelVerticalSwitch()
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Continuous until setFilmstrip supplies the state count.
    setRange (0.0, 1.0, 0.0);
}

void OstrelVerticalSwitch::setFilmstrip (const sarvane::ArtworkImage& image, int states)
{
    filmstrip = image;
    stateCount = states;
    frameWidth = image.getWidth();
    frameHeight = sarvane::frames::frameHeight (image.getHeight(), states);
    // With one state or none the range stays continuous, which avoids a division by zero; three
    // states give a step of 0.5.
    if (states > 1)
        setRange (0.0, 1.0, 1.0 / (states - 1));
    repaint();
}

void OstrelVerticalSwitch::showParameter (float value)
{
    if (stateCount <= 1)
        return;
    const int item = juce::jlimit (0, stateCount - 1, sarvane::param::decodeChoice (value, stateCount - 1));
    // Item k of n states maps to k ÷ (n − 1) of the range: with three states, item 1 becomes 0.5.
    setValue (getMinimum() + (getMaximum() - getMinimum()) * item / (stateCount - 1), juce::dontSendNotification);
}

void OstrelVerticalSwitch::setFrameFromValue (bool shouldFollowValue)
{
    frameFromValue = shouldFollowValue;
    repaint();
}

void OstrelVerticalSwitch::setInvertedDirection (bool shouldInvert)
{
    invertedDirection = shouldInvert;
    repaint();
}

double OstrelVerticalSwitch::normalisedValue() const
{
    const double span = getMaximum() - getMinimum();
    return span > 0.0 ? (getValue() - getMinimum()) / span : 0.0;
}

double OstrelVerticalSwitch::valueToProportionOfLength (double value)
{
    const double span = getMaximum() - getMinimum();
    // With range 0 … 1, value 0.25 and no skew, c is 0.25, and the inverted direction returns
    // 0.75.
    double c = span > 0.0 ? (value - getMinimum()) / span : 0.0;
    if (getSkewFactor() != 1.0)
        c = std::pow (c, getSkewFactor());
    return invertedDirection ? 1.0 - c : c;
}

double OstrelVerticalSwitch::proportionOfLengthToValue (double proportion)
{
    // Flips first and then lets the base map the proportion, which undoes
    // valueToProportionOfLength so that drags land on the value under the mouse.
    return juce::Slider::proportionOfLengthToValue (invertedDirection ? 1.0 - proportion : proportion);
}

int OstrelVerticalSwitch::currentFrame() const { return sarvane::frames::verticalSwitch (normalisedValue(), stateCount, frameFromValue); }

void OstrelVerticalSwitch::paint (juce::Graphics& g)
{
    // Nothing is drawn before a strip is set.
    if (!filmstrip.isValid() || stateCount <= 0)
        return;
    filmstrip.draw (g, getLocalBounds(), { 0, currentFrame() * frameHeight, frameWidth, frameHeight });
}
