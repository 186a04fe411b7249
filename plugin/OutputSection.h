#pragma once

#include "AudioChunk.h"
#include "GainRamp.h"

#include <atomic>

namespace sarvane
{

/** The output gain ("outputVol", glided) and the clip indicator the editor shows: lit for about a
    second after the last sample above full scale, dark while the limiter is on.

    Audio thread, except prepare and reset (message thread, audio stopped) and the indicator
    reading (any thread). */
class OutputSection
{
public:
    /** `maxBlock` samples make one block's share of the indicator's hold time. */
    void prepare (double sampleRate, int maxBlock);

    /** Sets the gain at once to `outputVol` and darkens the indicator. */
    void reset (float outputVol) noexcept;

    /** Scales the chunk (both channels when it is stereo) and updates the indicator. */
    void process (const AudioChunk& chunk, float outputVol, bool limiterOn) noexcept;

    float getClipLevel() const noexcept { return clipLevel.load (std::memory_order_relaxed); }

private:
    GainRamp ramp;
    float appliedVolume = 0.5f;
    float clipHoldSeconds = 1.0f;
    float blockSeconds = 0.0f;
    std::atomic<float> clipLevel{ 0.0f };
};

} // namespace sarvane
