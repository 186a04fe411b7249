#pragma once

namespace sarvane
{

/** Glide length in samples shared by every gliding gain and coefficient set.

    The length doubles with each octave band of sample rate so that a glide lasts
    roughly the same time (about 45 ms) at every rate: 1024 samples below 34050 Hz,
    2048 below 68000 Hz, 4096 below 136000 Hz and 8192 above.

    Any thread; pure function. */
constexpr int rampLengthForSampleRate (float rateHz) noexcept
{
    if (rateHz < 34050.0f)
        return 1024;
    if (rateHz < 68000.0f)
        return 2048;
    if (rateHz < 136000.0f)
        return 4096;
    return 8192;
}

} // namespace sarvane
