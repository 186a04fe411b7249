#pragma once

#include "CommonBase.h"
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

    void process (double& x) noexcept override
    {
        glideStep();
        x *= gain;
    }

    /** One glide step, then both samples are scaled by the same gain. */
    void processStereo (double& left, double& right) noexcept
    {
        glideStep();
        left *= gain;
        right *= gain;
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

private:
    void glideStep() noexcept
    {
        if (stepCount < rampSamples)
        {
            ++stepCount;
            gain += step;
        }
    }
};

} // namespace sarvane
