#pragma once

#include "AntiAliasedTanh.h"
#include "CommonBase.h"
#include "FastExp.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace sarvane
{

/** A one-pole low-pass with a tanh on its input and a tanh in its feedback path, the model of a
    triode gain stage that follows small signals linearly but slows down and compresses when driven.

    Per sample: u = tanh(x·inputScale·drive); I += (u − f)·rate; f = tanh(slope·I) (used by the next
    sample); y = outputScale·I. Small, slow inputs settle at y ≈ 0.95495·inputScale·drive·x
    (0.95495 = outputScale·range); fast ones see a one-pole response at fc whose speed falls as the
    feedback tanh saturates; the output is bounded once the input tanh reaches ±1.

    tanh is computed as 1 − 2/(e^(2x) + 1) with the inlined fastExp (within three units in the last
    place of the library exp); these dominate the cost of an amplifier channel. That form has an
    absolute error below about 3.4e-16 everywhere but is not accurate to a few units in the last
    place near 0: small arguments lose their relative precision (3.3e-8 relative at 1e-8) and
    arguments below about 1e-16 give exactly 0 (see fastTanh). Both tanh values enter the
    integrator only as the difference u − f of values in [−1, 1], so what reaches the output is
    the absolute error, about −310 dB of their full scale.

    A stage run at a multiple of the rate it is heard at may take its input tanh in the
    antiderivative-anti-aliased form instead (shapeInputAntiAliased; AntiAliasedTanh), which
    keeps its own states per channel. The tanh sits outside the loop, so the loop is unchanged;
    it only hears its input half a sample later.

    Two channel states, indexed 0 and 1 (process (x, ch) / processStereo). setSampleRate and
    reset clear the states. Audio thread (or the owner's preparation). */
class SaturatingIntegrator final : public CommonBase
{
public:
    static constexpr double drive = 100.00500000000001;
    static constexpr double slope = 0.000100005;
    static constexpr double range = 9999.50002499875; ///< 1 / slope
    static constexpr double outputScale = 9.55e-05;

    SaturatingIntegrator (double inputScaleToUse, double cutoffHzToUse) noexcept
        : inputScale (inputScaleToUse)
        , cutoffHz (cutoffHzToUse)
    {
        setSampleRate (sampleRate);
    }

    /** Sets the integration step for the new rate and clears the states. */
    void setSampleRate (float rateHz) noexcept override
    {
        sampleRate = rateHz;
        rate = (1.0 - std::exp (-2.0 * std::numbers::pi * cutoffHz / static_cast<double> (rateHz))) * range;
        reset();
    }

    void reset() noexcept override
    {
        integrator = {};
        feedback = {};
        shaperInput = {};
        shaperIntegral = {};
    }

    /** The input tanh, outside the feedback loop: tanh(x·inputScale·drive). For a double (one
        channel) or a DoublePair (both). */
    template <typename V>
    static V shapeInput (V x, double scale) noexcept
    {
        return fastTanh (x * scale * drive);
    }

    /** The input tanh in its anti-aliased form (AntiAliasedTanh, half a sample late), for an
        amplifier run at a multiple of the processing rate. `previous` and `previousIntegral` are
        the lanes' last tanh argument and its log cosh. */
    template <typename V>
    static V shapeInputAntiAliased (V x, double scale, V& previous, V& previousIntegral) noexcept
    {
        return AntiAliasedTanh::process (x * scale * drive, previous, previousIntegral);
    }

    /** The loop on one channel's (or both channels') state: integration of the shaped input u and
        the feedback tanh, written out as 1 − 2/(e^(2·slope·I) + 1). `level` is the integrator I,
        `fed` the feedback tanh of the previous sample. */
    template <typename V>
    static V integrate (V u, double step, V& level, V& fed) noexcept
    {
        level = level + (u - fed) * step;
        fed = 1.0 - 2.0 / (fastExp (2.0 * slope * level) + 1.0);
        return outputScale * level;
    }

    /** Channel 0. */
    void process (double& x) noexcept override { process (x, 0); }

    /** Channel `ch` (0 or 1). */
    void process (double& x, std::size_t ch) noexcept { x = integrate (shapeInput (x, inputScale), rate, integrator[ch], feedback[ch]); }

    void processStereo (double& left, double& right) noexcept
    {
        process (left, 0);
        process (right, 1);
    }

    double inputScale; ///< scale applied before the input tanh, per use
    double cutoffHz;   ///< corner of the small-signal response
    double rate = 0.0; ///< integration step (1 − exp(−2π·fc/fs))·range

    std::array<double, 2> integrator{};     ///< per channel
    std::array<double, 2> feedback{};       ///< per channel: tanh(slope·integrator) of the previous sample
    std::array<double, 2> shaperInput{};    ///< per channel: the anti-aliased input tanh's last argument
    std::array<double, 2> shaperIntegral{}; ///< per channel: its log cosh
};

} // namespace sarvane
