#pragma once

#include "CommonBase.h"
#include "DoublePair.h"
#include "RampLength.h"

#include <cstdint>

namespace sarvane
{

/** A gain that glides linearly to a new target over rampLengthForSampleRate samples.

    After construction or reset the next startRamp jumps straight to the target, so a freshly
    switched-in gain starts at its value instead of fading up from silence. */
class SmoothVolume final : public CommonBase
{
public:
    SmoothVolume() = default;

    void setSampleRate (float rate) noexcept override
    {
        sampleRate = rate;
        rampSamples = rampLengthForSampleRate (rate);
        rampSamplesD = static_cast<double> (rampSamples);
    }

    /** Arms the jump; the target is kept. */
    void reset() noexcept override
    {
        jumpOnNextUpdate = true;
        stepCount = 0;
        gain = 0.0;
        step = 0.0;
    }

    /** The per-sample step: one glide step, then the gain, on one channel (double) or on both
        (DoublePair, one step for the pair). */
    template <typename V>
    V apply (V x) noexcept
    {
        if (stepCount < rampSamples) [[unlikely]]
        {
            ++stepCount;
            gain += step;
        }
        return x * gain;
    }

    void process (double& x) noexcept override { x = apply (x); }

    /** One glide step, then both samples are scaled by the same gain. */
    void processStereo (double& left, double& right) noexcept
    {
        const DoublePair both = apply (DoublePair{ left, right });
        left = both[0];
        right = both[1];
    }

    /** Sets the target; the glide starts with startRamp. */
    void setTargetGain (float g) noexcept { targetGain = static_cast<double> (g); }

    /** Starts a glide from the present gain to the target (or jumps, once after a reset). */
    void startRamp() noexcept
    {
        if (jumpOnNextUpdate)
        {
            jumpOnNextUpdate = false;
            gain = targetGain;
        }
        stepCount = 0;
        step = (targetGain - gain) * (1.0 / rampSamplesD);
    }

    double gain = 0.0;
    double targetGain = 0.0;
    double step = 0.0;
    std::int16_t stepCount = 0;
    bool jumpOnNextUpdate = true;
    std::int32_t rampSamples = 2048;
    double rampSamplesD = 2048.0;
};

} // namespace sarvane
