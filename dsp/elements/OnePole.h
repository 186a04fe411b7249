#pragma once

#include "CommonBase.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace sarvane
{

/** First-order recursive section y[n] = g·x[n] − f·y[n−1] whose coefficients are written by its owner.

    Owners configure it as a one-pole low-pass H(z) = (1 − p) / (1 − p·z⁻¹) with
    p = exp(−2π·fc / fs) (see setLowPass), and form the matching high-pass as x − y.
    Two channels share the coefficients, each on its own state (state[0], state[1]). */
class OnePole final : public CommonBase
{
public:
    OnePole() = default;

    /** The per-sample step on one channel's state (V = double) or both (V = DoublePair). */
    template <typename V>
    static V step (V x, double gain, double feedback, V& state) noexcept
    {
        state = gain * x - feedback * state;
        return state;
    }

    void reset() noexcept override { state = {}; }

    /** Channel 0. */
    void process (double& sample) noexcept override { sample = step (sample, gain, feedback, state[0]); }

    /** Channel `ch` (0 or 1). */
    void process (double& sample, std::size_t ch) noexcept { sample = step (sample, gain, feedback, state[ch]); }

    /** Sets g = 1 − p and f = −p for a low-pass corner `cutoffHz` at `rateHz`. */
    void setLowPass (double cutoffHz, double rateHz) noexcept
    {
        const double p = std::exp (-2.0 * std::numbers::pi * cutoffHz / rateHz);
        gain = 1.0 - p;
        feedback = -p;
    }

    double gain = 0.0;             ///< feed-forward coefficient g
    double feedback = 0.0;         ///< feedback coefficient f (stored negated: y = g·x − f·y₋₁)
    std::array<double, 2> state{}; ///< last output, per channel
};

} // namespace sarvane
