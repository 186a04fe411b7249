#pragma once

#include <cmath>
#include <numbers>

namespace sarvane::testing
{

/** Gain at `hz` of a tenth-order Chebyshev type I low-pass whose passband swings between unity
    and 1/0.995 (unity at DC) and whose half-power point is `halfPowerHz`, mapped to the rate
    `rateHz` by the bilinear transform prewarped at that point:
    |H|² = (1/0.995)² / (1 + ε²·T₁₀²(Ω/Ωp)), Ω = tan(π·f/fs), ε² = 1/0.995² − 1, T₁₀(Ω3/Ωp) = 1/ε. */
inline double chebyshevLowpassGain (double hz, double halfPowerHz, double rateHz)
{
    const double epsilon = std::sqrt (1.0 / (0.995 * 0.995) - 1.0);
    const double halfPower = std::tan (std::numbers::pi * halfPowerHz / rateHz);
    const double rippleEdge = halfPower / std::cosh (std::acosh (1.0 / epsilon) / 10.0);
    const double x = std::tan (std::numbers::pi * hz / rateHz) / rippleEdge;
    const double t = x <= 1.0 ? std::cos (10.0 * std::acos (x)) : std::cosh (10.0 * std::acosh (x));
    return (1.0 / 0.995) / std::sqrt (1.0 + epsilon * epsilon * t * t);
}

/** The passband peak nearest the band edge of that filter, where T₁₀(Ω/Ωp) = 0 with
    Ω = cos(π/20)·Ωp; the gain there is 1/0.995. */
inline double chebyshevEdgePeakHz (double halfPowerHz, double rateHz)
{
    const double epsilon = std::sqrt (1.0 / (0.995 * 0.995) - 1.0);
    const double halfPower = std::tan (std::numbers::pi * halfPowerHz / rateHz);
    const double rippleEdge = halfPower / std::cosh (std::acosh (1.0 / epsilon) / 10.0);
    return std::atan (rippleEdge * std::cos (std::numbers::pi / 20.0)) * rateHz / std::numbers::pi;
}

} // namespace sarvane::testing
