#pragma once

#include "CommonBase.h"

#include <cmath>
#include <numbers>

namespace sarvane
{

/** First-order recursive section y[n] = g·x[n] − f·y[n−1] whose coefficients are written by its owner.

    Owners configure it as a one-pole low-pass H(z) = (1 − p) / (1 − p·z⁻¹) with
    p = exp(−2π·fc / fs) (see setLowPass), and form the matching high-pass as x − y.
    `state2` carries a second channel for owners that run the same coefficients in stereo. */
class OnePole final : public CommonBase
{
public:
    OnePole() = default;

    void reset() noexcept override
    {
        state = 0.0;
        state2 = 0.0;
    }

    void process (double& sample) noexcept override
    {
        const double y = gain * sample - feedback * state;
        state = y;
        sample = y;
    }

    /** Channel two with the same coefficients, on `state2`. */
    void processSecond (double& sample) noexcept
    {
        const double y = gain * sample - feedback * state2;
        state2 = y;
        sample = y;
    }

    /** Sets g = 1 − p and f = −p for a low-pass corner `cutoffHz` at `rateHz`. */
    void setLowPass (double cutoffHz, double rateHz) noexcept
    {
        const double p = std::exp (-2.0 * std::numbers::pi * cutoffHz / rateHz);
        gain = 1.0 - p;
        feedback = -p;
    }

    double gain = 0.0;     ///< feed-forward coefficient g
    double feedback = 0.0; ///< feedback coefficient f (stored negated: y = g·x − f·y₋₁)
    double state = 0.0;    ///< last output of channel one
    double state2 = 0.0;   ///< last output of channel two
};

} // namespace sarvane
