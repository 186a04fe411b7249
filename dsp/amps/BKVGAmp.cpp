#include "BKVGAmp.h"

#include <utility>

namespace sarvane
{

namespace
{

template <bool stereo, typename Stage>
inline void run (Stage& stage, double& left, double& right) noexcept
{
    if constexpr (stereo)
        stage.processStereo (left, right);
    else
        stage.process (left);
}

/** x − LP(x): the first-order high-pass formed from a one-pole low-pass. */
template <bool stereo>
inline void highPass (OnePole& lowPass, double& left, double& right) noexcept
{
    double l = left;
    lowPass.process (l);
    left -= l;
    if constexpr (stereo)
    {
        double r = right;
        lowPass.processSecond (r);
        right -= r;
    }
}

template <bool stereo>
inline void scale (double factor, double& left, double& right) noexcept
{
    left *= factor;
    if constexpr (stereo)
        right *= factor;
}

/** x − feedback·b, b being the clipper's own low-passed output after the previous sample. */
template <bool stereo>
inline void subtractBias (const BiasedClipper& clipper, double feedback, double& left, double& right) noexcept
{
    left -= feedback * clipper.biasState();
    if constexpr (stereo)
        right -= feedback * clipper.biasStateSecond();
}

template <bool stereo>
inline void clip (BiasedClipper& clipper, double& left, double& right) noexcept
{
    clipper.process (left);
    if constexpr (stereo)
        clipper.processSecond (right);
}

/** Runs a module's chain, split into Module::numSegments consecutive segments, skewed by one
    sample per segment: in iteration i segment k works on sample i − k. The segments of one
    iteration are independent, so the processor overlaps their long dependency chains (a tanh, the
    clipper's exp–divide–exp, a high-order recursion) instead of waiting for one sample to leave
    the chain before the next enters. Every stage still sees its samples in order, once, with the
    same arithmetic: the output equals a sample-by-sample run, and no delay is added (the block is
    drained before returning). A state read across segments must be read in the segment that
    updates it or the one just before (the later segment runs first in each iteration). */
template <bool stereo, typename Module>
inline void runPipelined (Module& module, float* left, float* right, int numSamples) noexcept
{
    constexpr int segments = Module::numSegments;
    double carryLeft[segments]{}, carryRight[segments]{}; // output of segment k, sample i − 1 − k

    const auto step = [&]<int k> (int i) noexcept
    {
        const int n = i - k;
        if (n < 0 || n >= numSamples)
            return;
        double l, r = 0.0;
        if constexpr (k == 0)
        {
            l = static_cast<double> (left[n]);
            if constexpr (stereo)
                r = static_cast<double> (right[n]);
        }
        else
        {
            l = carryLeft[k - 1];
            r = carryRight[k - 1];
        }
        module.template runSegment<k, stereo> (l, r);
        if constexpr (k == segments - 1)
        {
            left[n] = static_cast<float> (l);
            if constexpr (stereo)
                right[n] = static_cast<float> (r);
        }
        else
        {
            carryLeft[k] = l;
            carryRight[k] = r;
        }
    };

    for (int i = 0; i < numSamples + segments - 1; ++i)
    {
        // Last segment first, so each reads what the one before it left in the previous iteration.
        [&]<int... k> (std::integer_sequence<int, k...>) noexcept
        {
            (step.template operator()<segments - 1 - k> (i), ...);
        }
        (std::make_integer_sequence<int, segments>{});
    }
}

void configure (OnePole& lowPass, double cutoffHz, float rate) noexcept
{
    lowPass.setSampleRate (rate);
    lowPass.setLowPass (cutoffHz, static_cast<double> (rate));
}

void prepare (SZBase& stage, float rate) noexcept
{
    stage.setSampleRate (rate);
    stage.update();
}

} // namespace

//==============================================================================
void BKVGAmpBase::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    integrator.setSampleRate (rate);
    configure (coupling, 20.0, rate);
    configure (output, 20.0, rate);
    prepare (gainStage, rate);
    prepare (toneStack, rate);
    prepare (presenceStage, rate);
    clipper.setSampleRate (rate); // W = 0.2 / (1 − e^0.2), bias low-pass 20 Hz
    master.setSampleRate (rate);
    master.startRamp();
}

void BKVGAmpBase::resetStages() noexcept
{
    integrator.reset();
    coupling.reset();
    output.reset();
    gainStage.reset();
    toneStack.reset();
    presenceStage.reset();
    clipper.reset();
}

void BKVGAmpBase::setControl (AmpControl control, float value) noexcept
{
    switch (control)
    {
        case AmpControl::gain:
            gainStage.gain = value;
            gainStage.update();
            return;
        case AmpControl::low:
            toneStack.low = value;
            toneStack.update();
            return;
        case AmpControl::mid:
            toneStack.mid = value;
            toneStack.update();
            return;
        case AmpControl::high:
            toneStack.high = value;
            toneStack.update();
            return;
        case AmpControl::presence:
            presenceStage.presence = value;
            presenceStage.update();
            return;
        case AmpControl::master:
            master.setTargetGain (value);
            master.startRamp();
            return;
    }
}

void BKVGAmpBase::updateAll() noexcept
{
    gainStage.update();
    toneStack.update();
    presenceStage.update();
    master.startRamp();
}

//==============================================================================
void BKVGAmpClean::reset() noexcept
{
    resetStages();
    master.reset();
}

template <int segment, bool stereo>
void BKVGAmpClean::runSegment (double& left, double& right) noexcept
{
    if constexpr (segment == 0)
    {
        run<stereo> (gainStage, left, right);
        run<stereo> (toneStack, left, right);
    }
    else if constexpr (segment == 1)
    {
        run<stereo> (integrator, left, right);
        highPass<stereo> (coupling, left, right);
    }
    else
    {
        // The presence shelf sits inside the clipper's drive: v = 0.175·presence((h − 0.2·b)·6).
        subtractBias<stereo> (clipper, 0.2, left, right);
        scale<stereo> (6.0, left, right);
        run<stereo> (presenceStage, left, right);
        scale<stereo> (0.175, left, right);
        clip<stereo> (clipper, left, right);
        highPass<stereo> (output, left, right);
        scale<stereo> (-1.6, left, right);
        run<stereo> (master, left, right);
    }
}

void BKVGAmpClean::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        runPipelined<true> (*this, left, right, numSamples);
}

void BKVGAmpClean::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        runPipelined<false> (*this, samples, nullptr, numSamples);
}

//==============================================================================
void BKVGAmpLead::reset() noexcept
{
    resetStages();
    master.startRamp();
}

template <int segment, bool stereo>
void BKVGAmpLead::runSegment (double& left, double& right) noexcept
{
    if constexpr (segment == 0)
    {
        run<stereo> (gainStage, left, right);
        run<stereo> (toneStack, left, right);
    }
    else if constexpr (segment == 1)
    {
        run<stereo> (integrator, left, right);
        highPass<stereo> (coupling, left, right);
    }
    else
    {
        subtractBias<stereo> (clipper, 0.2, left, right);
        clip<stereo> (clipper, left, right);
        highPass<stereo> (output, left, right);
        run<stereo> (presenceStage, left, right);
        scale<stereo> (-0.1, left, right);
        run<stereo> (master, left, right);
    }
}

void BKVGAmpLead::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        runPipelined<true> (*this, left, right, numSamples);
}

void BKVGAmpLead::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        runPipelined<false> (*this, samples, nullptr, numSamples);
}

} // namespace sarvane
