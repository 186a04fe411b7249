/*
 * Draws a toggle from a two-frame strip. setImage stores the strip and takes half its height as
 * the frame height. paintButton sets the source rectangle's top to frameFor's result times that
 * height, so frame 1 begins halfway down the image.
 */
#include "Ostrel2StateButton.h"

#include "FrameMath.h"

Ostrel2StateButton::Ostrel2StateButton()
    : juce::Button ({})
{
    setClickingTogglesState (true);
}

void Ostrel2StateButton::setImage (const sarvane::ArtworkImage& image)
{
    strip = image;
    frameWidth = image.getWidth();
    frameHeight = sarvane::frames::frameHeight (image.getHeight(), 2);
    repaint();
}

int Ostrel2StateButton::frameFor (bool isButtonDown) const
{
    if (getClickingTogglesState())
        return getToggleState() ? 1 : 0;
    return isButtonDown ? 1 : 0;
}

void Ostrel2StateButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    if (!strip.isValid())
        return;
    strip.draw (g, getLocalBounds(), { 0, frameFor (isButtonDown) * frameHeight, frameWidth, frameHeight });
}
