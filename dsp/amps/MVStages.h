#pragma once

#include "elements/SZBase.h"

namespace sarvane
{

/** Gain control and tone stack of the MV model's clean channel in one sixth-order network, run in
    transposed direct form II.

    With the pot resistances (single precision, then widened)
        R1 = 250 kΩ·high, R2 = 250 kΩ·(1 − high), R3 = 250 kΩ·low³, R4 = 25 kΩ·mid,
        R5 = 1 MΩ·gain, R6 = 1 MΩ·(1 − gain),
    H(s) = Q(s)/P(s) with P and Q sums of products of these resistances with component-value
    factors. Every term of Q carries R5, so the network is silent at gain 0; Q has no s⁰ term
    (the stage blocks DC) and no s⁶ term (it rolls off at high frequencies). The bass pot acts
    through the cube of its control: low = 0.5 gives an eighth of the full bass resistance.
    All poles are real (an RC network). Audio thread (or the owner's preparation). */
class MVCleanGainTS final : public SZBase6yTII
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present controls, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float gain = 0.5f;
    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
};

/** Gain network of the MV model's lead channel, third order. With R1 = 1 MΩ·gain and
    R2 = 1 MΩ·(1 − gain), R1 + R2 is constant:
        P = (177000 + R) + (2836.524 + 0.0204845·R)·s + (2.4195207 + 1.9069137e-5·R)·s²
            + (0.00011390685 + 1.9709685e-9·R)·s³,  R = R1 + R2 = 1 MΩ
        Q = (0.0107025·s + 1.0686537e-5·s² + 1.5761685e-9·s³)·R1
    so the control scales the response (0 at gain 0) without moving its poles; Q has no s⁰ term
    (the stage blocks DC). */
class MVLeadGain final : public SZBase3x
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present control, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float gain = 0.5f;
};

/** Tone stack of the MV model's lead channel, third order. With (single precision, then widened)
        R1 = 250 kΩ·(1 − high), R2 = 250 kΩ·high, R3 = 25 kΩ·mid,
        R4 = 25 kΩ·(1 − mid) + 1 MΩ·low³,
    P = 1 + p1·s + p2·s² + p3·s³ and Q = q1·s + q2·s² + q3·s³ are sums of products of these with
    component-value factors. Q has no s⁰ term: the stack blocks DC. The bass control acts through
    its cube. */
class MVLeadTS final : public SZBase3x
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present controls, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
};

/** Presence and master network shared by both MV channels, second order. With (single
    precision, then widened) R1 = 250 kΩ·master, R2 = 250 kΩ·(1 − master), R3 = 150 kΩ·presence,
    R4 = 150 kΩ·(1 − presence):
        P = (R1 + R3 + R4) + (0.0047·(R1 + R3 + R4) + 5.2e-8·R1·R4
              + 4.7e-8·(R1·R2 + R1·R3 + R2·R3 + R2·R4) + 5e-9·R3·R4)·s
              + (2.35e-11·(R1 + R3)·R4 + 2.35e-16·R4·(R1·R2 + R1·R3 + R2·R3))·s²
        Q = 4.7e-8·R1·(R3 + R4)·s + 2.35e-16·R1·R3·R4·s²
    It blocks DC, and at master 0 (R1 = 0) every numerator coefficient vanishes: silence. */
class MVMasterPresence final : public SZBase2x
{
public:
    /** P (denominator) and Q (numerator) of H(s) for the present controls, ascending powers of s. */
    void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept override;

    float presence = 0.5f;
    float master = 0.5f;
};

} // namespace sarvane
