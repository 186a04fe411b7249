/*
 * Computes the analog transfer polynomials Q(s)/P(s) of the MV model's four linear networks from
 * their pot positions. Each network's update first calls beforeUpdate, then fills p and q through
 * analogCoefficients, then passes the raw arrays to setAnalogCoefficients. Each pot is mapped to
 * one or two resistances in single precision and then widened to double. Every coefficient is a
 * sum of products of those resistances with fixed factors, in ascending powers of s.
 */
#include "MVStages.h"

namespace sarvane
{

void MVCleanGainTS::update() noexcept
{
    beforeUpdate();
    // For this class analogCoefficients writes every entry from p[0] to p[6] and from q[0] to
    // q[6], so nothing left over from an earlier call survives.
    Coefficients p, q;
    analogCoefficients (p, q);
    setAnalogCoefficients (p.data(), q.data());
}

void MVCleanGainTS::analogCoefficients (Coefficients& p, Coefficients& q) const noexcept
{
    // Pot resistances in single precision, as the controls are, then widened.
    const float lowCubed = low * low * low;
    // Each pair splits one pot, so R1 + R2 stays at 250 kΩ and R5 + R6 at 1 MΩ, up to float
    // rounding.
    const double R1 = 250000.0f * high;
    const double R2 = 250000.0f * (1.0f - high);
    const double R3 = 250000.0f * lowCubed;
    const double R4 = 25000.0f * mid;
    const double R5 = 1000000.0f * gain;
    const double R6 = 1000000.0f * (1.0f - gain);

    // clang-format off
    p[0] = (R1 + R3 + R4 + R5 + R6);

    p[1] = 0.03205 * (R1 + R3 + R4) + 0.03205 * (R5 + R6) + 1.485e-7 * R4 * R5 + 1.4837e-7 * R4 * R6
        + 1.47e-7 * R1 * R4 + 1.015e-7 * R3 * R5 + 1.0137e-7 * R3 * R6 + 1e-7 * R1 * R3 + 4.7e-8 * R3 * R4
        + 1.5e-9 * R1 * R5 + 1.37e-9 * R1 * R6 + 1.25e-9 * R2 * (R1 + R3 + R4 + R5 + R6) + 3.7e-10 * R5 * R6;

    p[2] = 0.0002205 * (R3 + R4) + 0.0002205 * (R1 + R5 + R6) + 1.743075e-9 * R3 * R5 + 1.7389085e-9 * R3 * R6
        + 1.705e-9 * R1 * R3 + 1.508075e-9 * R4 * R5 + 1.5039085e-9 * R4 * R6 + 1.47e-9 * R1 * R4
        + 1.175e-9 * R3 * R4 + 3.8075e-11 * R1 * R5 + 3.39085e-11 * R1 * R6
        + 3.00625e-11 * R2 * (R1 + R3 + R4 + R5 + R6) + 1.18585e-11 * R5 * R6 + 4.7705e-15 * R3 * R4 * R5
        + 4.76439e-15 * R3 * R4 * R6 + 4.7e-15 * R1 * R3 * R4 + 2.205e-16 * R1 * R4 * R5
        + 2.0139e-16 * R1 * R4 * R6 + 1.840625e-16 * R2 * R4 * R5 + 1.839e-16 * R2 * R4 * R6
        + 1.8375e-16 * R1 * R2 * R4 + 1.5e-16 * R1 * R3 * R5 + 1.37e-16 * R1 * R3 * R6
        + 1.253125e-16 * R2 * R3 * R5 + 1.2515e-16 * R2 * R3 * R6 + 1.25e-16 * R1 * R2 * R3
        + 5.875e-17 * R2 * R3 * R4 + 5.48825e-17 * R4 * R5 * R6 + 3.74925e-17 * R3 * R5 * R6
        + 4.925e-19 * R1 * R5 * R6 + 4.625e-19 * R2 * R5 * R6 + 3.125e-19 * R1 * R2 * R5
        + 1.5e-19 * R1 * R2 * R6;

    p[3] = 7.16025e-12 * R3 * R5 + 7.131585e-12 * R3 * R6 + 7.05e-12 * R3 * R4 + 7.05e-12 * R1 * R3
        + 1.1025e-13 * R1 * R5 + 1.1025e-13 * R4 * R5 + 8.1585e-14 * R5 * R6 + 8.1585e-14 * R6 * (R1 + R4)
        + 5.5125e-14 * R2 * (R1 + R3 + R4 + R5 + R6) + 4.82925e-17 * R3 * R4 * R5 + 4.813975e-17 * R3 * R4 * R6
        + 4.7e-17 * R1 * R3 * R4 + 1.5575e-18 * R1 * R3 * R5 + 1.33585e-18 * R1 * R3 * R6
        + 1.138765625e-18 * R2 * R3 * R5 + 1.1348575e-18 * R2 * R3 * R6 + 1.13125e-18 * R1 * R2 * R3
        + 9.9875e-19 * R2 * R3 * R4 + 7.35e-19 * R1 * R4 * R5 + 6.42934625e-19 * R3 * R5 * R6
        + 5.55984625e-19 * R4 * R5 * R6 + 5.439e-19 * R1 * R4 * R6 + 3.75015625e-19 * R2 * R4 * R5
        + 3.711075e-19 * R2 * R4 * R6 + 3.675e-19 * R1 * R2 * R4 + 1.2084625e-20 * R1 * R5 * R6
        + 1.1123125e-20 * R2 * R5 * R6 + 7.515625e-21 * R1 * R2 * R5 + 3.6075e-21 * R1 * R2 * R6
        + 7.05e-24 * R1 * R3 * R4 * R5 + 6.439e-24 * R1 * R3 * R4 * R6 + 5.8896875e-24 * R2 * R3 * R4 * R5
        + 5.88205e-24 * R2 * R3 * R4 * R6 + 5.875e-24 * R1 * R2 * R3 * R4 + 1.7621475e-24 * R3 * R4 * R5 * R6
        + 7.23975e-26 * R1 * R4 * R5 * R6 + 6.8025e-26 * R2 * R4 * R5 * R6 + 4.925e-26 * R1 * R3 * R5 * R6
        + 4.62875e-26 * R2 * R3 * R5 * R6 + 4.59375e-26 * R1 * R2 * R4 * R5 + 3.125e-26 * R1 * R2 * R3 * R5
        + 2.205e-26 * R1 * R2 * R4 * R6 + 1.5e-26 * R1 * R2 * R3 * R6 + 3.75e-29 * R1 * R2 * R5 * R6;

    p[4] = 3.525e-21 * R1 * R3 * R5 + 3.525e-21 * R3 * R4 * R5 + 2.63551125e-21 * R3 * R5 * R6
        + 2.6085e-21 * R3 * R6 * (R1 + R4) + 1.77628125e-21 * R2 * R3 * R5 + 1.769115e-21 * R2 * R3 * R6
        + 1.7625e-21 * R2 * R3 * (R1 + R4) + 2.701125e-23 * R1 * R5 * R6 + 2.701125e-23 * R4 * R5 * R6
        + 2.039625e-23 * R2 * R5 * R6 + 1.378125e-23 * R2 * R5 * (R1 + R4) + 6.615e-24 * R2 * R6 * (R1 + R4)
        + 2.35e-26 * R1 * R3 * R4 * R5 + 1.77947875e-26 * R3 * R4 * R5 * R6 + 1.739e-26 * R1 * R3 * R4 * R6
        + 1.19996875e-26 * R2 * R3 * R4 * R5 + 1.186985e-26 * R2 * R3 * R4 * R6 + 1.175e-26 * R1 * R2 * R3 * R4
        + 4.697125e-28 * R1 * R3 * R5 * R6 + 4.19464375e-28 * R2 * R3 * R5 * R6
        + 2.828125e-28 * R1 * R2 * R3 * R5 + 1.80075e-28 * R1 * R4 * R5 * R6
        + 1.36876875e-28 * R2 * R4 * R5 * R6 + 1.3575e-28 * R1 * R2 * R3 * R6 + 9.1875e-29 * R1 * R2 * R4 * R5
        + 4.41e-29 * R1 * R2 * R4 * R6 + 9.01875e-31 * R1 * R2 * R5 * R6 + 2.31475e-33 * R1 * R3 * R4 * R5 * R6
        + 2.1755125e-33 * R2 * R3 * R4 * R5 * R6 + 1.46875e-33 * R1 * R2 * R3 * R4 * R5
        + 7.05e-34 * R1 * R2 * R3 * R4 * R6 + 5.5125e-36 * R1 * R2 * R4 * R5 * R6
        + 3.75e-36 * R1 * R2 * R3 * R5 * R6;

    p[5] = 8.63625e-31 * R1 * R3 * R5 * R6 + 8.63625e-31 * R3 * R4 * R5 * R6 + 6.5377875e-31 * R2 * R3 * R5 * R6
        + 4.40625e-31 * R2 * R3 * R5 * (R1 + R4) + 2.115e-31 * R2 * R3 * R6 * (R1 + R4)
        + 1.65375e-33 * R2 * R5 * R6 * (R1 + R4) + 5.7575e-36 * R1 * R3 * R4 * R5 * R6
        + 4.3774625e-36 * R2 * R3 * R4 * R5 * R6 + 2.9375e-36 * R1 * R2 * R3 * R4 * R5
        + 1.41e-36 * R1 * R2 * R3 * R4 * R6 + 3.39375e-38 * R1 * R2 * R3 * R5 * R6
        + 1.1025e-38 * R1 * R2 * R4 * R5 * R6 + 1.7625e-43 * R1 * R2 * R3 * R4 * R5 * R6;

    p[6] = 5.2875e-41 * R2 * R3 * R5 * R6 * (R1 + R4) + 3.525e-46 * R1 * R2 * R3 * R4 * R5 * R6;

    q[0] = 0.0;

    // At the default controls this gives 926.5625 + 1582.03125 + 78.125 = 2586.71875.
    q[1] = 1.4825e-7 * R4 * R5 + 1.0125e-7 * R3 * R5 + 1.25e-9 * R1 * R5;

    q[2] = 1.5000625e-9 * R4 * R5 + 1.0300625e-9 * R3 * R5 + 3.00625e-11 * R1 * R5 + 4.75875e-15 * R3 * R4 * R5
        + 1.8375e-16 * R4 * R5 * (R1 + R2) + 1.25e-16 * R3 * R5 * (R1 + R2) + 1.779e-17 * R4 * R5 * R6
        + 1.215e-17 * R3 * R5 * R6 + 1.5e-19 * R1 * R5 * R6;

    // Every term here carries R5, as in q[1], q[2], q[4] and q[5], so all of them fall to 0
    // together when gain reaches 0.
    q[3] = 5.5125e-14 * R5 * (R1 + R3 + R4) + 4.799875e-17 * R3 * R4 * R5 + 1.13125e-18 * R1 * R3 * R5
        + 3.675e-19 * R4 * R5 * (R1 + R2) + 2.5e-19 * R2 * R3 * R5 + 1.800075e-19 * R4 * R5 * R6
        + 1.236075e-19 * R3 * R5 * R6 + 3.6075e-21 * R1 * R5 * R6 + 5.875e-24 * R3 * R4 * R5 * (R1 + R2)
        + 5.7105e-25 * R3 * R4 * R5 * R6 + 2.205e-26 * R4 * R5 * R6 * (R1 + R2)
        + 1.5e-26 * R3 * R5 * R6 * (R1 + R2);

    q[4] = 1.7625e-21 * R3 * R5 * (R1 + R4) + 6.615e-24 * R1 * R5 * R6 + 6.615e-24 * R5 * R6 * (R3 + R4)
        + 1.175e-26 * R3 * R4 * R5 * (R1 + R2) + 5.75985e-27 * R3 * R4 * R5 * R6
        + 1.3575e-28 * R1 * R3 * R5 * R6 + 4.41e-29 * R4 * R5 * R6 * (R1 + R2) + 3e-29 * R2 * R3 * R5 * R6
        + 7.05e-34 * R3 * R4 * R5 * R6 * (R1 + R2);

    q[5] = 2.115e-31 * R1 * R3 * R5 * R6 + 2.115e-31 * R3 * R4 * R5 * R6
        + 1.41e-36 * R3 * R4 * R5 * R6 * (R1 + R2);

    q[6] = 0.0;
    // clang-format on
}

//==============================================================================
void MVLeadGain::update() noexcept
{
    beforeUpdate();
    Coefficients p, q;
    analogCoefficients (p, q);
    setAnalogCoefficients (p.data(), q.data());
}

void MVLeadGain::analogCoefficients (Coefficients& p, Coefficients& q) const noexcept
{
    // gain = 0.5 gives R1 = R2 = 500000, so p[0] = 1177000 at every setting, and q[1] =
    // 0.0107025·500000 = 5351.25.
    const double R1 = 1000000.0f * gain;
    const double R2 = 1000000.0f * (1.0f - gain);

    // The denominator sees only R1 + R2: the control scales the numerator alone.
    // clang-format off
    p[0] = 177000.0 + (R1 + R2);

    p[1] = 2836.524 + 0.0204845 * (R1 + R2);

    p[2] = 2.4195207 + 1.9069137e-5 * (R1 + R2);

    p[3] = 0.00011390685 + 1.9709685e-9 * (R1 + R2);

    q[0] = 0.0;

    // Every numerator coefficient is proportional to R1, so the response scales linearly with gain
    // and its shape stays the same.
    q[1] = 0.0107025 * R1;

    q[2] = 1.0686537e-5 * R1;

    q[3] = 1.5761685e-9 * R1;
    // clang-format on
}

//==============================================================================
void MVLeadTS::update() noexcept
{
    beforeUpdate();
    Coefficients p, q;
    analogCoefficients (p, q);
    setAnalogCoefficients (p.data(), q.data());
}

void MVLeadTS::analogCoefficients (Coefficients& p, Coefficients& q) const noexcept
{
    const float lowCubed = low * low * low;
    const double R1 = 250000.0f * (1.0f - high);
    const double R2 = 250000.0f * high;
    const double R3 = 25000.0f * mid;
    // R4 combines the part of the mid pot below its wiper with the bass resistance. Defaults give
    // R3 = 12500 and R4 = 12500 + 125000 = 137500.
    const double R4 = 25000.0f * (1.0f - mid) + 1000000.0f * lowCubed;

    // clang-format off
    p[0] = 1.0;

    // At the defaults, p1 = 0.002016 + 0.00050625 + 0.00281875 + 0.000125 = 0.005466.
    p[1] = 0.002016 + 4.05e-8 * R3 + 2.05e-8 * R4 + 5e-10 * (R1 + R2);

    p[2] = 1.2784e-7 + 2.2528e-11 * R4 + 3.728e-12 * R3 + 1.008e-12 * R1 + 1.008e-12 * R2 + 4.1e-16 * R3 * R4
        + 2e-17 * R1 * R3 + 2e-17 * R2 * R3 + 1e-17 * R1 * R4 + 1e-17 * R2 * R4;

    p[3] = 6.392e-17 * R1 + 6.392e-17 * (R3 + R4) + 6.392e-17 * R2 + 1.076e-20 * R1 * R4 + 1.076e-20 * R2 * R4
        + 9.4e-21 * R3 * R4 + 1.36e-21 * R1 * R3 + 1.36e-21 * R2 * R3 + 2e-25 * R1 * R3 * R4
        + 2e-25 * R2 * R3 * R4;

    q[0] = 0.0;

    // With high = 0, R2 is 0 and q1 keeps only the mid and bass terms.
    q[1] = 4.05e-8 * R3 + 2.05e-8 * R4 + 5e-10 * R2;

    q[2] = 3.728e-12 * (R3 + R4) + 1.008e-12 * R2 + 4.1e-16 * R3 * R4 + 2e-17 * R1 * R3 + 2e-17 * R2 * R3
        + 1e-17 * R1 * R4 + 1e-17 * R2 * R4;

    q[3] = 6.392e-17 * (R3 + R4) + 6.392e-17 * R2 + 1.076e-20 * R2 * R4 + 9.4e-21 * R3 * R4
        + 1.36e-21 * R1 * (R3 + R4) + 1.36e-21 * R2 * R3 + 2e-25 * R1 * R3 * R4 + 2e-25 * R2 * R3 * R4;
    // clang-format on
}

//==============================================================================
void MVMasterPresence::update() noexcept
{
    beforeUpdate();
    Coefficients p, q;
    analogCoefficients (p, q);
    setAnalogCoefficients (p.data(), q.data());
}

void MVMasterPresence::analogCoefficients (Coefficients& p, Coefficients& q) const noexcept
{
    // Defaults give R1 = R2 = 125000 and R3 = R4 = 75000. That makes p[0] = 275000 and q[1] =
    // 4.7e-8·125000·150000 = 881.25.
    const double R1 = 250000.0f * master;
    const double R2 = 250000.0f * (1.0f - master);
    const double R3 = 150000.0f * presence;
    const double R4 = 150000.0f * (1.0f - presence);

    // clang-format off
    p[0] = (R1 + R3 + R4);

    p[1] = 0.0047 * (R1 + R3 + R4) + 5.2e-8 * R1 * R4 + 4.7e-8 * (R1 * R2 + R1 * R3 + R2 * R3 + R2 * R4)
        + 5e-9 * R3 * R4;

    // Every term carries R4, like q[2]. At presence 1, R4 = 0, so both s² coefficients vanish and
    // the network drops to first order.
    p[2] = 2.35e-11 * R1 * R4 + 2.35e-11 * R3 * R4 + 2.35e-16 * R4 * (R1 * R2 + R1 * R3 + R2 * R3);

    q[0] = 0.0;

    q[1] = 4.7e-8 * R1 * (R3 + R4);

    q[2] = 2.35e-16 * R1 * R3 * R4;
    // clang-format on
}

} // namespace sarvane
