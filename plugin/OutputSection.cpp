/*
 * Applies the glided output gain to a chunk and drives a clip indicator from the samples after
 * gain. A sample above full scale resets a hold timer. The timer advances by the prepared maximum
 * block's duration once per block, whatever the chunk's size, so the indicator stays lit for about
 * a second. The limiter switch keeps it dark.
 */
#include "OutputSection.h"

#include <elements/RampLength.h>

#include <algorithm>
#include <cmath>

namespace sarvane
{

void OutputSection::prepare (double sampleRate, int maxBlock)
{
    const auto rate = static_cast<float> (sampleRate);
    ramp.setLength (rampLengthForSampleRate (rate));
    // The max with 1 prevents a zero block size. For example, 512 samples at 48 kHz add about 10.7
    // ms to the hold per block.
    blockSeconds = static_cast<float> (std::max (maxBlock, 1)) / rate;
}

void OutputSection::reset (float outputVol) noexcept
{
    appliedVolume = outputVol;
    ramp.jumpTo (outputVol);
    clipHoldSeconds = 1.0f;
    clipLevel.store (0.0f, std::memory_order_relaxed);
}

void OutputSection::process (const AudioChunk& chunk, float outputVol, bool limiterOn) noexcept
{
    if (outputVol != appliedVolume)
    {
        appliedVolume = outputVol;
        ramp.glideTo (outputVol);
    }

    float* const L = chunk.left;
    float* const R = chunk.right;
    const bool stereo = chunk.isStereo();
    for (int i = 0; i < chunk.numSamples; ++i)
    {
        const float g = ramp.next();
        L[i] *= g;
        bool clipped = std::abs (L[i]) > 1.0f;
        if (stereo)
        {
            R[i] *= g;
            clipped = clipped || std::abs (R[i]) > 1.0f;
        }
        if (clipped)
            clipHoldSeconds = 0.0f;
    }

    float indicator = 0.0f;
    if (!limiterOn && clipHoldSeconds < 1.0f)
    {
        clipHoldSeconds += blockSeconds;
        indicator = 1.0f;
    }
    clipLevel.store (indicator, std::memory_order_relaxed);
}

} // namespace sarvane
