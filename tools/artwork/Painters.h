#pragma once

#include "Drawing.h"

#include <artwork/ArtworkCatalog.h>

namespace sarvane::artwork
{

/** Where a frame is drawn: a graphics context whose unit is one logical pixel, with the frame's
    top left corner at the origin, and the scale of the image behind it. */
struct Canvas
{
    juce::Graphics& g;
    const Fonts& fonts;
    int scale;
};

/** Draws frame `frame` of image `id` into (0, 0, frame width, frame height). */
void paintFrame (Id id, int frame, const Canvas& canvas);

/** Frame `frame` of a microphone filmstrip: the microphone at the distance the frame stands for. */
void paintMicrophoneFrame (Id id, int frame, const Canvas& canvas);

} // namespace sarvane::artwork
