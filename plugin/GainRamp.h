#pragma once

#include <cstdint>

namespace sarvane
{

/** A linear gain glide in single precision: the input and output gains of the chain.

    A glide adds a fixed step per sample for `length` samples, so a level change becomes a ramp of
    rampLengthForSampleRate samples instead of a step. Audio thread only. */
struct GainRamp
{
    /** Sets the glide length and stops any running glide. */
    void setLength (int samples) noexcept
    {
        length = static_cast<std::int16_t> (samples);
        count = length;
    }

    /** Sets the gain at once, no glide running. */
    void jumpTo (float newGain) noexcept
    {
        gain = newGain;
        count = length;
    }

    /** Starts a glide from the present gain to `target`. */
    void glideTo (float target) noexcept
    {
        count = 0;
        step = (target - gain) * (1.0f / static_cast<float> (length));
    }

    /** One glide step; returns the gain for this sample. */
    float next() noexcept
    {
        if (count < length)
        {
            ++count;
            gain += step;
        }
        return gain;
    }

    bool isGliding() const noexcept { return count < length; }

    std::int16_t count = 2048;
    std::int16_t length = 2048;
    float step = 0.0f;
    float gain = 1.0f;
};

} // namespace sarvane
