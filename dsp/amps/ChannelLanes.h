#pragma once

// Per-sample building blocks of the amplifier channel chains (JC, MV, BKVG), written once for
// "lanes": a double for processMono, a DoublePair (left, right) for processStereo. Every operation
// acts on each lane exactly as the element's own process operation acts on a double, operation for
// operation, so stereo costs about one mono pass and each stereo channel is bit-identical to a mono
// run of it. States and coefficients are read from the elements when a block starts and written
// back when the chain object goes out of scope at its end. Internal to the channel sources; audio
// thread only (the preparation helpers at the end: the owner's preparation).

#include "elements/BiasedClipper.h"
#include "elements/FastExp.h"
#include "elements/OnePole.h"
#include "elements/SZBase.h"
#include "elements/SaturatingIntegrator.h"
#include "elements/SmoothVolume.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace sarvane::chain
{

/** Channel one's value for mono, both for stereo. */
template <typename V>
inline V lanes ([[maybe_unused]] double first, [[maybe_unused]] double second) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return first;
    else
        return V{ first, second };
}

template <typename V>
inline V splat (double x) noexcept
{
    return lanes<V> (x, x);
}

inline void storeLanes (double v, double& first, double&) noexcept { first = v; }
inline void storeLanes (DoublePair v, double& first, double& second) noexcept
{
    first = v[0];
    second = v[1];
}

/** A OnePole on both channel states (`state`, `state2`). */
template <typename V>
struct OnePoleLanes
{
    explicit OnePoleLanes (OnePole& p) noexcept
        : pole (p)
        , gain (p.gain)
        , feedback (p.feedback)
        , state (lanes<V> (p.state, p.state2))
    {
    }
    ~OnePoleLanes() { storeLanes (state, pole.state, pole.state2); }
    OnePoleLanes (const OnePoleLanes&) = delete;
    OnePoleLanes& operator= (const OnePoleLanes&) = delete;

    V lowPass (V x) noexcept
    {
        state = gain * x - feedback * state;
        return state;
    }

    /** x − LP(x). */
    V highPass (V x) noexcept { return x - lowPass (x); }

    OnePole& pole;
    const double gain, feedback;
    V state;
};

/** A direct-form-I SZ stage (SZBase1x … SZBase4x, SZBase4s): its coefficient glide when the form
    has one (shared by both lanes, one step per sample, rare) and the per-channel filter with its
    histories held in locals. */
template <typename V, typename Stage>
struct DirectFormLanes
{
    static constexpr int order = Stage::filterOrder;

    explicit DirectFormLanes (Stage& s) noexcept
        : stage (s)
    {
        loadCoefficients();
        for (std::size_t k = 0; k < order; ++k)
        {
            x[k] = lanes<V> (stage.channel[0].x[k], stage.channel[1].x[k]);
            y[k] = lanes<V> (stage.channel[0].y[k], stage.channel[1].y[k]);
        }
    }

    ~DirectFormLanes()
    {
        for (std::size_t k = 0; k < order; ++k)
        {
            storeLanes (x[k], stage.channel[0].x[k], stage.channel[1].x[k]);
            storeLanes (y[k], stage.channel[0].y[k], stage.channel[1].y[k]);
        }
    }
    DirectFormLanes (const DirectFormLanes&) = delete;
    DirectFormLanes& operator= (const DirectFormLanes&) = delete;

    void loadCoefficients() noexcept
    {
        for (std::size_t n = 0; n <= order; ++n)
        {
            a[n] = splat<V> (stage.currentA[n]);
            b[n] = splat<V> (stage.currentB[n]);
        }
    }

    V process (V in) noexcept
    {
        if constexpr (Stage::glides)
        {
            if (stage.stepCount < stage.rampSamples) [[unlikely]] // only while a control change glides in
            {
                ++stage.stepCount;
                for (std::size_t n = 0; n <= order; ++n)
                {
                    stage.currentA[n] += stage.deltaA[n];
                    stage.currentB[n] += stage.deltaB[n];
                }
                loadCoefficients();
            }
        }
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

    Stage& stage;
    V a[order + 1], b[order + 1];
    V x[order], y[order];
};

/** A transposed-direct-form-II SZ stage (SZBase6yTII): the glide sets each coefficient to
    start + k·delta, and the states s1 … sN are held in locals for the block. */
template <typename V, typename Stage>
struct TransposedLanes
{
    static constexpr int order = Stage::filterOrder;

