#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sarvane::testing
{

/** A left-button mouse event on `c` at `position` (component coordinates), pressed at
    `downPosition`, from the desktop's main mouse source. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<int> position, juce::Point<int> downPosition, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition.toFloat(), now, clicks,
                             position != downPosition);
}

/** Presses and releases the left button in the middle of `button`, handled at once: a button that
    is disabled, hidden or behind a modal dialog ignores it, as it would a real click. It does not
    go through the system's message queue, whose delivery of posted messages differs between
    platforms (under Wine some arrive only later). */
inline void pressAndRelease (juce::Button& button)
{
    const auto centre = button.getLocalBounds().getCentre();
    const auto event = mouseEvent (button, centre, centre);
    juce::Component& target = button; // the button's handlers, reached as any component's
    target.mouseDown (event);
    target.mouseUp (event);
}

} // namespace sarvane::testing
