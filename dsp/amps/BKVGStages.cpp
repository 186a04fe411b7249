/*
 * Builds the analog coefficient arrays of the three linear BKVG stages (gain network, tone stack,
 * presence shelf) from component resistances derived from their stored controls. Each update calls
 * beforeUpdate, fills two local arrays through analogCoefficients, then hands both to
 * setAnalogCoefficients. The controls are only read here, so storeControl can write several of
 * them before one update.
 */
#include "BKVGStages.h"

namespace sarvane
{

void BKVGGain::update() noexcept
{
    beforeUpdate();
    Coefficients p, q;
    analogCoefficients (p, q);
    setAnalogCoefficients (p.data(), q.data());
}

// The gain pot splits 10 kΩ into R1 and R2, and R1 + R2 is always 10000. So p[0] stays 161560 and
// q[1] stays 3554.32 for every gain; only p[1], p[2] and q[2] move.
void BKVGGain::analogCoefficients (Coefficients& p, Coefficients& q) const noexcept
{
    // Unlike the tone stack, gain is widened to double before scaling.
    const double R1 = 10000.0 * static_cast<double> (gain);
    const double R2 = 10000.0 * (1.0 - static_cast<double> (gain));

    // clang-format off
    p[0] = 151560.0 + (R1 + R2);

    p[1] = 4851.152 + 0.0342 * R1 + 0.033232 * R2 + 2.2e-6 * R1 * R2;

    p[2] = 0.039424 + 7.04e-5 * R1 + 3.9424e-5 * R2 + 7.04e-8 * R1 * R2;

    q[0] = 0.0;

    q[1] = 3334.32 + 0.022 * (R1 + R2);

    // Both terms carry R1, so gain 0 (R1 = 0) leaves q[2] at 0. At gain 0.5, R1 = R2 = 5000 and
    // q[2] = 36.542 + 1.21 = 37.752.
    q[2] = 0.0073084 * R1 + 4.84e-8 * R1 * R2;
    // clang-format on
}

//==============================================================================
void BKVGTS::update() noexcept
{
    beforeUpdate();
    Coefficients p, q;
    analogCoefficients (p, q);
    setAnalogCoefficients (p.data(), q.data());
}

void BKVGTS::analogCoefficients (Coefficients& p, Coefficients& q) const noexcept
{
    // Pot resistances in single precision, as the controls are, then widened.
    const double R1 = 47000.0f * (1.0f - low);
    // The 200 Ω in R2 and R4 keeps them above zero at every setting. For example, mid = 1 gives R4
    // = 47000 and R2 = 47000·low + 200, while mid = 0 gives R4 = 200.
    const double R2 = 47000.0f * low + 200.0f + 46800.0f * (1.0f - mid);
    // R3 + R5 is always 47000. At low = mid = high = 0.5: R1 = 23500, R2 = 47100, R3 = 23500, R4 =
    // 23600, R5 = 23500, and p[0] = 18000 + 47000 = 65000.
    const double R3 = 47000.0f * high;
    const double R4 = 200.0f + 46800.0f * mid;
    const double R5 = 47000.0f * (1.0f - high);

    // clang-format off
    p[0] = 18000.0 + (R1 + R3);

    p[1] = 3962.07918 + 0.22029551 * R1 + 0.004806 * R2 + 0.00407551 * R3 + 0.0040446 * R4 + 8.46e-5 * R5
        + 2.67e-7 * R2 * (R1 + R3) + 2.3e-7 * R1 * R3 + 2.247e-7 * R4 * (R1 + R3) + 4.7e-9 * R5 * (R1 + R3);

    p[2] = 0.061447518 + 0.0001866751411 * R2 + 4.30345428e-5 * R1 + 1.907919175e-5 * R4 + 1.862046e-5 * R5
        + 4.589706e-7 * R3 + 1.041890117e-8 * R1 * R2 + 1.100401097e-9 * R1 * R4 + 1.035316e-9 * R1 * R5
        + 2.1696117e-10 * R2 * R3 + 2.087082e-10 * R2 * R4 + 6.61673e-11 * R1 * R3 + 4.4567097e-11 * R3 * R4
        + 2.25882e-11 * R2 * R5 + 1.9082e-11 * R3 * R5 + 1.900962e-11 * R4 * R5 + 1.301e-14 * R1 * R2 * R3
        + 1.15949e-14 * R2 * R4 * (R1 + R3) + 3.281e-15 * R1 * R3 * R4 + 1.2549e-15 * R2 * R5 * (R1 + R3)
        + 1.081e-15 * R1 * R3 * R5 + 1.05609e-15 * R4 * R5 * (R1 + R3);

    p[3] = 2.894175306e-9 * R2 + 6.1447518e-10 * R1 + 2.949452946e-10 * R4 + 6.14196e-12 * R3
        + 2.027538928e-12 * R1 * R2 + 8.988718842e-13 * R2 * R4 + 8.7702282e-13 * R2 * R5
        + 2.071777672e-13 * R1 * R4 + 1.862046e-13 * R1 * R5 + 8.9377362e-14 * R4 * R5
        + 2.19128382e-14 * R2 * R3 + 4.930926e-15 * R1 * R3 + 2.49838182e-15 * R3 * R4 + 1.8612e-15 * R3 * R5
        + 5.20244089e-17 * R1 * R2 * R4 + 4.8949372e-17 * R1 * R2 * R5 + 5.1555052e-18 * R1 * R4 * R5
        + 3.3639851e-18 * R1 * R2 * R3 + 2.214090899e-18 * R2 * R3 * R4 + 1.000254e-18 * R2 * R3 * R5
        + 9.8092854e-19 * R2 * R4 * R5 + 5.6510831e-19 * R1 * R3 * R4 + 2.9422e-19 * R1 * R3 * R5
        + 1.930854e-19 * R3 * R4 * R5 + 1.64547e-22 * R1 * R2 * R3 * R4 + 6.1147e-23 * R1 * R2 * R3 * R5
        + 5.449603e-23 * R2 * R4 * R5 * (R1 + R3) + 1.54207e-23 * R1 * R3 * R4 * R5;

    p[4] = 2.894175306e-17 * R1 * R2 + 1.389129606e-17 * R2 * R4 + 2.949452946e-18 * R1 * R4
        + 2.8867212e-19 * R2 * R3 + 6.14196e-20 * R1 * R3 + 2.8867212e-20 * R3 * R4
        + 9.760457512e-21 * R1 * R2 * R4 + 8.7702282e-21 * R1 * R2 * R5 + 4.209483654e-21 * R2 * R4 * R5
        + 8.9377362e-22 * R1 * R4 * R5 + 2.35165722e-22 * R1 * R2 * R3 + 1.190276795e-22 * R2 * R3 * R4
        + 8.74764e-23 * R2 * R3 * R5 + 2.65875522e-23 * R1 * R3 * R4 + 1.8612e-23 * R1 * R3 * R5
        + 8.74764e-24 * R3 * R4 * R5 + 2.436694884e-25 * R1 * R2 * R4 * R5 + 2.775446397e-26 * R1 * R2 * R3 * R4
        + 1.486234e-26 * R1 * R2 * R3 * R5 + 9.5609938e-27 * R2 * R3 * R4 * R5
        + 2.416834e-27 * R1 * R3 * R4 * R5 + 7.733709e-31 * R1 * R2 * R3 * R4 * R5;

    p[5] = 1.389129606e-25 * R1 * R2 * R4 + 2.8867212e-27 * R1 * R2 * R3 + 1.356758964e-27 * R2 * R3 * R4
        + 2.8867212e-28 * R1 * R3 * R4 + 4.209483654e-29 * R1 * R2 * R4 * R5
        + 1.265652293e-30 * R1 * R2 * R3 * R4 + 8.74764e-31 * R1 * R2 * R3 * R5
        + 4.1113908e-31 * R2 * R3 * R4 * R5 + 8.74764e-32 * R1 * R3 * R4 * R5
        + 1.18450998e-34 * R1 * R2 * R3 * R4 * R5;

    // Both terms contain R1 and R3, and R2 and R4 are never zero. So p[6] is 0 exactly when low =
    // 1 (R1 = 0) or high = 0 (R3 = 0); q[5] vanishes in the same cases.
    p[6] = 1.356758964e-35 * R1 * R2 * R3 * R4 + 4.1113908e-39 * R1 * R2 * R3 * R4 * R5;

    // The constant coefficient of q is fixed and negative whatever the controls.
    q[0] = -1000000.0;

    q[1] = -100.11 - 0.267 * R2 - 0.2247 * R4 - 0.0147 * R1 - 0.0047 * (R3 + R5);

    q[2] = -2.672937e-5 * R2 - 2.2494717e-5 * R4 - 1.8612e-5 * R3 - 1.0011e-6 * R1 - 1.15949e-8 * R2 * R4
        - 3.9249e-9 * R1 * R2 - 3.30309e-9 * R1 * R4 - 1.2549e-9 * R2 * R5 - 1.2549e-9 * R2 * R3
        - 1.081e-9 * R1 * R3 - 1.05609e-9 * R3 * R4 - 1.05609e-9 * R4 * R5 - 4.7e-11 * R1 * R5;

    q[3] = -1.160765439e-12 * R2 * R4 - 8.74764e-13 * R2 * R3 - 2.672937e-13 * R1 * R2 - 2.2494717e-13 * R1 * R4
        - 1.8612e-13 * R1 * R3 - 8.74764e-14 * R3 * R4 - 1.7044503e-16 * R1 * R2 * R4
        - 6.1147e-17 * R1 * R2 * R3 - 5.449603e-17 * R2 * R4 * R5 - 5.449603e-17 * R2 * R3 * R4
        - 1.54207e-17 * R1 * R3 * R4 - 1.2549e-17 * R1 * R2 * R5 - 1.05609e-17 * R1 * R4 * R5;

    q[4] = -1.160765439e-20 * R1 * R2 * R4 - 8.74764e-21 * R1 * R2 * R3 - 4.1113908e-21 * R2 * R3 * R4
        - 8.74764e-22 * R1 * R3 * R4 - 7.733709e-25 * R1 * R2 * R3 * R4 - 5.449603e-25 * R1 * R2 * R4 * R5;

    q[5] = -4.1113908e-29 * R1 * R2 * R3 * R4;

    // q is always one degree short of p here.
    q[6] = 0.0;
    // clang-format on
}

//==============================================================================
void BKVGPresence::update() noexcept
{
    beforeUpdate();
    Coefficients p, q;
    analogCoefficients (p, q);
    setAnalogCoefficients (p.data(), q.data());
}

void BKVGPresence::analogCoefficients (Coefficients& p, Coefficients& q) const noexcept
{
    // The pot covers 90 % of its travel; the stored control stays as written.
    const float travel = 0.9f * presence;
    // R1 + R2 is always 5000, so p[0] = 5000 and q[0] = 105000 at every presence.
    const double R1 = 5000.0 * static_cast<double> (travel);
    const double R2 = 5000.0 * (1.0 - static_cast<double> (travel));

    // clang-format off
    p[0] = (R1 + R2);

    // At presence 0, R1 = 0 clears p[1] and q[1], leaving both arrays constant, so the stage only
    // scales. At presence 1, travel 0.9 gives R1 = 4500 and R2 = 500, so p[1] = 0.0495 and q[1] =
    // 9.9 + 0.0495 = 9.9495.
    p[1] = 2.2e-8 * R1 * R2;

    q[0] = 100000.0 + (R1 + R2);

    q[1] = 0.0022 * R1 + 2.2e-8 * R1 * R2;
    // clang-format on
}

} // namespace sarvane
