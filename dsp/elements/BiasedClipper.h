#pragma once

#include "CommonBase.h"
#include "FastExp.h"
#include "OnePole.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace sarvane
{

/** Asymmetric exponential clipper whose operating point follows the signal envelope, the model of
    a power stage that shifts its bias under drive.

    Static curve, with z = v − c and W = c / (1 − e^c):
        y(v) = 1 − exp(−X),  X = z / (1 − e^(−z)) + W.
    y(0) = 0; y rises towards +1 for large v and falls towards 1 − e^(−W) for large negative v, so the
    negative side clips harder. After each sample a one-pole low-pass of the output updates the bias
    b (biasState), which the owner feeds back into the next input v (each use forms v from its
    input and b).

    Near z = 0 the quotient z / (1 − e^(−z)) is the limit 1 + z/2 + z²/12 (to well below double
    rounding): evaluating the quotient there would divide by a rounded-to-zero 1 − e^(−z) and give
    ±inf for |z| below 1.1e-16, and lose digits just above.

    exp is the inlined fastExp (within three units in the last place of the library function).
    Two channel states, indexed 0 and 1. Audio thread (or the owner's preparation). */
class BiasedClipper final : public CommonBase
{
public:
    BiasedClipper (double biasToUse, double biasCutoffHzToUse) noexcept
        : bias (biasToUse)
        , biasCutoffHz (biasCutoffHzToUse)
    {
        setSampleRate (sampleRate);
    }

    /** Sets W and the bias low-pass for the new rate and clears the states. */
    void setSampleRate (float rate) noexcept override
    {
        sampleRate = rate;
        offset = bias / (1.0 - fastExp (bias)); // same exp as the curve: y(0) is exactly 0
        biasLowPass.setSampleRate (rate);
        biasLowPass.setLowPass (biasCutoffHz, static_cast<double> (rate));
        reset();
    }

    void reset() noexcept override { biasLowPass.reset(); }

    /** Below this |z| the quotient z / (1 − e^(−z)) is replaced by its series, which is exact to
        rounding there (the next term is z⁴/720). */
    static constexpr double seriesThreshold = 1e-5;

    /** The series 1 + z/2 + z²/12 of z / (1 − e^(−z)), for |z| below seriesThreshold; for a
        double or a DoublePair (each lane as the double). */
    template <typename V>
    static V smallZQuotient (V z) noexcept
    {
        return 1.0 + z * (0.5 + z * (1.0 / 12.0));
    }

    /** First half of the curve, up to −X = (c − v) / (1 − e^(c − v)) − W, for one channel
        (double) or both (DoublePair): −z and −X are what the two exponentials take, so they are
        formed directly rather than negated on the way in, which shortens the clipper's feedback
        loop. They are exactly the negated z and X (rounding is symmetric), so the curve is the
        same bit for bit. |z| below the threshold is rare, so the quotient is computed anyway and
        replaced by the series where needed. Always inlined: it sits inside the amplifier loops'
        feedback, where a call would be paid every sample. */
    template <typename V>
    [[gnu::always_inline]] static V negatedCurveExponent (V v, double c, double w) noexcept
    {
        const V negZ = c - v;
        V negX = negZ / (1.0 - fastExp (negZ)) - w;
        if constexpr (std::is_same_v<V, double>)
        {
            if (std::abs (negZ) < seriesThreshold) [[unlikely]]
                negX = -smallZQuotient (-negZ) - w;
        }
        else
        {
            const auto small = (negZ < seriesThreshold) & (negZ > -seriesThreshold);
            if ((small[0] | small[1]) != 0) [[unlikely]]
                negX = small ? -smallZQuotient (-negZ) - w : negX;
        }
        return negX;
    }

    /** Second half, from −X: y = 1 − e^(−X), and the bias low-pass (the OnePole's coefficients) on
        `biasLevel` (the channel's b). */
    template <typename V>
    static V finishCurve (V negX, double lowPassGain, double lowPassFeedback, V& biasLevel) noexcept
    {
        const V y = 1.0 - fastExp (negX);
        OnePole::step (y, lowPassGain, lowPassFeedback, biasLevel);
        return y;
    }

    /** The static curve y(v), without touching the bias state. */
    double shape (double v) const noexcept { return 1.0 - fastExp (negatedCurveExponent (v, bias, offset)); }

    /** Clips channel 0's input v in place and updates that channel's bias. */
    void process (double& v) noexcept override { process (v, 0); }

    /** The same on channel `ch` (0 or 1). */
    void process (double& v, std::size_t ch) noexcept { v = finishCurve (negatedCurveExponent (v, bias, offset), biasLowPass.gain, biasLowPass.feedback, biasLowPass.state[ch]); }

    /** Low-passed output b of channel `ch`, to be fed back into the next input. */
    double biasState (std::size_t ch = 0) const noexcept { return biasLowPass.state[ch]; }

    double bias;         ///< c: 0.2 or 2 per use
    double biasCutoffHz; ///< corner of the bias low-pass
    double offset = 0.0; ///< W = c / (1 − e^c)
    OnePole biasLowPass; ///< its state[ch] is channel ch's bias b
};

} // namespace sarvane
