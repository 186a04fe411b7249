/*
 * Computes the analog transfer functions of the JC model's three linear stages. Each update calls
 * beforeUpdate first, builds P (the denominator) and Q (the numerator) in ascending powers of s,
 * and passes both to setAnalogCoefficients. The input stage has fixed values. The gain stage
 * follows one pot. The tone/presence/master stage follows five controls through seven resistances.
 */
#include "JCStages.h"

namespace sarvane
{

// Fixed fourth-order network. Q has no s⁰ or s¹ term, so the response rises as s² at low
// frequencies. It also has no s⁴ term, so above the band it falls as 1/s. The arrays are static
// constexpr because no control enters them.
void JCInput::update() noexcept
{
    beforeUpdate();
    static constexpr double p[] = { 39000.0, 6403.281300000001, 262.84845036060005, 0.0012614698722600002, 1.2325092e-10 };
    static constexpr double q[] = { 0.0, 0.0, 934.6360000000002, 0.0012325092000000002, 0.0 };
    setAnalogCoefficients (p, q);
}

void JCGain::update() noexcept
{
    beforeUpdate();
    // R1 = 50 kΩ·(1 − gain). Since p0 = q0 = 1 and p2 = q2, the response is unity both at DC and
    // at high frequencies. In between, where the s terms dominate, the gain is about q1/p1. At
    // gain 1 (R1 = 0) that is 0.4800047/0.0100047 ≈ 48; at gain 0 (R1 = 50 kΩ) it is
    // 0.9800047/0.5100047 ≈ 1.9.
    const double R1 = 50000.0 * (1.0 - static_cast<double> (gain));
    const double p[] = { 1.0, 0.0100047 + 1e-5 * R1, 4.7e-8 + 4.7e-11 * R1 };
    const double q[] = { 1.0, 0.4800047 + 1e-5 * R1, 4.7e-8 + 4.7e-11 * R1 };
    setAnalogCoefficients (p, q);
}

void JCTSPresenceMaster::update() noexcept
{
    beforeUpdate();

    // Pot resistances in single precision, as the controls are, then widened.
    const double R1 = 250000.0f * (1.0f - high);
    const double R2 = 250000.0f * high;
    const double R3 = 250000.0f * low;
    const double R4 = 10000.0f * mid;
    // The split pots keep their sums: R1 + R2 = 250 kΩ at every high setting, and R5 + R7 = 1.1 MΩ
    // at every master setting. R5 never falls below 100 kΩ.
    const double R5 = 1000000.0f * (1.0f - master) + 100000.0f;
    const double R7 = 1000000.0f * master;
    // R6 follows presence alone. With every control at 0.5, p0 = 1000 + 125000 + 125000 + 5000 +
    // 600000 + 500000 = 1 356 000.
    const double R6 = 1000000.0f * (1.0f - presence);

    // clang-format off
    const double p0 = 1000.0 + (R2 + R3 + R4 + R5 + R7);

    const double p1 = 12.9 + 0.01298262 * R5 + 0.01298215 * R7 + 0.012982 * R2 + 0.012947 * R4 + 0.0129 * R3
        + 4.7e-7 * R6 + 1.5e-7 * R1 + 1.2962e-7 * R4 * R5 + 1.2915e-7 * R4 * R7 + 1.29e-7 * R2 * R4
        + 8.262e-8 * R3 * R5 + 8.215e-8 * R3 * R7 + 8.2e-8 * R2 * R3 + 4.7e-8 * R3 * R4 + 6.2e-10 * R2 * R5
        + 4.7e-10 * (R2 * R6 + R3 * R6 + R4 * R6 + R5 * R6 + R5 * R7 + R6 * R7)
        + 1.5e-10 * (R1 * R2 + R1 * R3 + R1 * R4 + R1 * R5 + R1 * R7 + R2 * R7);

    const double p2 = 3.93398e-7 * R5 + 3.87335e-7 * R7 + 3.854e-7 * R4 + 3.854e-7 * R2 + 6.063e-9 * R6
        + 1.935e-9 * R1 + 3.93398e-10 * R3 * R5 + 3.87335e-10 * R3 * R7 + 3.854e-10 * R3 * R4
        + 3.854e-10 * R2 * R3 + 1.188114e-11 * R4 * R5 + 8.04884e-12 * R2 * R5
        + 6.1016105e-12 * R5 * (R6 + R7) + 6.1016105e-12 * R6 * R7 + 6.10154e-12 * R2 * R6
        + 6.08509e-12 * R4 * R6 + 6.063e-12 * R3 * R6 + 5.79605e-12 * R4 * R7 + 3.854e-12 * R2 * R4
        + 1.9473705e-12 * R1 * R5 + 1.9473e-12 * R1 * (R2 + R7) + 1.9473e-12 * R2 * R7
        + 1.94205e-12 * R1 * R4 + 1.935e-12 * R1 * R3 + 7.05e-17 * R1 * R6
        + 3.88314e-15 * R3 * R4 * R5 + 3.86105e-15 * R3 * R4 * R7 + 3.854e-15 * R2 * R3 * R4
        + 7.998e-17 * R2 * R4 * R5 + 6.07005e-17 * R4 * (R5 * R6 + R5 * R7 + R6 * R7)
        + 6.063e-17 * R2 * R4 * R6 + 5.084e-17 * R2 * R3 * R5
        + 3.86105e-17 * R3 * (R5 * R6 + R5 * R7 + R6 * R7) + 3.854e-17 * R2 * R3 * R6
        + 2.209e-17 * R3 * R4 * R6 + 1.94205e-17 * R1 * R4 * R5 + 1.935e-17 * R1 * R4 * (R2 + R7)
        + 1.935e-17 * R2 * R4 * R7 + 1.23705e-17 * R1 * R3 * R5 + 1.23e-17 * R1 * R3 * (R2 + R7)
        + 1.23e-17 * R2 * R3 * R7 + 7.05e-18 * R1 * R3 * R4
        + 7.05e-20 * (R1 * R2 * R5 + R1 * R2 * R6 + R1 * R3 * R6 + R1 * R4 * R6 + R1 * R5 * R6
                      + R1 * R5 * R7 + R1 * R6 * R7 + R2 * R5 * R6 + R2 * R5 * R7 + R2 * R6 * R7);

    const double p3 = 2.38948e-16 * R4 * R5 + 2.38948e-16 * R2 * R5
        + 1.8204745e-16 * (R5 * R6 + R5 * R7 + R6 * R7) + 1.81138e-16 * R4 * R6 + 1.81138e-16 * R2 * R6
        + 5.871945e-17 * R1 * R5 + 5.781e-17 * R2 * R7 + 5.781e-17 * R1 * (R2 + R4 + R7)
        + 5.781e-17 * R4 * R7 + 9.0945e-19 * R1 * R6 + 2.38948e-19 * R2 * R3 * R5
        + 2.38948e-19 * R3 * R4 * R5 + 1.8204745e-19 * R3 * (R5 * R6 + R5 * R7 + R6 * R7)
        + 1.81138e-19 * R3 * R4 * R6 + 1.81138e-19 * R2 * R3 * R6 + 5.871945e-20 * R1 * R3 * R5
        + 5.781e-20 * R2 * R3 * R7 + 5.781e-20 * R1 * R3 * (R2 + R4 + R7) + 5.781e-20 * R3 * R4 * R7
        + 2.7241435e-21 * R4 * R5 * (R6 + R7) + 2.7241435e-21 * R4 * R6 * R7
        + 2.38948e-21 * R2 * R4 * R5 + 1.81138e-21 * R2 * R4 * R6 + 1.4908635e-21 * R1 * R4 * R5
        + 9.15231e-22 * R1 * (R2 * R5 + R2 * R6 + R5 * R6 + R5 * R7 + R6 * R7)
        + 9.15231e-22 * R2 * (R5 * R6 + R5 * R7 + R6 * R7) + 9.127635e-22 * R1 * R4 * R6
        + 9.0945e-22 * R1 * R3 * R6 + 5.781e-22 * R1 * R4 * (R2 + R7) + 5.781e-22 * R2 * R4 * R7
        + 2.38948e-24 * R2 * R3 * R4 * R5 + 1.8146935e-24 * R3 * R4 * (R5 * R6 + R5 * R7 + R6 * R7)
        + 1.81138e-24 * R2 * R3 * R4 * R6 + 5.814135e-25 * R1 * R3 * R4 * R5
        + 5.781e-25 * R1 * R3 * R4 * (R2 + R7) + 5.781e-25 * R2 * R3 * R4 * R7
        + 9.0945e-27 * R1 * R4 * (R2 * R5 + R2 * R6 + R5 * R6 + R5 * R7 + R6 * R7)
        + 9.0945e-27 * R2 * R4 * (R5 * R6 + R5 * R7 + R6 * R7)
        + 5.781e-27 * R1 * R3 * (R2 * R5 + R2 * R6 + R5 * R6 + R5 * R7 + R6 * R7)
        + 5.781e-27 * R2 * R3 * (R5 * R6 + R5 * R7 + R6 * R7) + 3.3135e-27 * R1 * R3 * R4 * R6;

    const double p4 = 2.71707e-26 * R1 * (R2 * R5 + R2 * R6 + R4 * R5 + R4 * R6 + R5 * R6 + R5 * R7 + R6 * R7)
        + 2.71707e-26 * R2 * (R5 * R6 + R5 * R7 + R6 * R7) + 2.71707e-26 * R4 * (R5 * R6 + R5 * R7 + R6 * R7)
        + 2.71707e-29 * R2 * R3 * (R5 * R6 + R5 * R7 + R6 * R7)
        + 2.71707e-29 * R1 * R3 * (R2 * R5 + R2 * R6 + R4 * R5 + R4 * R6 + R5 * R6 + R5 * R7 + R6 * R7)
        + 2.71707e-29 * R3 * R4 * (R5 * R6 + R5 * R7 + R6 * R7)
        + 2.71707e-31 * R1 * R4 * (R2 * R5 + R2 * R6 + R5 * R6 + R5 * R7 + R6 * R7)
        + 2.71707e-31 * R2 * R4 * (R5 * R6 + R5 * R7 + R6 * R7)
        + 2.71707e-34 * R1 * R3 * R4 * (R2 * R5 + R2 * R6 + R5 * R6 + R5 * R7 + R6 * R7)
        + 2.71707e-34 * R2 * R3 * R4 * (R5 * R6 + R5 * R7 + R6 * R7);

    // Q has no s⁰ term, so the stage blocks DC.
    const double q0 = 0.0;

    // Every term of q1 through q4 carries R7. At master 0 (R7 = 0) Q is therefore entirely zero
    // and the stage outputs silence.
    const double q1 = 8.215e-5 * R7 + 1.2915e-7 * R4 * R7 + 8.215e-8 * R3 * R7 + 1.5e-10 * R2 * R7;

    const double q2 = 1.935e-9 * R7 + 5.79605e-12 * R4 * R7 + 1.9473e-12 * R2 * R7 + 1.935e-12 * R3 * R7
        + 3.86105e-14 * R5 * R7 + 3.86105e-14 * R6 * R7 + 1.23e-14 * R1 * R7 + 3.86105e-15 * R3 * R4 * R7
        + 6.07005e-17 * R4 * R7 * (R5 + R6) + 3.86105e-17 * R3 * R7 * (R5 + R6)
        + 1.935e-17 * R1 * R4 * R7 + 1.935e-17 * R2 * R4 * R7 + 1.23e-17 * R1 * R3 * R7
        + 1.23e-17 * R2 * R3 * R7 + 7.05e-20 * R2 * R7 * (R5 + R6);

    const double q3 = 5.781e-17 * R2 * R7 + 5.781e-17 * R4 * R7 + 9.0945e-19 * R7 * (R5 + R6)
        + 5.781e-20 * R2 * R3 * R7 + 5.781e-20 * R3 * R4 * R7 + 2.7241435e-21 * R4 * R5 * R7
        + 2.7241435e-21 * R4 * R6 * R7 + 9.15231e-22 * R2 * R7 * (R5 + R6) + 9.0945e-22 * R3 * R7 * (R5 + R6)
        + 5.781e-22 * R1 * R4 * R7 + 5.781e-22 * R2 * R4 * R7 + 5.781e-24 * R1 * R7 * (R5 + R6)
        + 1.8146935e-24 * R3 * R4 * R7 * (R5 + R6) + 5.781e-25 * R1 * R3 * R4 * R7
        + 5.781e-25 * R2 * R3 * R4 * R7 + 9.0945e-27 * R1 * R4 * R7 * (R5 + R6)
        + 9.0945e-27 * R2 * R4 * R7 * (R5 + R6) + 5.781e-27 * R1 * R3 * R7 * (R5 + R6)
        + 5.781e-27 * R2 * R3 * R7 * (R5 + R6);

    // Q reaches s⁴, the same order as P. At high frequencies the response therefore settles at
    // q4/p4, which is nonzero whenever R7 and R5 + R6 are nonzero, rather than falling to zero.
    const double q4 = 2.71707e-26 * R2 * R7 * (R5 + R6) + 2.71707e-26 * R4 * R7 * (R5 + R6)
        + 2.71707e-29 * R2 * R3 * R7 * (R5 + R6) + 2.71707e-29 * R3 * R4 * R7 * (R5 + R6)
        + 2.71707e-31 * R1 * R4 * R7 * (R5 + R6) + 2.71707e-31 * R2 * R4 * R7 * (R5 + R6)
        + 2.71707e-34 * R1 * R3 * R4 * R7 * (R5 + R6) + 2.71707e-34 * R2 * R3 * R4 * R7 * (R5 + R6);
    // clang-format on

    const double p[] = { p0, p1, p2, p3, p4 };
    const double q[] = { q0, q1, q2, q3, q4 };
    // Both arrays hold five entries in ascending powers of s, the layout setAnalogCoefficients
    // takes for the two fixed-value stages above as well.
    setAnalogCoefficients (p, q);
}

} // namespace sarvane
