#pragma once

// State holders for the amplifier channel chains (JC, MV, BKVG), for "lanes": a double for
// processMono, a DoublePair (left, right) for processStereo. The arithmetic is the elements' own
// per-sample steps (OnePole::step, SZFilter::directFormStep / transposedStep, SaturatingIntegrator::
// shapeInput / integrate, BiasedClipper::negatedCurveExponent / finishCurve, SmoothVolume::apply), which
// act on each lane as on a double, so stereo costs about one mono pass and each stereo channel is
// bit-identical to a mono run of it. States and coefficients are read from the elements into
// locals when a block starts and written back when the chain object goes out of scope at its end.
// Internal to the channel sources; audio thread only (the preparation helpers at the end: the
// owner's preparation).

#include "elements/BiasedClipper.h"
#include "elements/FastExp.h"
#include "elements/OnePole.h"
#include "elements/SZBase.h"
#include "elements/SaturatingIntegrator.h"
#include "elements/SmoothVolume.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace sarvane::chain
{

/** A OnePole on both channel states. */
template <typename V>
struct OnePoleLanes
{
    explicit OnePoleLanes (OnePole& p) noexcept
        : pole (p)
        , gain (p.gain)
        , feedback (p.feedback)
        , state (lanes<V> (p.state[0], p.state[1]))
    {
    }
    ~OnePoleLanes() { storeLanes (state, pole.state[0], pole.state[1]); }
    OnePoleLanes (const OnePoleLanes&) = delete;
    OnePoleLanes& operator= (const OnePoleLanes&) = delete;

    V lowPass (V x) noexcept { return OnePole::step (x, gain, feedback, state); }

    /** x − LP(x). */
    V highPass (V x) noexcept { return x - lowPass (x); }

    OnePole& pole;
    const double gain, feedback;
    V state;
};

/** An SZ stage (direct form I or transposed form II): its coefficient glide, shared by both lanes
    and run by the stage (one step per sample, rare), and the per-channel filter with coefficients
    and states held in locals for the block. */
template <typename V, typename Stage>
struct StageLanes
{
    static constexpr int order = Stage::filterOrder;
    static constexpr bool transposed = std::is_base_of_v<SZFilter<order, SZForm::transposedII>, Stage>;

    explicit StageLanes (Stage& filterStage) noexcept
        : stage (filterStage)
    {
        loadCoefficients();
        for (std::size_t k = 0; k < order; ++k)
        {
            if constexpr (transposed)
                s[k] = lanes<V> (stage.channel[0].s[k], stage.channel[1].s[k]);
            else
            {
                x[k] = lanes<V> (stage.channel[0].x[k], stage.channel[1].x[k]);
                y[k] = lanes<V> (stage.channel[0].y[k], stage.channel[1].y[k]);
            }
        }
    }

    ~StageLanes()
    {
        for (std::size_t k = 0; k < order; ++k)
        {
            if constexpr (transposed)
                storeLanes (s[k], stage.channel[0].s[k], stage.channel[1].s[k]);
            else
            {
                storeLanes (x[k], stage.channel[0].x[k], stage.channel[1].x[k]);
                storeLanes (y[k], stage.channel[0].y[k], stage.channel[1].y[k]);
            }
        }
    }
    StageLanes (const StageLanes&) = delete;
    StageLanes& operator= (const StageLanes&) = delete;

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
        if (stage.glideStep()) [[unlikely]] // only while a control change glides in
            loadCoefficients();
        if constexpr (transposed)
            return Stage::transposedStep (in, a, b, s);
        else
            return Stage::directFormStep (in, a, b, x, y);
    }

    Stage& stage;
    std::array<V, order + 1> a, b;
    std::array<V, order> x{}, y{}; ///< direct form I histories
    std::array<V, order> s{};      ///< transposed form II states
};

/** SaturatingIntegrator on both channel states, split at its feedback loop. With `antiAliased`
    its input tanh takes the antiderivative-anti-aliased form (an amplifier at a multiple of the
    processing rate). */
template <typename V, bool antiAliased = false>
struct IntegratorLanes
{
    using SI = SaturatingIntegrator;