    explicit TransposedLanes (Stage& st) noexcept
        : stage (st)
    {
        loadCoefficients();
        for (std::size_t k = 0; k < order; ++k)
            s[k] = lanes<V> (stage.channel[0].s[k], stage.channel[1].s[k]);
    }

    ~TransposedLanes()
    {
        for (std::size_t k = 0; k < order; ++k)
            storeLanes (s[k], stage.channel[0].s[k], stage.channel[1].s[k]);
    }
    TransposedLanes (const TransposedLanes&) = delete;
    TransposedLanes& operator= (const TransposedLanes&) = delete;

    void loadCoefficients() noexcept
    {
        for (std::size_t n = 0; n <= order; ++n)
        {
            a[n] = splat<V> (stage.currentA[n]);
            b[n] = splat<V> (stage.currentB[n]);
        }
    }

    V process (V in) noexcept
    {
        if (stage.stepCount < stage.rampSamples) [[unlikely]]
        {
            ++stage.stepCount;
            const double k = static_cast<double> (stage.stepCount);
            for (std::size_t n = 0; n <= order; ++n)
            {
                stage.currentA[n] = stage.targetA[n] + k * stage.deltaA[n];
                stage.currentB[n] = stage.targetB[n] + k * stage.deltaB[n];
            }
            loadCoefficients();
        }
        const V out = b[0] * in + s[0];
        for (std::size_t k = 0; k + 1 < order; ++k)
            s[k] = b[k + 1] * in + s[k + 1] - a[k + 1] * out;
        s[order - 1] = b[order] * in - a[order] * out;
        return out;
    }

    Stage& stage;
    V a[order + 1], b[order + 1];
    V s[order];
};

/** SaturatingIntegrator on both channel states, split at its feedback loop. */
template <typename V>
struct IntegratorLanes
{
    using SI = SaturatingIntegrator;

    explicit IntegratorLanes (SI& st) noexcept
        : stage (st)
        , inputScale (st.inputScale)
        , rate (st.rate)
        , integrator (lanes<V> (st.integrator[0], st.integrator[1]))
        , feedback (lanes<V> (st.feedback[0], st.feedback[1]))
    {
    }
    ~IntegratorLanes()
    {
        storeLanes (integrator, stage.integrator[0], stage.integrator[1]);
        storeLanes (feedback, stage.feedback[0], stage.feedback[1]);
    }
    IntegratorLanes (const IntegratorLanes&) = delete;
    IntegratorLanes& operator= (const IntegratorLanes&) = delete;

    V process (V x) noexcept { return integrate (shapeInput (x)); }

    /** The input tanh: outside the stage's feedback loop. */
    V shapeInput (V x) const noexcept { return fastTanh (x * inputScale * SI::drive); }

    /** The loop: integration and the feedback tanh. */
    V integrate (V u) noexcept
    {
        integrator = integrator + (u - feedback) * rate;
        feedback = 1.0 - 2.0 / (fastExp (2.0 * SI::slope * integrator) + 1.0);
        return SI::outputScale * integrator;
    }

    SI& stage;
    const double inputScale, rate;
    V integrator, feedback;
};

/** BiasedClipper split in two halves, so that independent work can sit between them. The owner
    forms the clipper input v from its signal and bias(), the clipper's low-passed output after
    the previous sample. */
template <typename V>
struct ClipperLanes
{
    explicit ClipperLanes (BiasedClipper& c) noexcept
        : bias (c.bias)
        , offset (c.offset)
        , lowPass (c.biasLowPass)
    {
    }

    /** b of each lane. */
    V biasState() const noexcept { return lowPass.state; }

    V process (V v) noexcept { return finish (begin (v)); }

