#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A horizontal slider that draws only its handle image, unscaled, at
    x = ⌈(width − handle width) × value⌉; the scale under it belongs to the parent's image. Range
    0 … 1 in steps of 0.00001, no text box, the framework's linear-slider mouse handling. Message
    thread. */
class OstrelHorizontalSlider final : public juce::Slider
{
public:
    OstrelHorizontalSlider();

    /** The handle; its size is the image's. */
    void setHandleImage (const sarvane::ArtworkImage& image);

    int handleX() const;

    void paint (juce::Graphics& g) override;

private:
    sarvane::ArtworkImage handle;
    int handleHeight = 0;
    int handleWidth = 0;
};
