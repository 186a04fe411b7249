#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sarvane
{

/** Resamples a filmstrip whose `frames` frames are stacked top to bottom into frames of
    `frameWidth` × `frameHeight` pixels, frame by frame, so that no frame takes pixels from its
    neighbours. The filter is a three-lobe Lanczos window, widened by the reduction when the
    picture shrinks so that fine detail averages out instead of aliasing. Works on the
    framework's premultiplied ARGB images and on RGB images and keeps the format; colours of an
    ARGB image never exceed its alpha. Invalid when the source is invalid, its height is not a
    whole number of frames or a size is not positive. Any thread; allocates. */
juce::Image resampleFrames (const juce::Image& source, int frames, int frameWidth, int frameHeight);

} // namespace sarvane
