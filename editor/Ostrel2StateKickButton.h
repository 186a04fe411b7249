#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A momentary button: it keeps no state and triggers on release, as framework buttons do. It
    draws from a two-frame strip (the lower frame while held down) or from two images, up and
    down (the down image while held down; nothing unless both exist). Message thread. */
class Ostrel2StateKickButton final : public juce::Button
{
public:
    Ostrel2StateKickButton();

    /** Single-strip mode; the frame height is half the image height. */
    void setImage (const sarvane::ArtworkImage& strip);

    /** Two-image mode; the frame size is the up image's size. */
    void setImages (const sarvane::ArtworkImage& up, const sarvane::ArtworkImage& down);

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    sarvane::ArtworkImage upImage;
    sarvane::ArtworkImage downImage;
    bool twoImageMode = false;
    int frameWidth = 0;
    int frameHeight = 0;
};
