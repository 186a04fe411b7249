/*
 * Draws a momentary button in one of two modes, chosen by whichever setter ran last. setImage uses
 * one strip split into two frames and shows the lower frame while the button is pressed. setImages
 * uses separate up and down images, each drawn whole at the up image's size. In two-image mode
 * nothing is drawn unless both images are valid.
 */
#include "Ostrel2StateKickButton.h"

#include "FrameMath.h"

Ostrel2StateKickButton::Ostrel2StateKickButton()
    : juce::Button ({})
{
    setClickingTogglesState (false);
}

void Ostrel2StateKickButton::setImage (const sarvane::ArtworkImage& strip)
{
    upImage = strip;
    downImage = {};
    twoImageMode = false;
    frameWidth = strip.getWidth();
    frameHeight = sarvane::frames::frameHeight (strip.getHeight(), 2);
    repaint();
}

void Ostrel2StateKickButton::setImages (const sarvane::ArtworkImage& up, const sarvane::ArtworkImage& down)
{
    upImage = up;
    downImage = down;
    twoImageMode = true;
    frameWidth = up.getWidth();
    frameHeight = up.getHeight();
    repaint();
}

void Ostrel2StateKickButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    if (twoImageMode)
    {
        if (upImage.isValid() && downImage.isValid())
            (isButtonDown ? downImage : upImage).draw (g, getLocalBounds(), { 0, 0, frameWidth, frameHeight });
        return;
    }
    if (upImage.isValid())
        upImage.draw (g, getLocalBounds(), { 0, (isButtonDown ? 1 : 0) * frameHeight, frameWidth, frameHeight });
}
