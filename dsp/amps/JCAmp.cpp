#include "JCAmp.h"

#include "elements/FastExp.h"

#include <cmath>
#include <type_traits>

namespace sarvane
{

namespace
{

// The chains run on "lanes": a double for processMono, a DoublePair (left, right) for
// processStereo. Every operation below acts on each lane exactly as on a double, so stereo costs
// about one mono pass and each stereo channel is bit-identical to a mono run of it. All states and
// coefficients are read from the stage objects when a block starts and written back when it ends;
// the arithmetic is that of the stages' own process operations, operation for operation.

/** Channel one's value for mono, both for stereo. */
template <typename V>
inline V lanes ([[maybe_unused]] double first, [[maybe_unused]] double second) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return first;
    else
        return V { first, second };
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
    explicit OnePoleLanes (OnePole& p) noexcept : pole (p), gain (p.gain), feedback (p.feedback), state (lanes<V> (p.state, p.state2)) {}
    ~OnePoleLanes() { storeLanes (state, pole.state, pole.state2); }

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

/** A direct-form-I SZ stage: its coefficient glide (shared by both lanes, one step per sample)
    and the per-channel filter, with the histories held in locals for the block. */
template <typename V, typename Stage>
struct DirectFormLanes
{
    static constexpr int order = Stage::filterOrder;

    explicit DirectFormLanes (Stage& s) noexcept : stage (s)
    {
        loadCoefficients();
        for (int k = 0; k < order; ++k)
        {
            x[k] = lanes<V> (stage.channel[0].x[k], stage.channel[1].x[k]);
            y[k] = lanes<V> (stage.channel[0].y[k], stage.channel[1].y[k]);
        }
    }

    ~DirectFormLanes()
    {
        for (int k = 0; k < order; ++k)
        {
            storeLanes (x[k], stage.channel[0].x[k], stage.channel[1].x[k]);
            storeLanes (y[k], stage.channel[0].y[k], stage.channel[1].y[k]);
        }
    }

    void loadCoefficients() noexcept
    {
        for (int n = 0; n <= order; ++n)
        {
            a[n] = splat<V> (stage.currentA[static_cast<std::size_t> (n)]);
            b[n] = splat<V> (stage.currentB[static_cast<std::size_t> (n)]);
        }
    }

