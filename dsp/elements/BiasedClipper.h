#pragma once

#include "CommonBase.h"
#include "FastExp.h"
#include "OnePole.h"

#include <cmath>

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
    Two channel states. Audio thread (or the owner's preparation). */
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

    /** The static curve y(v), without touching the bias state. */
    double shape (double v) const noexcept
    {
        const double z = v - bias;
        double x;
        if (std::abs (z) < seriesThreshold)
            x = smallZQuotient (z) + offset;
        else
            x = z / (1.0 - fastExp (-z)) + offset;
        return 1.0 - fastExp (-x);
    }

    /** Clips channel one's input v in place and updates that channel's bias. */
    void process (double& v) noexcept override
    {
        double y = shape (v);
        v = y;
        biasLowPass.process (y);
    }

    /** The same on channel two. */
    void processSecond (double& v) noexcept
    {
        double y = shape (v);
        v = y;
        biasLowPass.processSecond (y);
    }

    /** Low-passed output b of the channel, to be fed back into the next input. */
    double biasState() const noexcept { return biasLowPass.state; }
    double biasStateSecond() const noexcept { return biasLowPass.state2; }

    /** Below this |z| the quotient z / (1 − e^(−z)) is replaced by its series, which is exact to
        rounding there (the next term is z⁴/720). The per-sample chains use the same threshold. */
    static constexpr double seriesThreshold = 1e-5;

    /** The series 1 + z/2 + z²/12 of z / (1 − e^(−z)), for |z| below seriesThreshold; for a
        double or a DoublePair (each lane as the double). */
    template <typename V>
    static V smallZQuotient (V z) noexcept
    {
        return 1.0 + z * (0.5 + z * (1.0 / 12.0));
    }

    double bias;         ///< c: 0.2 or 2 per use
    double biasCutoffHz; ///< corner of the bias low-pass
    double offset = 0.0; ///< W = c / (1 − e^c)
    OnePole biasLowPass; ///< its state (channel one) and state2 (channel two) are the bias b
};

} // namespace sarvane
