#pragma once

#include "DoublePair.h"
#include "FastExp.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace sarvane
{

/** tanh with first-order antiderivative anti-aliasing: instead of tanh(s[n]) a step returns the
    mean of tanh over the segment from s[n−1] to s[n],

        y[n] = (F(s[n]) − F(s[n−1])) / (s[n] − s[n−1]),   F(s) = log cosh s,

    which is tanh applied to the linearly interpolated input and averaged over one sample: the
    harmonics the curve makes above half the rate fold back much weaker. Where tanh is linear
    (small signals) the mean is the two-sample average (s[n] + s[n−1])/2: half a sample of delay
    and a gentle low-pass, |cos(π·f/fs)| (−0.12 dB at 20 kHz for fs = 384 kHz, −2 dB for 96 kHz),
    which only a stage run at a multiple of the rate it is heard at can afford.

    F is written as |s| + log(1 + e^(−2|s|)) − log 2, which cannot overflow (e^ is the inlined
    fastExp, within three units in the last place). Where the two inputs nearly coincide the
    quotient cancels (each F is rounded, the step is not): below a relative step of `coincidence`
    the midpoint's tanh replaces it, which differs from the mean by |tanh''|·ds²/24 < 4e-12, below
    what the quotient would lose there (about 2e-11 of the inputs' magnitude). The mean of tanh
    lies in [−1, 1]; the result is clamped there so that the rounding of a huge step cannot leave
    it. Inputs are limited to ±1e100, where tanh is ±1 and F cannot overflow.

    The states (previous input, its F) belong to the caller, one per lane. Audio thread; nothing
    allocates. */
struct AntiAliasedTanh
{
    /** Relative step below which the midpoint replaces the quotient. */
    static constexpr double coincidence = 1e-5;

    static constexpr double inputLimit = 1e100;

    /** log cosh s. */
    static double logCosh (double s) noexcept
    {
        const double a = std::abs (s);
        return a + std::log1p (fastExp (-2.0 * a)) - std::numbers::ln2;
    }

    /** One sample on one lane: `previous` is s[n−1], `previousIntegral` its log cosh; both are
        advanced to s[n]. */
    static double step (double s, double& previous, double& previousIntegral) noexcept
    {
        s = std::clamp (s, -inputLimit, inputLimit);
        const double integral = logCosh (s);
        const double ds = s - previous;
        const bool quotientHolds = std::abs (ds) > coincidence * std::max ({ 1.0, std::abs (s), std::abs (previous) });
        const double y = quotientHolds ? (integral - previousIntegral) / ds : fastTanh (0.5 * (s + previous));
        previous = s;
        previousIntegral = integral;
        return std::clamp (y, -1.0, 1.0);
    }

    /** The same on a double (one channel) or on each lane of a DoublePair (both). */
    template <typename V>
    static V process (V s, V& previous, V& previousIntegral) noexcept
    {
        if constexpr (std::is_same_v<V, double>)
            return step (s, previous, previousIntegral);
        else
        {
            double p0 = previous[0], p1 = previous[1], i0 = previousIntegral[0], i1 = previousIntegral[1];
            const V y = { step (s[0], p0, i0), step (s[1], p1, i1) };
            previous = V{ p0, p1 };
            previousIntegral = V{ i0, i1 };
            return y;
        }
    }
};

} // namespace sarvane