    /** First half, up to X = z / (1 − e^(−z)) + W with z = v − c. */
    V begin (V v) noexcept
    {
        const V z = v - bias;
        // Near z = 0 BiasedClipper::shape uses the series of z / (1 − e^(−z)) instead; |z| below
        // its threshold is rare, so the quotient is computed anyway and replaced where needed.
        constexpr double smallZ = BiasedClipper::seriesThreshold;
        V x = z / (1.0 - fastExp (-z)) + offset;
        if constexpr (std::is_same_v<V, double>)
        {
            if (std::abs (z) < smallZ) [[unlikely]]
                x = series (z);
        }
        else
        {
            const auto small = (z < smallZ) & (z > -smallZ);
            if ((small[0] | small[1]) != 0) [[unlikely]]
                x = small ? series (z) : x;
        }
        return x;
    }

    /** Second half: y = 1 − e^(−X), and the bias low-pass. */
    V finish (V x) noexcept
    {
        const V y = 1.0 - fastExp (-x);
        lowPass.lowPass (y);
        return y;
    }

    V series (V z) const noexcept { return BiasedClipper::smallZQuotient (z) + offset; }

    const double bias, offset;
    OnePoleLanes<V> lowPass; ///< its state is the bias b
};

/** SmoothVolume: one glide step shared by both lanes, then the gain. */
template <typename V>
struct VolumeLanes
{
    explicit VolumeLanes (SmoothVolume& v) noexcept
        : volume (v)
    {
    }

    V apply (V x) noexcept
    {
        if (volume.stepCount < volume.rampSamples) [[unlikely]]
        {
            ++volume.stepCount;
            volume.gain += volume.step;
        }
        return x * volume.gain;
    }

    SmoothVolume& volume;
};

/** Runs a chain split in three segments A → B → C, skewed by one sample per segment: each
    iteration (Chain::iterate) runs C on sample i − 2, B on sample i − 1 and A on sample i. The
    three are independent within an iteration, so the processor overlaps their long dependency
    chains (a tanh, the clipper's exp–divide–exp loop, a high-order recursion) instead of waiting
    for one sample to leave the chain before the next enters. Every stage still sees its samples in
    order, once, with the same arithmetic: the output is identical to running the chain sample by
    sample, and no delay is added (the block is drained before returning). */
template <typename V, typename Chain>
inline void runPipelined (Chain& c, float* left, float* right, int numSamples) noexcept
{
    constexpr bool stereo = !std::is_same_v<V, double>;
    auto load = [&] (int i)
    { return lanes<V> (static_cast<double> (left[i]), stereo ? static_cast<double> (right[i]) : 0.0); };
    auto store = [&] (int i, V v)
    {
        if constexpr (stereo)
        {
            left[i] = static_cast<float> (v[0]);
            right[i] = static_cast<float> (v[1]);
        }
        else
        {
            left[i] = static_cast<float> (v);
        }
    };

    if (numSamples < 2)
    {
        for (int i = 0; i < numSamples; ++i)
            store (i, c.c (c.b (c.a (load (i)))));
        return;
    }
    V a = c.a (load (0));
    V b = c.b (a);
    a = c.a (load (1));
    for (int i = 2; i < numSamples; ++i)
        store (i - 2, c.iterate (load (i), a, b));
    store (numSamples - 2, c.c (b));
    store (numSamples - 1, c.c (c.b (a)));
}

/** Runs Chain on a block, in stereo when `right` is given; the chain's members write their
    states back when it goes out of scope. */
template <template <typename> class Chain, typename Module>
inline void processBlock (Module& module, float* left, float* right, int numSamples) noexcept
{
    if (right != nullptr)
    {
        Chain<DoublePair> c (module);
        runPipelined<DoublePair> (c, left, right, numSamples);
    }
    else
    {
        Chain<double> c (module);
        runPipelined<double> (c, left, nullptr, numSamples);
    }
}

//==============================================================================
/** Sets a one-pole low-pass (used as x − LP(x) by the chains) to `cutoffHz` at `rate`. */
inline void configure (OnePole& lowPass, double cutoffHz, float rate) noexcept
{
    lowPass.setSampleRate (rate);
    lowPass.setLowPass (cutoffHz, static_cast<double> (rate));
}

/** Sets an SZ stage to `rate` and computes its coefficients from its present controls. */
inline void prepare (SZBase& stage, float rate) noexcept
{
    stage.setSampleRate (rate);
    stage.update();
}

} // namespace sarvane::chain
