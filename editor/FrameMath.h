#pragma once

// The arithmetic by which the image-drawn controls pick a frame and a position: ceilings, in the
// precision each control uses, so that a value at a frame's boundary already shows the next frame.
// No framework needed.

#include <algorithm>
#include <cmath>

namespace sarvane::frames
{

/** The frame height of a strip of `frames` frames: the image height divided by the count. */
constexpr int frameHeight (int imageHeight, int frames) noexcept { return frames > 0 ? imageHeight / frames : 0; }

/** A knob: ⌈(v − min) ÷ (max − min) × (frames − 1)⌉ in double precision. */
inline int knob (double value, double minimum, double maximum, int frames) noexcept
{
    if (frames <= 0 || maximum <= minimum)
        return 0;
    return static_cast<int> (std::ceil ((value - minimum) / (maximum - minimum) * (frames - 1)));
}

/** A vertical switch showing `proportion` (its value normalised to 0 … 1): ⌈(states − 1) × c⌉
    when the frames follow the value, else ⌈(states − 1) × (1 − c)⌉. */
inline int verticalSwitch (double proportion, int states, bool frameFromValue) noexcept
{
    if (states <= 0)
        return 0;
    return static_cast<int> (std::ceil ((states - 1) * (frameFromValue ? proportion : 1.0 - proportion)));
}

/** A meter or lamp: ⌈(frames − 1) × level⌉ in single precision; a level outside 0 … 1 gives a
    frame outside the strip, which draws nothing. */
inline int meter (float level, int frames) noexcept { return static_cast<int> (std::ceil (static_cast<float> (frames - 1) * level)); }

/** A horizontal slider's handle: x = ⌈(width − handle width) × value⌉. */
inline int sliderHandleX (int width, int handleWidth, double value) noexcept
{
    return static_cast<int> (std::ceil ((width - handleWidth) * value));
}

/** A microphone control's value kept to five decimals: ⌈v × 100000⌉ × 0.00001 in single precision. */
inline float fiveDecimals (float value) noexcept { return std::ceil (value * 100000.0f) * 0.00001f; }

/** A microphone control's value after a drag: the mouse's travel over the range, to five
    decimals, held within 0 … 1. */
inline float dragged (int mouse, int grabOffset, int range) noexcept
{
    if (range <= 0)
        return 0.0f;
    return std::clamp (fiveDecimals (static_cast<float> (mouse - grabOffset) / static_cast<float> (range)), 0.0f, 1.0f);
}

/** Where a microphone control draws: the handle's corner, the picture's left edge and the frame. */
struct MicPlacement
{
    int handleX, handleY;
    int drawX;
    int frame;
};

inline MicPlacement microphone (float x, float y, int rangeX, int rangeY, int originX, int originY, int handleWidth, int frameWidth,
                                bool mirrored, int frames) noexcept
{
    MicPlacement p{};
    p.handleX = static_cast<int> (std::ceil (static_cast<float> (rangeX) * x)) + originX;
    p.handleY = static_cast<int> (std::ceil (static_cast<float> (rangeY) * y)) + originY;
    p.drawX = p.handleX + (mirrored ? handleWidth - frameWidth : 0);
    p.frame = static_cast<int> (std::ceil (static_cast<float> (frames - 1) * y));
    return p;
}

} // namespace sarvane::frames
