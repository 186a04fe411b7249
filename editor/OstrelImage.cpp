/*
 * Shows one frame of a filmstrip for a level: setImage fixes the frame geometry, setLevel turns
 * the level into a frame index, and paint copies that frame scaled into the whole bounds.
 */
#include "OstrelImage.h"

#include "FrameMath.h"

void OstrelImage::setImage (const sarvane::ArtworkImage& image, int count)
{
    filmstrip = image;
    frameCount = count;
    frameWidth = image.getWidth();
    frameHeight = sarvane::frames::frameHeight (image.getHeight(), count);
    repaint();
}

void OstrelImage::setLevel (float level)
{
    const int index = sarvane::frames::meter (level, frameCount);
    // Skipping the repaint when the index is unchanged keeps frequent level updates cheap.
    if (index == frameIndex)
        return;
    frameIndex = index;
    repaint();
}

void OstrelImage::paint (juce::Graphics& g)
{
    if (!filmstrip.isValid() || frameIndex < 0 || frameIndex >= frameCount)
        return;
    filmstrip.draw (g, getLocalBounds(), { 0, frameIndex * frameHeight, frameWidth, frameHeight });
}
