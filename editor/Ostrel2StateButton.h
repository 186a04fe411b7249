#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle drawn from a two-frame strip: the lower frame (1) is the on picture. A click toggles
    it. Should the click-toggles setting be turned off, the lower frame shows while the button is
    held down. Message thread. */
class Ostrel2StateButton final : public juce::Button
{
public:
    Ostrel2StateButton();

    /** The strip; the frame height is half the image height. */
    void setImage (const sarvane::ArtworkImage& strip);

    /** The frame the button shows in the given framework states. */
    int frameFor (bool isButtonDown) const;

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    sarvane::ArtworkImage strip;
    int frameWidth = 0;
    int frameHeight = 0;
};