    explicit IntegratorLanes (SI& st) noexcept
        : stage (st)
        , inputScale (st.inputScale)
        , rate (st.rate)
        , integrator (lanes<V> (st.integrator[0], st.integrator[1]))
        , feedback (lanes<V> (st.feedback[0], st.feedback[1]))
        , shaperInput (lanes<V> (st.shaperInput[0], st.shaperInput[1]))
        , shaperIntegral (lanes<V> (st.shaperIntegral[0], st.shaperIntegral[1]))
    {
    }
    ~IntegratorLanes()
    {
        storeLanes (integrator, stage.integrator[0], stage.integrator[1]);
        storeLanes (feedback, stage.feedback[0], stage.feedback[1]);
        if constexpr (antiAliased)
        {
            storeLanes (shaperInput, stage.shaperInput[0], stage.shaperInput[1]);
            storeLanes (shaperIntegral, stage.shaperIntegral[0], stage.shaperIntegral[1]);
        }
    }
    IntegratorLanes (const IntegratorLanes&) = delete;
    IntegratorLanes& operator= (const IntegratorLanes&) = delete;

    V process (V x) noexcept { return integrate (shapeInput (x)); }

    /** The input tanh: outside the stage's feedback loop. */
    V shapeInput (V x) noexcept
    {
        if constexpr (antiAliased)
            return SI::shapeInputAntiAliased (x, inputScale, shaperInput, shaperIntegral);
        else
            return SI::shapeInput (x, inputScale);
    }

    /** The loop: integration and the feedback tanh. */
    V integrate (V u) noexcept { return SI::integrate (u, rate, integrator, feedback); }

    SI& stage;
    const double inputScale, rate;
    V integrator, feedback;
    V shaperInput, shaperIntegral; ///< the anti-aliased tanh's states
};

/** BiasedClipper split in two halves, so that independent work can sit between them. The owner
    forms the clipper input v from its signal and biasState(), the clipper's low-passed output
    after the previous sample. */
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

    /** First half, up to −X = −(z / (1 − e^(−z)) + W) with z = v − c. */
    V begin (V v) const noexcept { return BiasedClipper::negatedCurveExponent (v, bias, offset); }

    /** Second half, from begin's −X: y = 1 − e^(−X), and the bias low-pass. */
    V finish (V negX) noexcept { return BiasedClipper::finishCurve (negX, lowPass.gain, lowPass.feedback, lowPass.state); }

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

    V apply (V x) noexcept { return volume.apply (x); }

    SmoothVolume& volume;
};

/** A chain is split in three segments, front → middle → back, and each segment in two halves
    around its longest dependency chain (a tanh, the clipper's exp–divide–exp loop, a high-order
    recursion): Chain::frontBegin takes the segment's input and frontFinish what frontBegin gave,
    and likewise middleBegin / middleFinish and backBegin / backFinish. A front without such a
    loop does all its work in frontBegin and has no frontFinish. */
template <typename Chain, typename V>
inline V finishFront (Chain& c, V h) noexcept
{
    if constexpr (requires { c.frontFinish (h); })
        return c.frontFinish (h);
    else
        return h;
}

/** The segments whole, for a block's first and last samples. */
template <typename Chain, typename V>
inline V front (Chain& c, V x) noexcept
{
    return finishFront (c, c.frontBegin (x));
}

template <typename Chain, typename V>
inline V middle (Chain& c, V x) noexcept
{
    return c.middleFinish (c.middleBegin (x));
}

template <typename Chain, typename V>
inline V back (Chain& c, V x) noexcept
{
    return c.backFinish (c.backBegin (x));
}

/** One pipelined step: the back on `fromMiddle`, the middle on `fromFront` (its output is the new
    `fromMiddle`), the front on `x` (its output is the new `fromFront`); returns the back's output.
    The halves are interleaved in program order, every first half before every second half, so
    that the independent work sits between the two halves of each loop and the processor's window
    holds all three segments. */
template <typename Chain, typename V>
inline V iterate (Chain& c, V x, V& fromFront, V& fromMiddle) noexcept
{
    const V backHalf = c.backBegin (fromMiddle);
    const V middleHalf = c.middleBegin (fromFront);
    const V frontHalf = c.frontBegin (x);
    const V out = c.backFinish (backHalf);
    fromMiddle = c.middleFinish (middleHalf);
    fromFront = finishFront (c, frontHalf);
    return out;
}

