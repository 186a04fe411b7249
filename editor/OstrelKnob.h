#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary knob drawn from a filmstrip of knob positions: the frame for the value, scaled into
    the whole control. Range 0 … 1 in steps of 0.00001, vertical drag, no text box; mouse, wheel
    and double-click are the framework's. Message thread. */
class OstrelKnob : public juce::Slider
{
public:
    /** The knob's step: values keep five decimals. */
    static constexpr double step = 0.00001;

    OstrelKnob();

    /** The strip of `frameCount` frames; the frame height is the image height ÷ the count. */
    void setFilmstrip (const sarvane::ArtworkImage& image, int frameCount);

    /** The frame the current value shows. */
    int currentFrame() const;

    void paint (juce::Graphics& g) override;

private:
    sarvane::ArtworkImage filmstrip;
    int frameCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};