    V process (V in) noexcept
    {
        if constexpr (Stage::glides)
        {
            if (stage.stepCount < stage.rampSamples) // rare: only while a control change glides in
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
        for (int k = 1; k < order; ++k)
            history += b[k + 1] * x[k] - a[k + 1] * y[k];
        V out = b[0] * in + history;
        out = (out - 1e-20) + 1e-20;
        for (int k = order - 1; k > 0; --k)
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

/** SaturatingIntegrator on both channel states. */
template <typename V>
struct IntegratorLanes
{
    using SI = SaturatingIntegrator;

    explicit IntegratorLanes (SI& s) noexcept
        : stage (s), inputScale (s.inputScale), rate (s.rate), integrator (lanes<V> (s.integrator[0], s.integrator[1])), feedback (lanes<V> (s.feedback[0], s.feedback[1]))
    {
    }
    ~IntegratorLanes()
    {
        storeLanes (integrator, stage.integrator[0], stage.integrator[1]);
        storeLanes (feedback, stage.feedback[0], stage.feedback[1]);
    }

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

/** BiasedClipper with its input formed as v = (h − biasFeedback·b)·5 from the bias b of the
    previous sample. */
template <typename V>
struct ClipperLanes
{
    ClipperLanes (BiasedClipper& c, double biasFeedbackToUse) noexcept
        : bias (c.bias), offset (c.offset), biasFeedback (biasFeedbackToUse), lowPass (c.biasLowPass)
    {
    }

    V process (V h) noexcept { return finish (begin (h)); }

    /** First half, up to X = z / (1 − e^(−z)) + W. */
    V begin (V h) noexcept
    {
        const V z = (h - biasFeedback * lowPass.state) * 5.0 - bias;
        // Near z = 0 BiasedClipper::shape uses the series of z / (1 − e^(−z)) instead; |z| below
        // its threshold is rare, so the quotient is computed anyway and replaced where needed.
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

    V series (V z) const noexcept { return 1.0 + z * (0.5 + z * (1.0 / 12.0)) + offset; }

    /** BiasedClipper's threshold for the series (its next term is z⁴/720). */
    static constexpr double smallZ = 1e-5;

    const double bias, offset, biasFeedback;
    OnePoleLanes<V> lowPass; ///< its state is the bias b
};

/** Runs a chain split in three segments A → B → C, skewed by one sample per segment: each
    iteration runs C on sample i − 2, B on sample i − 1 and A on sample i. The three are
    independent within an iteration, so the processor overlaps their long dependency chains (each
    segment holds a tanh or the clipper's exp–divide–exp) instead of waiting for one sample to
    leave the chain before the next enters. Every stage still sees its samples in order, once,
    with the same arithmetic: the output is identical to running the chain sample by sample, and
    no delay is added (the block is drained before returning). */
template <typename V, typename Chain>
inline void runPipelined (Chain& chain, float* left, float* right, int numSamples) noexcept
{
    constexpr bool stereo = ! std::is_same_v<V, double>;
    auto load = [&] (int i) { return lanes<V> (static_cast<double> (left[i]), stereo ? static_cast<double> (right[i]) : 0.0); };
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
            store (i, chain.c (chain.b (chain.a (load (i)))));
        return;
    }
    V a = chain.a (load (0));
    V b = chain.b (a);
    a = chain.a (load (1));
    for (int i = 2; i < numSamples; ++i)
        store (i - 2, chain.iterate (load (i), a, b));
    store (numSamples - 2, chain.c (b));
    store (numSamples - 1, chain.c (chain.b (a)));
}

template <typename V>
struct CleanChain
{
    explicit CleanChain (JCAmpClean& m) noexcept
        : input (m.input), gain (m.gainStage), tone (m.toneStage), integrator (m.integrator), coupling (m.coupling), clipper (m.clipper, 0.7), output (m.output)
    {
    }

    /** One pipelined step: C on `b`, B on `a` (which becomes the new `b`), A on `x` (the new `a`).
        The work is interleaved in program order so that the independent parts sit between the
        two halves of the clipper's loop and the processor's window holds all the chains. */
    V iterate (V x, V& a, V& b) noexcept
    {
        const V clipX = clipper.begin (b);                               // C, first half
        const V shaped = integrator.shapeInput (a);                      // B up to its loop
        const V linear = tone.process (gain.process (input.process (x))); // A
        const V out = output.highPass (clipper.finish (clipX)) * 0.75;    // C, second half
        b = coupling.highPass (integrator.integrate (shaped));           // B
        a = linear;
        return out;
    }

    V a (V x) noexcept { return tone.process (gain.process (input.process (x))); }
    V b (V x) noexcept { return coupling.highPass (integrator.process (x)); }
    V c (V x) noexcept { return output.highPass (clipper.process (x)) * 0.75; }

    DirectFormLanes<V, JCInput> input;
    DirectFormLanes<V, JCGain> gain;
    DirectFormLanes<V, JCTSPresenceMaster> tone;
    IntegratorLanes<V> integrator;
    OnePoleLanes<V> coupling;
    ClipperLanes<V> clipper;
    OnePoleLanes<V> output;
};

template <typename V>
struct LeadChain
{
    explicit LeadChain (JCAmpLead& m) noexcept
        : highPass1 (m.inputHighPass1), highPass2 (m.inputHighPass2), input (m.input), gain (m.gainStage), tone (m.toneStage), preamp (m.preamp), driver (m.driver), coupling (m.coupling), clipper (m.clipper, 0.5), output (m.output)
    {
    }

    /** One pipelined step: C on `b`, B on `a` (which becomes the new `b`), A on `x` (the new `a`).
        The work is interleaved in program order so that the independent parts sit between the
        two halves of the clipper's loop and the processor's window holds all three chains. */
    V iterate (V x, V& a, V& b) noexcept
    {
        const V clipX = clipper.begin (b);                                            // C, first half
        const V shaped = preamp.shapeInput (gain.process (input.process (highPass2.highPass (highPass1.highPass (x))))); // A up to the loop
        const V driven = driver.shapeInput (tone.process (a));                        // B up to the loop
        const V out = output.highPass (clipper.finish (clipX)) * 1.2;                 // C, second half
        b = coupling.highPass (driver.integrate (driven));                            // B
        a = preamp.integrate (shaped);                                                // A
        return out;
    }

    V a (V x) noexcept { return preamp.process (gain.process (input.process (highPass2.highPass (highPass1.highPass (x))))); }
    V b (V x) noexcept { return coupling.highPass (driver.process (tone.process (x))); }
    V c (V x) noexcept { return output.highPass (clipper.process (x)) * 1.2; }

    OnePoleLanes<V> highPass1, highPass2;
    DirectFormLanes<V, JCInput> input;
    DirectFormLanes<V, JCGain> gain;
    DirectFormLanes<V, JCTSPresenceMaster> tone;
    IntegratorLanes<V> preamp, driver;
    OnePoleLanes<V> coupling;
    ClipperLanes<V> clipper;
    OnePoleLanes<V> output;
};

/** Runs `Chain` on a block; the chain's members write their states back when it goes out of scope. */
template <template <typename> class Chain, typename Module>
void processBlock (Module& module, float* left, float* right, int numSamples) noexcept
{
    if (right != nullptr)
    {
        Chain<DoublePair> chain (module);
        runPipelined<DoublePair> (chain, left, right, numSamples);
    }
    else
    {
        Chain<double> chain (module);
        runPipelined<double> (chain, left, nullptr, numSamples);
    }
}

void configure (OnePole& lowPass, double cutoffHz, float rate) noexcept
{
    lowPass.setSampleRate (rate);
    lowPass.setLowPass (cutoffHz, static_cast<double> (rate));
}

} // namespace

//==============================================================================
void JCAmpBase::storeControl (AmpControl control, float value) noexcept
{
    switch (control)
    {
        case AmpControl::gain:
            gainStage.gain = value;
            break;
        case AmpControl::low:
            toneStage.low = value;
            break;
        case AmpControl::mid:
            toneStage.mid = value;
            break;
        case AmpControl::high:
            toneStage.high = value;
            break;
        case AmpControl::presence:
            toneStage.presence = value;
            break;
        case AmpControl::master:
            toneStage.master = value;
            break;
    }
}

void JCAmpBase::setControl (AmpControl control, float value) noexcept
{
    storeControl (control, value);
    if (control == AmpControl::gain)
        gainStage.update();
    else
        toneStage.update();
}

void JCAmpBase::updateAll() noexcept
{
    input.update();
    gainStage.update();
    toneStage.update();
}

void JCAmpBase::prepareStages (float rate) noexcept
{
    for (SZBase* stage : { static_cast<SZBase*> (&input), static_cast<SZBase*> (&gainStage), static_cast<SZBase*> (&toneStage) })
    {
        stage->setSampleRate (rate);
        stage->update();
    }
}

void JCAmpBase::resetStages() noexcept
{
    input.reset();
    gainStage.reset();
    toneStage.reset();
}

//==============================================================================
void JCAmpClean::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    prepareStages (rate);
    configure (coupling, 20.0, rate);
    integrator.setSampleRate (rate);
    clipper.setSampleRate (rate);
    configure (output, 20.0, rate);
}

void JCAmpClean::reset() noexcept
{
    resetStages();
    coupling.reset();
    integrator.reset();
    clipper.reset();
    output.reset();
}

void JCAmpClean::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        processBlock<CleanChain> (*this, left, right, numSamples);
}

void JCAmpClean::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        processBlock<CleanChain> (*this, samples, nullptr, numSamples);
}

//==============================================================================
void JCAmpLead::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    configure (inputHighPass1, 130.0, rate);
    configure (inputHighPass2, 130.0, rate);
    prepareStages (rate);
    configure (coupling, 20.0, rate);
    preamp.setSampleRate (rate);
    driver.setSampleRate (rate);
    clipper.setSampleRate (rate);
    configure (output, 20.0, rate);
}

void JCAmpLead::reset() noexcept
{
    inputHighPass1.reset();
    inputHighPass2.reset();
    resetStages();
    coupling.reset();
    preamp.reset();
    driver.reset();
    clipper.reset();
    output.reset();
}

void JCAmpLead::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        processBlock<LeadChain> (*this, left, right, numSamples);
}

void JCAmpLead::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        processBlock<LeadChain> (*this, samples, nullptr, numSamples);
}

} // namespace sarvane
