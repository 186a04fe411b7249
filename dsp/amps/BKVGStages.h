#pragma once

#include "elements/SZBase.h"

namespace sarvane
{

/** Gain network of the BKVG model, second order. With R1 = 10 kΩ·gain, R2 = 10 kΩ·(1 − gain):
        P = (151560 + R1 + R2) + (4851.152 + 0.0342·R1 + 0.033232·R2 + 2.2e-6·R1·R2)·s
            + (0.039424 + 7.04e-5·R1 + 3.9424e-5·R2 + 7.04e-8·R1·R2)·s²
        Q = (3334.32 + 0.022·(R1 + R2))·s + (0.0073084·R1 + 4.84e-8·R1·R2)·s²
    Q has no s⁰ term: the stage blocks DC. The control sets the gain above a few hundred hertz,
    q2/p2 ≈ 98 at gain 1; at gain 0 the s² term of Q vanishes (about 0.69 through the mid band,
    falling above 1.9 kHz). Audio thread (or the owner's preparation). */
class BKVGGain final : public SZBase2x
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present control, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float gain = 0.5f;
};

/** Tone stack of the BKVG model with its make-up stage, sixth order, run in transposed direct
    form II. With the pot resistances (single precision, then widened)
        R1 = 47 kΩ·(1 − low), R2 = 47 kΩ·low + 200 Ω + 46.8 kΩ·(1 − mid), R3 = 47 kΩ·high,
        R4 = 200 Ω + 46.8 kΩ·mid, R5 = 47 kΩ·(1 − high),
    P and Q are sums of products of these with component-value factors. Every nonzero coefficient of Q
    is negative: the stage inverts, with the low-frequency gain q0/p0 = −10⁶/(18000 + R1 + R3)
    (about −15.4 with low = high = 0.5). Q has no s⁶ term: it rolls off at high frequencies.
    All poles are real (an RC network). */
class BKVGTS final : public SZBase6yTII
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present controls, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
};

/** Presence shelf of the BKVG model, first order. The pot travels over 90 % of its range:
    with P = 0.9·presence (single precision), R1 = 5 kΩ·P and R2 = 5 kΩ·(1 − P),
        H(s) = (100000 + R1 + R2 + (0.0022·R1 + 2.2e-8·R1·R2)·s) / (R1 + R2 + 2.2e-8·R1·R2·s).
    R1 + R2 = 5 kΩ at every setting, so the low-frequency gain is always 21; the control raises
    the high-frequency shelf to 1 + 10⁵/R2 (201 at presence 1; at presence 0 the response is a
    flat 21).

    The 90 % scaling works on a copy: `presence` keeps the value written to it, and update gives
    the same filter however often it is called. */
class BKVGPresence final : public SZBase1x
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present control, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float presence = 0.5f;
};

} // namespace sarvane
