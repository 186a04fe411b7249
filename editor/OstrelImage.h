#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A display drawn from a filmstrip (the input meter, the clip lamp): the frame for the level set
    last, scaled into the whole component. It repaints only when the frame changes. Message
    thread. */
class OstrelImage final : public juce::Component
{
public:
    /** The strip of `frameCount` frames; the frame height is the image height ÷ the count. */
    void setImage (const sarvane::ArtworkImage& image, int frameCount);

    /** Frame ⌈(frames − 1) × level⌉; a level outside 0 … 1 picks a frame outside the strip,
        which draws nothing. */
    void setLevel (float level);

    int currentFrame() const noexcept { return frameIndex; }

    void paint (juce::Graphics& g) override;

private:
    sarvane::ArtworkImage filmstrip;
    int frameCount = 0;
    int frameIndex = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};
