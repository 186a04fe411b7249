#include "JCAmp.h"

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

/** v = (h − feedback·b)·5 into the clipper, b being the clipper's own low-passed output. */
template <bool stereo>
inline void clipWithBias (BiasedClipper& clipper, double feedback, double& left, double& right) noexcept
{
    left = (left - feedback * clipper.biasState()) * 5.0;
    clipper.process (left);
    if constexpr (stereo)
    {
        right = (right - feedback * clipper.biasStateSecond()) * 5.0;
        clipper.processSecond (right);
    }
}

/** Runs a module's chain, split in three segments A → B → C, skewed by one sample per segment:
    each iteration runs C on sample i − 2, B on sample i − 1 and A on sample i. The three are
    independent within an iteration, so the processor overlaps their long dependency chains (each
    segment holds a tanh or the clipper's exp–divide–exp) instead of waiting for one sample to
    leave the chain before the next enters. Every stage still sees its samples in order, once,
    with the same arithmetic: the output is identical to running the chain sample by sample, and
    no delay is added (the block is drained before returning). */
template <bool stereo, typename Module>
inline void runPipelined (Module& module, float* left, float* right, int numSamples) noexcept
{
    double aLeft = 0.0, aRight = 0.0; // output of A, sample i − 1
    double bLeft = 0.0, bRight = 0.0; // output of B, sample i − 2
    for (int i = 0; i < numSamples + 2; ++i)
    {
        if (i >= 2)
        {
            double l = bLeft, r = bRight;
            module.template segmentC<stereo> (l, r);
            left[i - 2] = static_cast<float> (l);
            if constexpr (stereo)
                right[i - 2] = static_cast<float> (r);
        }
        if (i >= 1 && i <= numSamples)
        {
            bLeft = aLeft;
            bRight = aRight;
            module.template segmentB<stereo> (bLeft, bRight);
        }
        if (i < numSamples)
        {
            aLeft = static_cast<double> (left[i]);
            if constexpr (stereo)
                aRight = static_cast<double> (right[i]);
            module.template segmentA<stereo> (aLeft, aRight);
        }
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

template <bool stereo>
void JCAmpClean::segmentA (double& left, double& right) noexcept
{
    run<stereo> (input, left, right);
    run<stereo> (gainStage, left, right);
    run<stereo> (toneStage, left, right);
}

template <bool stereo>
void JCAmpClean::segmentB (double& left, double& right) noexcept
{
    run<stereo> (integrator, left, right);
    highPass<stereo> (coupling, left, right);
}

template <bool stereo>
void JCAmpClean::segmentC (double& left, double& right) noexcept
{
    clipWithBias<stereo> (clipper, 0.7, left, right);
    highPass<stereo> (output, left, right);
    left *= 0.75;
    if constexpr (stereo)
        right *= 0.75;
}

void JCAmpClean::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        runPipelined<true> (*this, left, right, numSamples);
}

void JCAmpClean::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        runPipelined<false> (*this, samples, nullptr, numSamples);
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

template <bool stereo>
void JCAmpLead::segmentA (double& left, double& right) noexcept
{
    highPass<stereo> (inputHighPass1, left, right);
    highPass<stereo> (inputHighPass2, left, right);
    run<stereo> (input, left, right);
    run<stereo> (gainStage, left, right);
    run<stereo> (preamp, left, right);
}

template <bool stereo>
void JCAmpLead::segmentB (double& left, double& right) noexcept
{
    run<stereo> (toneStage, left, right);
    run<stereo> (driver, left, right);
    highPass<stereo> (coupling, left, right);
}

template <bool stereo>
void JCAmpLead::segmentC (double& left, double& right) noexcept
{
    clipWithBias<stereo> (clipper, 0.5, left, right);
    highPass<stereo> (output, left, right);
    left *= 1.2;
    if constexpr (stereo)
        right *= 1.2;
}

void JCAmpLead::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (active)
        runPipelined<true> (*this, left, right, numSamples);
}

void JCAmpLead::processMono (float* samples, int numSamples) noexcept
{
    if (active)
        runPipelined<false> (*this, samples, nullptr, numSamples);
}

} // namespace sarvane
