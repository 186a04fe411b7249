#pragma once

#include "CommonBase.h"
#include "RampLength.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sarvane
{

/** x^e for a small non-negative integer exponent, by repeated squaring. */
constexpr double integerPower (double base, int exponent) noexcept
{
    double result = 1.0;
    while (exponent > 0)
    {
        if ((exponent & 1) != 0)
            result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}

/** Coefficient of z⁻ⁿ after the bilinear substitution s = k·(1 − z⁻¹)/(1 + z⁻¹) into the
    polynomial c[0] + c[1]·s + … + c[order]·s^order, multiplied through by (1 + z⁻¹)^order:

        Σᵢ c[i]·kⁱ · Σⱼ (−1)ʲ · i!·(order − i)! / ((i − j)!·j!·(n − j)!·(order − i − n + j)!)

    with j from max(0, i + n − order) to min(i, n); the inner factor is (−1)ʲ·C(i, j)·C(order − i, n − j).
    Meant for control and rate changes, not for the per-sample path. Any thread. */
constexpr double bilinearCoefficient (const double* c, int order, int n, double k) noexcept
{
    double factorial[16]{};
    factorial[0] = 1.0;
    for (int i = 1; i <= order; ++i)
        factorial[i] = factorial[i - 1] * static_cast<double> (i);

    double sum = 0.0;
    for (int i = 0; i <= order; ++i)
    {
        const int jFirst = (i + n - order) > 0 ? i + n - order : 0;
        const int jLast = i < n ? i : n;
        double inner = 0.0;
        for (int j = jFirst; j <= jLast; ++j)
        {
            const double sign = (j & 1) != 0 ? -1.0 : 1.0;
            inner += sign * factorial[i] * factorial[order - i] / (factorial[i - j] * factorial[j] * factorial[n - j] * factorial[order - i - n + j]);
        }
        sum += c[i] * integerPower (k, i) * inner;
    }
    return sum;
}

/** An analog-prototype filter: a linear amplifier stage described by H(s) = Q(s)/P(s) that runs as
    the digital IIR filter obtained by the bilinear transform (no prewarping) at its sample rate.

    A concrete stage derives from one of the variants below, holds its control values and implements
    analogCoefficients(), which computes P and Q from the controls; update() passes them to
    setAnalogCoefficients().
    All operations run on the audio thread (or while the owner prepares playback). */
class SZBase : public CommonBase
{
public:
    /** Hook called first by update(); empty here. */
    virtual void beforeUpdate() noexcept {}

    /** Recomputes P(s) and Q(s) from the stage's controls and hands them to setAnalogCoefficients. */
    virtual void update() noexcept = 0;

    /** Takes P (denominator) and Q (numerator) in ascending powers of s, order+1 entries each.
        Note the order of the arguments: denominator first. */
    virtual void setAnalogCoefficients (const double* p, const double* q) noexcept = 0;

protected:
    SZBase() = default;
    SZBase (const SZBase&) = default;
    SZBase& operator= (const SZBase&) = default;
};

/** How a variant runs its coefficients. */
enum class SZForm
{
    gliding,      ///< direct form I; new coefficients glide in linearly (incremental steps)
    instant,      ///< direct form I; new coefficients replace the old ones at once
    transposedII, ///< transposed direct form II; coefficients glide as start + k·delta
};

/** The shared machinery of every SZBase variant: order `order`, running form `form`.

    Coefficients are normalised by the digital a0 (`rawA0`), so a[0] = 1 always. After construction
    and reset all other coefficients are 0 (the filter outputs 0) and the first update takes effect
    at once; later updates glide over rampLengthForSampleRate samples so that a moving control does
    not click. Direct form I flushes its output with (y − 1e-20) + 1e-20, which rounds anything far
    below audibility to exactly zero and keeps denormals out of the recursion. Two channels run on
    their own states (channel[0], channel[1]) with the same coefficients (processStereo).

    The per-sample arithmetic lives in glideStep (shared by both channels) and directFormStep /
    transposedStep (one channel on doubles, or both on DoublePair), which the amplifier chains
    call as well. */
template <int order, SZForm form>
class SZFilter : public SZBase
{
    static_assert (order >= 1 && order <= 6);

public:
    static constexpr int filterOrder = order;
    static constexpr bool glides = form != SZForm::instant;
    using Coefficients = std::array<double, order + 1>;

    SZFilter() noexcept { clear(); }

    /** Stores the rate used by the bilinear transform and picks the glide length. The owner calls
        update() afterwards. */
    void setSampleRate (float rate) noexcept override
    {
        sampleRate = rate;
        if constexpr (glides)
        {
            rampSamples = rampLengthForSampleRate (rate);
            rampSamplesD = static_cast<double> (rampSamples);
        }
    }

    /** Clears coefficients and states: the output is 0 until the next update, which then jumps. */
    void reset() noexcept override { clear(); }

    /** beforeUpdate, then P and Q from analogCoefficients into setAnalogCoefficients. */
    void update() noexcept override
    {
        beforeUpdate();
        Coefficients p, q;
        analogCoefficients (p, q);
        setAnalogCoefficients (p.data(), q.data());
    }

    /** P (denominator) and Q (numerator) of the stage's H(s) for its present controls, ascending
        powers of s. */
    virtual void analogCoefficients (Coefficients& p, Coefficients& q) const noexcept = 0;

    void process (double& x) noexcept override
    {
        glideStep();
        x = filter (x, 0);
    }

    /** One glide step shared by both channels, then each channel on its own state. */
    void processStereo (double& left, double& right) noexcept
    {
        glideStep();
        left = filter (left, 0);
        right = filter (right, 1);
    }

    /** Advances a running coefficient glide by one sample; true when the coefficients changed. */
    bool glideStep() noexcept
    {
        if constexpr (form == SZForm::instant)
            return false;
        else
        {
            if (stepCount >= rampSamples) [[likely]]
                return false;
            ++stepCount;
            if constexpr (form == SZForm::gliding)
            {
                for (std::size_t n = 0; n <= order; ++n)
                {
                    currentA[n] += deltaA[n];
                    currentB[n] += deltaB[n];
                }
            }
            else
            {
                const double k = static_cast<double> (stepCount);
                for (std::size_t n = 0; n <= order; ++n)
                {
                    currentA[n] = targetA[n] + k * deltaA[n];
                    currentB[n] = targetB[n] + k * deltaB[n];
                }
            }
            return true;
        }
    }

    /** Direct form I on one channel (double) or both (DoublePair): x[k] holds x[n−1−k], y[k]
        holds y[n−1−k]. */
    template <typename V>
    static V directFormStep (V in, const std::array<V, order + 1>& a, const std::array<V, order + 1>& b, std::array<V, order>& x, std::array<V, order>& y) noexcept
    {
        // The history terms do not depend on the input: summing them first leaves only one
        // multiply and add between the input and the output, which keeps a chain of stages short.
        V history = b[1] * x[0] - a[1] * y[0];
        for (std::size_t k = 1; k < order; ++k)
            history += b[k + 1] * x[k] - a[k + 1] * y[k];
        V out = b[0] * in + history;
        out = (out - 1e-20) + 1e-20;
        for (std::size_t k = order - 1; k > 0; --k)
        {
            x[k] = x[k - 1];
            y[k] = y[k - 1];
        }
        x[0] = in;
        y[0] = out;
        return out;
    }

    /** Transposed direct form II on one channel (double) or both (DoublePair): s1..sN in s[0..N−1]. */
    template <typename V>
    static V transposedStep (V in, const std::array<V, order + 1>& a, const std::array<V, order + 1>& b, std::array<V, order>& s) noexcept
    {
        const V out = b[0] * in + s[0];
        for (std::size_t k = 0; k + 1 < order; ++k)
            s[k] = b[k + 1] * in + s[k + 1] - a[k + 1] * out;
        s[order - 1] = b[order] * in - a[order] * out;
        return out;
    }

    void setAnalogCoefficients (const double* p, const double* q) noexcept override
    {
        // Transform at the degree the stage actually has: when the top coefficients of P and Q are
        // both zero, mapping at the full order would multiply both by the same (1 + z⁻¹) factors,
        // leaving a repeated pole at z = −1 that only cancels in exact arithmetic and lets rounding
        // errors grow without bound. H(s) = 1 thus becomes b0 = 1 with every other coefficient 0.
        int degree = order;
        while (degree > 0 && p[degree] == 0.0 && q[degree] == 0.0)
            --degree;

        const double k = 2.0 * static_cast<double> (sampleRate);
        rawA0 = bilinearCoefficient (p, degree, 0, k);
        for (int n = 1; n <= order; ++n)
            targetA[n] = n <= degree ? bilinearCoefficient (p, degree, n, k) / rawA0 : 0.0;
        for (int n = 0; n <= order; ++n)
            targetB[n] = n <= degree ? bilinearCoefficient (q, degree, n, k) / rawA0 : 0.0;

        if constexpr (form == SZForm::instant)
        {
            currentA = targetA;
            currentB = targetB;
        }
        else
        {
            if (jumpOnNextUpdate)
            {
                jumpOnNextUpdate = false;
                currentA = targetA;
                currentB = targetB;
            }
            stepCount = 0;
            const double perSample = 1.0 / rampSamplesD;
            for (int n = 0; n <= order; ++n)
            {
                deltaA[n] = (targetA[n] - currentA[n]) * perSample;
                deltaB[n] = (targetB[n] - currentB[n]) * perSample;
            }
            if constexpr (form == SZForm::transposedII)
            {
                // From here on the target fields hold the glide's start values.
                targetA = currentA;
                targetB = currentB;
            }
        }
    }

    double rawA0 = 1.0;
    Coefficients targetA{}, targetB{};
    Coefficients currentA{}, currentB{}; ///< coefficients in use
    Coefficients deltaA{}, deltaB{};     ///< per-sample glide increments

    /** Direct form I: x[n−1−k] in x[k], y[n−1−k] in y[k]. Transposed form II: s1..sN in s[0..N−1]. */
    struct ChannelState
    {
        std::array<double, order> x{}, y{};
        std::array<double, order> s{};
    };
    std::array<ChannelState, 2> channel{};

    std::int16_t stepCount = 0;
    bool jumpOnNextUpdate = true;
    std::int32_t rampSamples = 2048;
    double rampSamplesD = 2048.0;

private:
    void clear() noexcept
    {
        rawA0 = 1.0;
        targetA.fill (0.0);
        targetB.fill (0.0);
        currentA.fill (0.0);
        currentB.fill (0.0);
        deltaA.fill (0.0);
        deltaB.fill (0.0);
        targetA[0] = currentA[0] = 1.0;
        channel = {};
        stepCount = 0;
        jumpOnNextUpdate = true;
    }

    double filter (double x, std::size_t ch) noexcept
    {
        auto& st = channel[ch];
        if constexpr (form == SZForm::transposedII)
            return transposedStep (x, currentA, currentB, st.s);
        else
            return directFormStep (x, currentA, currentB, st.x, st.y);
    }
};

/** The variants by order and running form. Concrete stages derive from these. */
using SZBase1x = SZFilter<1, SZForm::gliding>;
using SZBase2x = SZFilter<2, SZForm::gliding>;
using SZBase3x = SZFilter<3, SZForm::gliding>;
using SZBase4x = SZFilter<4, SZForm::gliding>;
using SZBase4s = SZFilter<4, SZForm::instant>;
using SZBase6yTII = SZFilter<6, SZForm::transposedII>;

} // namespace sarvane
