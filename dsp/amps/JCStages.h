#pragma once

#include "elements/SZBase.h"

namespace sarvane
{

/** Input network of the JC model (fixed, fourth order). H(s) = Q(s)/P(s) with
    P = 39000 + 6403.2813·s + 262.84845·s² + 0.00126147·s³ + 1.2325092e-10·s⁴ and
    Q = 934.636·s² + 0.0012325092·s³: a band-pass that blocks DC (Q has no s⁰ or s¹ term).
    Its coefficients never glide. Audio thread (or the owner's preparation). */
class JCInput final : public SZBase4s
{
public:
    /** P (denominator) and Q (numerator) of the fixed H(s), ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;
};

/** Gain control of the JC model's first stage: the cathode network under the gain pot. With
    R1 = 50 kΩ·(1 − gain):
        P = 1 + (0.0100047 + 1e-5·R1)·s + (4.7e-8 + 4.7e-11·R1)·s²
        Q = 1 + (0.4800047 + 1e-5·R1)·s + (4.7e-8 + 4.7e-11·R1)·s²
    Unity at DC and at high frequencies, a resonant lift of q1/p1 at ω = 1/√p2 in between: about
    47.98 near 734 Hz with gain 1, about 1.92 near 103 Hz with gain 0. */
class JCGain final : public SZBase2x
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present controls, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float gain = 0.5f;
};

/** Tone stack, presence and master network of the JC model, fourth order. Its polynomials are
    sums of products of the pot resistances (treble R1/R2, bass R3, middle R4, master R5/R7,
    presence R6) with component-value factors. Q has no constant term (it blocks DC), and with
    master at 0 every numerator coefficient vanishes (silence). */
class JCTSPresenceMaster final : public SZBase4x
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present controls, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
    float presence = 0.5f;
    float master = 0.5f;
};

} // namespace sarvane