/** Loads sample i of a block as one value of V (both channels in stereo), and stores one back. */
template <typename V>
struct BlockAccess
{
    static constexpr bool stereo = !std::is_same_v<V, double>;

    V load (int i) const noexcept { return lanes<V> (static_cast<double> (left[i]), stereo ? static_cast<double> (right[i]) : 0.0); }

    void store (int i, V v) const noexcept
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
    }

    float* left;
    float* right;
};

/** A block too short to pipeline, sample by sample. */
template <typename V, template <typename> class Chain, typename Module>
[[gnu::noinline]] void runUnpipelined (Module& module, BlockAccess<V> block, int numSamples) noexcept
{
    Chain<V> c (module);
    for (int i = 0; i < numSamples; ++i)
        block.store (i, back (c, middle (c, front (c, block.load (i)))));
}

/** Fills the pipeline with samples 0 and 1: the front's output of sample 1 waits for the middle
    (`fromFront`), the middle's output of sample 0 for the back (`fromMiddle`). */
template <typename V, template <typename> class Chain, typename Module>
[[gnu::noinline]] void fillPipeline (Module& module, BlockAccess<V> block, V& fromFront, V& fromMiddle) noexcept
{
    Chain<V> c (module);
    fromMiddle = middle (c, front (c, block.load (0)));
    fromFront = front (c, block.load (1));
}

/** Drains the pipeline into the block's last two samples. */
template <typename V, template <typename> class Chain, typename Module>
[[gnu::noinline]] void drainPipeline (Module& module, BlockAccess<V> block, int numSamples, V fromFront, V fromMiddle) noexcept
{
    Chain<V> c (module);
    block.store (numSamples - 2, back (c, fromMiddle));
    block.store (numSamples - 1, back (c, middle (c, fromFront)));
}

/** Runs a chain split in three segments front → middle → back, skewed by one sample per segment:
    each iteration runs the back on sample i − 2, the middle on sample i − 1 and the front on
    sample i. The three are independent within an iteration, so the processor overlaps their long
    dependency chains instead of waiting for one sample to leave the chain before the next enters.
    Every stage still sees its samples in order, once, with the same arithmetic: the output is
    identical to running the chain sample by sample, and no delay is added (the block is drained
    before returning).

    The block's ends, where the pipeline fills and drains, run on chains of their own out of line:
    the pipelined loop's chain is then never seen by another function, so the compiler keeps its
    states in registers across the loop instead of going through memory each sample, and its
    inlining budget goes to the loop. Each chain takes the states from the module and gives them
    back when it goes, so the ends and the loop see one continuous state. The loop is flattened:
    a channel with two forms of its chain (the anti-aliased one for the offline renderer) would
    otherwise leave some of its stages out of line, a call per stage and sample. */
template <typename V, template <typename> class Chain, typename Module>
[[gnu::flatten]] inline void runPipelined (Module& module, float* left, float* right, int numSamples) noexcept
{
    const BlockAccess<V> block{ left, right };
    if (numSamples < 2)
    {
        runUnpipelined<V, Chain> (module, block, numSamples);
        return;
    }
    V fromFront{}, fromMiddle{};
    fillPipeline<V, Chain> (module, block, fromFront, fromMiddle);
    {
        Chain<V> c (module);
        for (int i = 2; i < numSamples; ++i)
            block.store (i - 2, iterate (c, block.load (i), fromFront, fromMiddle));
    }
    drainPipeline<V, Chain> (module, block, numSamples, fromFront, fromMiddle);
}

/** Runs Chain on a block, in stereo when `right` is given; each chain's members write their
    states back when it goes out of scope. */
template <template <typename> class Chain, typename Module>
inline void processBlock (Module& module, float* left, float* right, int numSamples) noexcept
{
    if (right != nullptr)
        runPipelined<DoublePair, Chain> (module, left, right, numSamples);
    else
        runPipelined<double, Chain> (module, left, nullptr, numSamples);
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
